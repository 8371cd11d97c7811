/*
 * Makes AVI test movies and reference pictures by running ffmpeg, and measures how far two
 * pictures differ. The truncated and damaged movies are derived in memory from the one with
 * picture and sound, so they are written to disk only when a path is asked for. A failed ffmpeg
 * run shows as empty bytes or an empty path, which callers must check.
 */
#include "AviFixtures.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "SoundFixtures.h"

namespace {

const char* const kPicture = "testsrc=size=160x120:rate=24";
const char* const kTone = "sine=frequency=440:sample_rate=22050";

// An empty source leaves out both its input and its codec. The inputs come first because ffmpeg
// applies options to the next file named, so codecs given after them belong to the output.
std::vector<std::string> Encode(const std::string& picture, const std::string& tone) {
  std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
  if (!picture.empty()) argv.insert(argv.end(), {"-f", "lavfi", "-i", picture});
  if (!tone.empty()) argv.insert(argv.end(), {"-f", "lavfi", "-i", tone});
  if (!picture.empty()) argv.insert(argv.end(), {"-c:v", "mpeg4", "-q:v", "3"});
  if (!tone.empty()) argv.insert(argv.end(), {"-c:a", "pcm_s16le"});
  argv.insert(argv.end(), {"-f", "avi", "%out"});
  return argv;
}

std::string Duration(const char* source, const char* seconds) {
  return std::string(source) + ":duration=" + seconds;
}

}  // namespace

std::vector<uint8_t> AviFixtureBytes(AviFixture fixture) {
  switch (fixture) {
    case AviFixture::kPictureAndSound:
      return MakeSoundFixture("both.avi", Encode(Duration(kPicture, "1"), Duration(kTone, "1")));
    case AviFixture::kPictureOnly:
      return MakeSoundFixture("picture.avi", Encode(Duration(kPicture, "0.5"), ""));
    case AviFixture::kSoundOnly:
      return MakeSoundFixture("sound.avi", Encode("", Duration(kTone, "0.5")));
    case AviFixture::kTruncated: {
      std::vector<uint8_t> whole = AviFixtureBytes(AviFixture::kPictureAndSound);
      // Multiplies before dividing, since 6 / 10 alone is 0 in integers: 12345 bytes become 74070
      // / 10 = 7407.
      whole.resize(whole.size() * 6 / 10);
      return whole;
    }
    case AviFixture::kDamaged: {
      std::vector<uint8_t> bytes = AviFixtureBytes(AviFixture::kPictureAndSound);
      std::string text(bytes.begin(), bytes.end());
      size_t movi = text.find("movi");
      if (movi == std::string::npos) return {};
      uint32_t seed = 12345;
      // Starts after the four letters of the tag, so the headers and the tag itself stay readable.
      for (size_t i = movi + 4; i < bytes.size(); ++i) {
        // The fixed seed gives the same noise on every run. The byte is taken from bits 16 to 23
        // because the lowest bits of such a generator repeat after a few steps.
        seed = seed * 1103515245u + 12345u;
        bytes[i] = static_cast<uint8_t>(seed >> 16);
      }
      return bytes;
    }
    case AviFixture::kNotAvi:
      return MakeSoundFixture("tone.wav", {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y",
                                           "-f", "lavfi", "-i", Duration(kTone, "0.2"), "-f", "wav", "%out"});
  }
  return {};
}

std::string AviFixturePath(AviFixture fixture) {
  std::vector<uint8_t> bytes = AviFixtureBytes(fixture);
  if (bytes.empty()) return {};
  // Indexed by the enum's value, so the order must follow AviFixture, where kNotAvi comes before
  // kDamaged.
  const char* names[] = {"both.avi", "picture.avi", "sound.avi", "truncated.avi", "tone.wav", "damaged.avi"};
  std::string path = SoundFixtureDir() + "/" + names[static_cast<int>(fixture)];
  if (fixture == AviFixture::kTruncated || fixture == AviFixture::kDamaged) {
    // Written whole under a private name, then renamed, like the others.
    std::string temp = path + ".tmp" + std::to_string(::getpid());
    // The process id in the name keeps test programs running at the same time out of each other's
    // half-written file.
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return {};
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    if (std::rename(temp.c_str(), path.c_str()) != 0) return {};
  }
  return path;
}

// The size is part of the name, so each size has its own file. The source has no duration, and the
// limit of one frame is what ends the run. A 160x120 picture is 160 * 120 * 4 = 76800 bytes.
std::vector<uint8_t> AviTestPicture(int32_t width, int32_t height) {
  std::string name = "picture" + std::to_string(width) + "x" + std::to_string(height) + ".raw";
  std::string scale = "scale=" + std::to_string(width) + ":" + std::to_string(height) + ":flags=bilinear";
  return MakeSoundFixture(name, {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi",
                                 "-i", kPicture, "-frames:v", "1", "-vf", scale, "-pix_fmt", "bgr0", "-f",
                                 "rawvideo", "%out"});
}

double PictureDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  // Two empty pictures also count as wholly different, so failed fixtures cannot pass as a match,
  // and n is never zero below.
  if (a.size() != b.size() || a.empty()) return 255;
  uint64_t sum = 0, n = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    if (i % 4 == 3) continue;
    sum += static_cast<uint64_t>(std::abs(int(a[i]) - int(b[i])));
    ++n;
  }
  return static_cast<double>(sum) / static_cast<double>(n);
}
