// Frame movies from game data: the command table, the frame table and both frame codings, run
// through the player's steps.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/MoviePlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CMoviePlayer player(nullptr, nullptr);
  if (!player.LoadImage(std::vector<uint8_t>(data, data + size))) return 0;
  player.Start(size > 0 ? data[0] % 10 : 0);
  // Steps 50 ms apart: every wait shorter than that passes, and looping programs are cut.
  uint32_t now = 0;
  for (int i = 0; i < 64 && player.IsPlaying(); ++i, now += 50) player.Step(now);
  // A few frames by number, shown in turn.
  for (uint32_t frame : {0u, 3u, 4u, 7u}) {
    player.SelectFrame(frame);
    player.Flip();
  }
  SurfacePoint at;
  player.GetShownFrame(at);
  return 0;
}
