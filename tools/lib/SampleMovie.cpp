#include "tools/lib/SampleMovie.h"

#include <algorithm>
#include <cstdlib>

namespace {

uint32_t Rgb(int r, int g, int b) {
  auto c = [](int v) { return uint32_t(std::clamp(v, 0, 255)); };
  return c(r) << 16 | c(g) << 8 | c(b);
}

}  // namespace

RvmPicture DrawSampleMovieFrame(uint32_t frame) {
  RvmPicture p(800 * 600);
  const int horizon = 380;
  // The sun climbs from below the horizon; the sky brightens with it.
  int t = int(frame);
  int sunY = 470 - t * 10, sunX = 400, radius = 60;
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      uint32_t c;
      if (y < horizon) {
        int k = y * 100 / horizon;  // 0 at the top, 100 at the horizon
        c = Rgb(40 + k * 1 + t * 6, 30 + k / 2 + t * 4, 90 - k / 3 + t * 2);
        int dx = x - sunX, dy = y - sunY;
        if (dx * dx + dy * dy < radius * radius) c = Rgb(255, 210 + t, 120 + t * 2);
      } else {
        int k = (y - horizon) * 100 / (600 - horizon);
        c = Rgb(20 + t * 2, 40 + t * 3 - k / 4, 90 + t * 2 - k / 3);
        // The sun's glitter on the water: a band under it, broken into stripes.
        if (sunY > horizon - radius && std::abs(x - sunX) < radius - k / 4 && (y / 6) % 2 == 0)
          c = Rgb(230, 170 + t, 90 + t);
      }
      p[size_t(y) * 800 + x] = c;
    }
  }
  return p;
}

std::vector<uint8_t> MakeSampleMovie() {
  CRvmWriter w;
  std::vector<RvmPicture> frames;
  for (uint32_t n = 1; n <= kSampleMovieFrames; ++n) {
    frames.push_back(DrawSampleMovieFrame(n));
    if (n <= 2) w.AddKeyFrame(frames.back());
    else w.AddDeltaFrame(frames.back(), frames[n - 3]);
  }
  uint32_t c = 1;
  w.SetCommand(c++, 4, 0);  // the bell, once
  for (uint32_t n = 1; n <= kSampleMovieFrames; ++n) {
    w.SetCommand(c++, 1, n);
    w.SetCommand(c++, 2, 1);  // (1 + 1) x 1000 / 24 = 83 ms a frame
  }
  w.SetCommand(c, 3, 0);
  return w.Build();
}
