/*
 * Makes and measures sound data for tests. MakeSoundFixture runs an outside encoder through
 * RunSoundTool, keeps the result in SoundFixtureDir and on later calls only reads it back.
 * BuildWaveImage writes WAVE images by hand, with false sizes where asked, and WavePcm16 walks the
 * chunks of an image to get its samples. A tool that fails shows up as -1 or an empty vector, so
 * callers must check.
 */
#include "SoundFixtures.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/AudioFormat.h"

extern char** environ;

int RunSoundTool(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string SoundFixtureDir() {
#ifdef QV_BINARY_DIR
  std::string dir = std::string(QV_BINARY_DIR) + "/test-fixtures";
#else
  std::string dir = "/tmp/qv-test-fixtures";
#endif
  // The result is ignored because the folder may exist already; mkdir makes one level at a time,
  // so the parent comes first.
  mkdir(dir.c_str(), 0755);
  dir += "/sound";
  mkdir(dir.c_str(), 0755);
  return dir;
}

std::vector<uint8_t> ReadSoundFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> MakeSoundFixture(const std::string& name,
                                      const std::vector<std::string>& argv) {
  std::string path = SoundFixtureDir() + "/" + name;
  // Each test program makes its files under a private name and renames, so that parallel
  // test processes never read a half-written file.
  std::string temp = path + ".tmp" + std::to_string(getpid()) + name.substr(name.rfind('.'));
  std::vector<std::string> args;
  // The temporary name keeps the extension, from which sox picks the format; the name must have a
  // dot, or substr throws.
  for (const std::string& a : argv) args.push_back(a == "%out" ? temp : a);
  struct stat st;
  // Only the path is checked: after a change of argv the old file is still used until it is
  // deleted or the name changes.
  if (stat(path.c_str(), &st) != 0) {
    if (RunSoundTool(args) != 0) return {};
    if (rename(temp.c_str(), path.c_str()) != 0) return {};
  }
  return ReadSoundFile(path);
}

std::vector<int16_t> WavePcm16(const std::vector<uint8_t>& image) {
  size_t at = 12;
  while (at + 8 <= image.size()) {
    uint32_t size = ReadLe32(&image[at + 4]);
    if (std::memcmp(&image[at], "data", 4) == 0) {
      // A size beyond the image is cut to what is left: 100 declared with 41 bytes there gives 20
      // samples.
      size_t n = std::min<size_t>(size, image.size() - at - 8) / 2;
      std::vector<int16_t> out(n);
      for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<int16_t>(ReadLe16(&image[at + 8 + 2 * i]));
      return out;
    }
    // Chunks are padded to an even length, so a size of 5 moves on by 14.
    at += 8 + size + (size & 1);
  }
  return {};
}

std::vector<uint8_t> BuildWaveImage(const std::vector<WaveChunk>& chunks, int64_t riffSize) {
  std::vector<uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  for (const WaveChunk& c : chunks) {
    size_t at = out.size();
    out.resize(at + 8);
    std::memcpy(&out[at], c.id.data(), 4);
    uint32_t size = c.declaredSize >= 0 ? static_cast<uint32_t>(c.declaredSize)
                                        : static_cast<uint32_t>(c.body.size());
    WriteLe32(&out[at + 4], size);
    out.insert(out.end(), c.body.begin(), c.body.end());
    // The pad byte follows the real body length and is not counted in the chunk's size field.
    if (c.body.size() & 1) out.push_back(0);
  }
  // The RIFF size leaves out the first 8 bytes: a single 16-byte body makes a 36-byte image with
  // size 28.
  WriteLe32(&out[4], riffSize >= 0 ? static_cast<uint32_t>(riffSize)
                                   : static_cast<uint32_t>(out.size() - 8));
  return out;
}

std::vector<uint8_t> PcmFormatBody(uint16_t channels, uint32_t rate, uint16_t bits) {
  std::vector<uint8_t> b(16);
  // Stereo at 16 bits gives 4 bytes a frame, which at 44100 Hz is 176400 bytes a second.
  uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  WriteLe16(&b[0], 1);
  WriteLe16(&b[2], channels);
  WriteLe32(&b[4], rate);
  WriteLe32(&b[8], rate * align);
  WriteLe16(&b[12], align);
  WriteLe16(&b[14], bits);
  return b;
}

double SoundRms(const int16_t* samples, size_t count) {
  if (count == 0) return 0;
  double sum = 0;
  for (size_t i = 0; i < count; ++i) sum += double(samples[i]) * samples[i];
  return std::sqrt(sum / count) / 32768.0;
}
