// Sound files as other programs write them: ffmpeg's WAVE files with their "LIST" (and, for
// compressed data, "fact") chunks, 8-bit PCM at a low rate, IMA and MS ADPCM, and Ogg Vorbis
// from ffmpeg and oggenc at other rates and channel counts. Each must load whole into a
// channel and decode for the effect and voice players exactly as an independent decoder does;
// the music stream reads the Ogg files and the plain PCM ones.
#include <gtest/gtest.h>

#include <memory>

#include "platform/HeadlessBackend.h"
#include "sound/AudioSystem.h"
#include "sound/EffectPlayer.h"
#include "sound/StreamPlayer.h"
#include "tests/support/SoundFilesFake.h"
#include "tests/support/SoundFixtures.h"

namespace {

std::vector<std::string> Ffmpeg(const std::string& source, const std::vector<std::string>& how) {
  std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error",
                                   "-y",     "-f",       "lavfi",        "-i",        source};
  argv.insert(argv.end(), how.begin(), how.end());
  argv.push_back("%out");
  return argv;
}

// The bytes of the first "data" chunk of a WAVE image.
std::vector<uint8_t> DataChunk(const std::vector<uint8_t>& image) {
  WaveInfo info;
  if (!ParseWaveImage(image.data(), image.size(), info)) return {};
  return std::vector<uint8_t>(image.begin() + info.dataOffset,
                              image.begin() + info.dataOffset + info.dataSize);
}

struct Written {
  const char* name;
  std::vector<std::string> argv;
  // How the expected PCM is got: the file's own data chunk, sox's decoding to 16 bits, or
  // oggdec's.
  enum { Itself, Sox, Oggdec } reference;
  uint32_t rate;
  uint16_t channels;
  uint16_t bits;
  bool streams;  // the music stream takes it too
};

std::vector<Written> WrittenFiles() {
  std::string dir = SoundFixtureDir();
  return {
      {"ff-s16-22050-mono.wav",
       Ffmpeg("sine=frequency=440:duration=0.5:sample_rate=22050", {"-ac", "1", "-c:a", "pcm_s16le"}),
       Written::Itself, 22050, 1, 16, false},
      {"ff-u8-11025-stereo.wav",
       Ffmpeg("sine=frequency=300:duration=0.5:sample_rate=11025", {"-ac", "2", "-c:a", "pcm_u8"}),
       Written::Itself, 11025, 2, 8, false},
      {"ff-ima-22050-mono.wav",
       Ffmpeg("sine=frequency=440:duration=0.5:sample_rate=22050",
              {"-ac", "1", "-c:a", "adpcm_ima_wav"}),
       Written::Sox, 22050, 1, 16, false},
      {"ff-ms-44100-stereo.wav",
       Ffmpeg("sine=frequency=440:duration=0.5:sample_rate=44100", {"-ac", "2", "-c:a", "adpcm_ms"}),
       Written::Sox, 44100, 2, 16, false},
      {"sox-u8-8000-mono.wav",
       {"sox", "-n", "-r", "8000", "-b", "8", "-c", "1", "%out", "synth", "0.4", "sine", "500"},
       Written::Itself, 8000, 1, 8, true},
      {"ff-vorbis-48000-stereo.ogg",
       Ffmpeg("sine=frequency=440:duration=1.5:sample_rate=48000", {"-ac", "2", "-c:a", "libvorbis"}),
       Written::Oggdec, 48000, 2, 16, true},
      {"oggenc-22050-mono.ogg",
       {"oggenc", "-Q", "-q", "1", "--resample", "22050", "-o", "%out",
        dir + "/sox-u8-8000-mono.wav"},
       Written::Oggdec, 22050, 1, 16, true},
  };
}

std::vector<uint8_t> Reference(const Written& w) {
  std::string path = SoundFixtureDir() + "/" + w.name;
  std::string decoded = std::string(w.name) + ".ref.wav";
  switch (w.reference) {
    case Written::Itself:
      return DataChunk(ReadSoundFile(path));
    case Written::Sox:
      return DataChunk(
          MakeSoundFixture(decoded, {"sox", path, "-e", "signed-integer", "-b", "16", "%out"}));
    case Written::Oggdec:
      return DataChunk(MakeSoundFixture(decoded, {"oggdec", "-Q", "-o", "%out", path}));
  }
  return {};
}

std::vector<uint8_t> Contents(CAudioBuffer* buffer) {
  if (!buffer) return {};
  uint8_t *p1 = nullptr, *p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  if (!buffer->Lock(0, 0, &p1, &n1, &p2, &n2)) return {};
  return std::vector<uint8_t>(p1, p1 + n1);
}

TEST(OtherWriters, TheirSoundsLoadAndDecodeAsIndependentDecodersHearThem) {
  CHeadlessBackend backend;
  CPlatformBackend* old = SetPlatform(&backend);
  CAudioDevice::SetSinkKind(AudioSinkKind::Capture);
  CTestSoundHost host;
  CMemorySoundFiles files;
  {
    CAudioSystem audio(&host, &files, false);
    ASSERT_EQ(audio.Init(nullptr), kAudioStateOk);
    CSoundManager* manager = audio.GetSoundManager();
    CStreamPlayer* stream = manager->GetStreamPlayer();
    ASSERT_NE(stream, nullptr);
    for (const Written& w : WrittenFiles()) {
      SCOPED_TRACE(w.name);
      std::vector<uint8_t> file = MakeSoundFixture(w.name, w.argv);
      ASSERT_FALSE(file.empty());
      std::vector<uint8_t> expected = Reference(w);
      ASSERT_FALSE(expected.empty());

      // Whole into a channel's rows.
      ASSERT_EQ(audio.LoadSound(file.data(), static_cast<uint32_t>(file.size()), 6), 1);
      CAudioBuffer* row = manager->GetRowBuffer(6, 0);
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(row->GetFormat().samplesPerSec, w.rate);
      EXPECT_EQ(row->GetFormat().channels, w.channels);
      EXPECT_EQ(row->GetFormat().bitsPerSample, w.bits);
      EXPECT_TRUE(Contents(row) == expected) << Contents(row).size() << " " << expected.size();
      EXPECT_NE(manager->GetRowBuffer(6, 3), nullptr);

      // As the effect and voice players decode it.
      std::unique_ptr<CAudioBuffer> decoded(
          DecodeSoundFile(manager->GetDevice(), file.data(), static_cast<uint32_t>(file.size())));
      EXPECT_TRUE(Contents(decoded.get()) == expected);

      // The PCM WAVE reader of script loads takes the plain PCM files.
      if (w.reference == Written::Itself) {
        ASSERT_TRUE(manager->LoadChannel(file.data(), static_cast<uint32_t>(file.size()), 7, "x"));
        EXPECT_TRUE(Contents(manager->GetRowBuffer(7, 1)) == expected);
      }

      // The music stream: the first quarter of its buffer after Play holds the piece and,
      // looping, the piece again from its first sample.
      if (w.streams) {
        files.music["PIECE"] = file;
        ASSERT_TRUE(stream->Open(nullptr, "piece"));
        stream->Play(0, 1);
        std::vector<uint8_t> buffer =
            Contents(stream->GetChannelBuffer(stream->GetCurrentIndex()));
        std::vector<uint8_t> looped;
        while (looped.size() < buffer.size() / 4)
          looped.insert(looped.end(), expected.begin(), expected.end());
        looped.resize(buffer.size() / 4);
        EXPECT_TRUE(std::equal(looped.begin(), looped.end(), buffer.begin()));
        stream->Stop(0);
      }
    }
  }
  SetPlatform(old);
}

}  // namespace
