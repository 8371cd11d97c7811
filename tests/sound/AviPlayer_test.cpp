// The AVI player on movies made by ffmpeg: the first picture against ffmpeg's own test picture,
// the sound in the capture sink, the sound as the clock, pause, resume, stop, the end reported
// through the movie-event message, and files that cannot play.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "platform/AudioDevice.h"
#include "platform/HeadlessBackend.h"
#include "platform/MessageQueue.h"
#include "platform/PlatformTypes.h"
#include "sound/DShowPlayer.h"
#include "sound/SoundTables.h"
#include "tests/support/AviFixtures.h"
#include "tests/support/SoundFixtures.h"

namespace {

constexpr uint32_t kRate = 44100;

// Messages of a kind waiting in the posted-message queue (the queue is emptied).
int TakePosted(uint32_t message) {
  int n = 0;
  PostedMessage m;
  while (GetMessageQueue().Take(m))
    if (m.message == message) ++n;
  return n;
}

// Zero crossings of the left channel per second, halved: the tone's frequency.
double ToneFrequency(const std::vector<int16_t>& stereo) {
  size_t crossings = 0;
  for (size_t i = 2; i < stereo.size(); i += 2)
    if ((stereo[i - 2] < 0) != (stereo[i] < 0)) ++crossings;
  return crossings / 2.0 / (static_cast<double>(stereo.size() / 2) / kRate);
}

class AviPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_old = SetPlatform(&backend);
    backend.SetTime(10000);
    GetMessageQueue().Clear();
    CAudioDevice::SetSinkKind(AudioSinkKind::Capture);
    device.reset(CAudioDevice::Create(kRate));
    ASSERT_TRUE(device);
    player = std::make_unique<CDShowPlayer>(device.get(), false);
  }
  void TearDown() override {
    player.reset();
    device.reset();
    GetMessageQueue().Clear();
    SetPlatform(m_old);
  }

  bool OpenFixture(AviFixture fixture) {
    std::string path = AviFixturePath(fixture);
    EXPECT_FALSE(path.empty()) << "ffmpeg did not make the movie";
    return !path.empty() && player->Open(path);
  }

  // Plays on for `ms` in 20 ms steps, decoding after each as the thread would and taking the
  // due picture as the window would; what was heard. `pictures` counts the pictures taken.
  std::vector<int16_t> Hear(uint32_t ms) {
    std::vector<int16_t> heard;
    for (uint32_t done = 0; done < ms; done += 20) {
      std::vector<int16_t> part = device->Capture(kRate / 50);
      heard.insert(heard.end(), part.begin(), part.end());
      backend.AdvanceTime(20);
      if (player->TakeDueFrame(frame)) ++pictures;
      while (player->Service()) {
      }
    }
    return heard;
  }
  int pictures = 0;

  CHeadlessBackend backend;
  CPlatformBackend* m_old = nullptr;
  std::unique_ptr<CAudioDevice> device;
  std::unique_ptr<CDShowPlayer> player;
  std::vector<uint8_t> frame;
};

TEST_F(AviPlayerTest, FirstPictureMatchesTheTestPictureAndTheToneIsHeard) {
  ASSERT_TRUE(OpenFixture(AviFixture::kPictureAndSound));
  EXPECT_EQ(player->GetState(), kMovieStopped);
  player->SetVideoRect(100, 50, 320, 240);
  player->SetVolumeLevel(255);
  ASSERT_TRUE(player->Play());
  EXPECT_EQ(player->GetState(), kMovieRunning);

  // The first picture is ready at once, scaled to the rectangle.
  ASSERT_TRUE(player->TakeDueFrame(frame));
  int32_t x, y, w, h;
  player->GetFrameRect(&x, &y, &w, &h);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
  std::vector<uint8_t> reference = AviTestPicture(320, 240);
  ASSERT_FALSE(reference.empty());
  EXPECT_LT(PictureDifference(frame, reference), 8.0);
  EXPECT_FALSE(player->TakeDueFrame(frame)) << "the next picture is not due before the clock moves";

  // The tone, resampled from 22050 Hz mono, plays at full volume and is the clock.
  std::vector<int16_t> heard = Hear(400);
  EXPECT_GT(SoundRms(heard.data(), heard.size()), 0.04);
  EXPECT_NEAR(ToneFrequency(heard), 440.0, 15.0);
  EXPECT_NEAR(player->GetClockMs(), 400u, 25u);
  EXPECT_GE(pictures, 8);
  EXPECT_GT(PictureDifference(frame, reference), 0.5) << "a later picture of the moving test picture";
  EXPECT_GT(TakePosted(kMsgMovieFrame), 0) << "due pictures wake the game thread";
  EXPECT_EQ(player->ProcessEvents(), 0);
  EXPECT_EQ(TakePosted(kMsgMovieEvent), 0);

  // The end: the movie-event message, then ProcessEvents reports it complete.
  Hear(800);
  EXPECT_EQ(TakePosted(kMsgMovieEvent), 1);
  EXPECT_EQ(player->ProcessEvents(), 2);
  EXPECT_TRUE(player->Stop());
  EXPECT_EQ(player->GetState(), kMovieStopped);
  EXPECT_FALSE(player->Play()) << "a stopped movie needs a new Open";
  EXPECT_FALSE(player->Stop());
}

TEST_F(AviPlayerTest, EachKindOfFilePlaysToItsEnd) {
  struct Case {
    AviFixture fixture;
    bool pictures;
    bool sound;
    uint32_t minEndMs, maxEndMs;
  };
  const Case cases[] = {
      {AviFixture::kPictureOnly, true, false, 480, 620},
      {AviFixture::kSoundOnly, false, true, 480, 620},
      // Cut in the middle: what is there plays, then the movie ends as a complete one.
      {AviFixture::kTruncated, true, true, 300, 900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fixture));
    GetMessageQueue().Clear();
    ASSERT_TRUE(OpenFixture(c.fixture));
    player->SetVideoRect(0, 0, 80, 60);
    ASSERT_TRUE(player->Play());
    EXPECT_EQ(player->TakeDueFrame(frame), c.pictures);
    EXPECT_EQ(player->GetAudioBuffer() != nullptr, c.sound);
    double loudest = 0;
    uint32_t endMs = 0;
    for (uint32_t ms = 0; ms < 1500 && !endMs; ms += 20) {
      std::vector<int16_t> part = Hear(20);
      loudest = std::max(loudest, SoundRms(part.data(), part.size()));
      if (player->ProcessEvents() == 2) endMs = ms + 20;
    }
    EXPECT_GE(endMs, c.minEndMs);
    EXPECT_LE(endMs, c.maxEndMs);
    EXPECT_EQ(loudest > 0.01, c.sound);
    EXPECT_TRUE(player->Stop());
  }
}

TEST_F(AviPlayerTest, FilesThatCannotPlayLeaveThePlayerClosed) {
  std::string dir = SoundFixtureDir();
  std::string garbage = dir + "/garbage.avi";
  if (FILE* f = std::fopen(garbage.c_str(), "wb")) {
    const char bytes[] = "RIFF\x10\x00\x00\x00" "AVI LIST\xff\xff\xff\x7f" "hdrlavih";
    std::fwrite(bytes, 1, sizeof bytes, f);
    std::fclose(f);
  }
  const std::string paths[] = {dir + "/missing.avi", AviFixturePath(AviFixture::kNotAvi), garbage, dir};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(player->Open(path));
    EXPECT_EQ(player->GetState(), kMovieClosed);
    EXPECT_FALSE(player->GetLastError().empty());
    EXPECT_FALSE(player->Play());
    EXPECT_EQ(player->ProcessEvents(), 0);
  }
}

TEST_F(AviPlayerTest, ADamagedMovieEndsAsAFailedOne) {
  ASSERT_TRUE(OpenFixture(AviFixture::kDamaged));
  ASSERT_TRUE(player->Play());
  uint8_t result = 0;
  for (int i = 0; i < 100 && result == 0; ++i) {
    Hear(20);
    result = player->ProcessEvents();
  }
  // The failure counts as the end, so nothing waits for a movie that cannot go on.
  EXPECT_EQ(result, 2);
  EXPECT_TRUE(player->HasFailed());
  EXPECT_EQ(TakePosted(kMsgMovieEvent), 1);
  EXPECT_TRUE(player->Stop());
}

TEST_F(AviPlayerTest, TheNameIsFoundWhateverItsCase) {
  std::string path = AviFixturePath(AviFixture::kPictureOnly);
  size_t slash = path.rfind('/');
  std::string upper = path.substr(0, slash + 1) + "PICTURE.AVI";
  EXPECT_TRUE(player->Open(upper));
}

TEST_F(AviPlayerTest, PauseHoldsTheClockAndTheSoundAndStopReleasesTheFile) {
  ASSERT_TRUE(OpenFixture(AviFixture::kPictureAndSound));
  EXPECT_FALSE(player->Pause());
  EXPECT_FALSE(player->Resume());
  EXPECT_FALSE(player->Stop()) << "an opened movie that does not play";
  ASSERT_TRUE(player->Play());
  Hear(200);
  ASSERT_TRUE(player->Pause());
  EXPECT_EQ(player->GetState(), kMoviePaused);
  EXPECT_FALSE(player->Pause());
  uint32_t clock = player->GetClockMs();
  std::vector<int16_t> paused = Hear(300);
  EXPECT_EQ(SoundRms(paused.data(), paused.size()), 0.0);
  EXPECT_EQ(player->GetClockMs(), clock);
  ASSERT_TRUE(player->Resume());
  EXPECT_EQ(player->GetState(), kMovieRunning);
  std::vector<int16_t> resumed = Hear(100);
  EXPECT_GT(SoundRms(resumed.data(), resumed.size()), 0.01);
  EXPECT_NEAR(player->GetClockMs(), clock + 100, 25u);
  // Stopping while paused works too, and nothing of the movie is reported afterwards.
  ASSERT_TRUE(player->Pause());
  EXPECT_TRUE(player->Stop());
  EXPECT_EQ(player->GetState(), kMovieStopped);
  EXPECT_EQ(player->GetAudioBuffer(), nullptr);
  GetMessageQueue().Clear();
  Hear(1200);
  EXPECT_EQ(TakePosted(kMsgMovieEvent), 0);
  EXPECT_EQ(player->ProcessEvents(), 0);
}

TEST_F(AviPlayerTest, PlayWhileRunningStopsAndFails) {
  ASSERT_TRUE(OpenFixture(AviFixture::kPictureOnly));
  ASSERT_TRUE(player->Play());
  EXPECT_FALSE(player->Play());
  EXPECT_EQ(player->GetState(), kMovieStopped);
  EXPECT_FALSE(player->Play());
}

TEST_F(AviPlayerTest, VolumeFollowsTheLevelTable) {
  ASSERT_TRUE(OpenFixture(AviFixture::kSoundOnly));
  EXPECT_EQ(player->GetVolumeLevel(), 127);
  ASSERT_TRUE(player->Play());
  ASSERT_NE(player->GetAudioBuffer(), nullptr);
  EXPECT_EQ(player->GetAudioBuffer()->GetVolume(), -1000);
  player->SetVolumeLevel(0);
  EXPECT_EQ(player->GetAudioBuffer()->GetVolume(), kVolumeSilent);
  std::vector<int16_t> heard = Hear(100);
  EXPECT_EQ(SoundRms(heard.data(), heard.size()), 0.0);
}

TEST_F(AviPlayerTest, TheDecodingThreadPlaysAMovieToItsEnd) {
  // The real thread, timed by the platform clock (no sound device).
  player = std::make_unique<CDShowPlayer>(nullptr, true);
  ASSERT_TRUE(OpenFixture(AviFixture::kPictureOnly));
  player->SetVideoRect(0, 0, 160, 120);
  ASSERT_TRUE(player->Play());
  int pictures = player->TakeDueFrame(frame) ? 1 : 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  bool ended = false;
  while (!ended && std::chrono::steady_clock::now() < deadline) {
    backend.AdvanceTime(10);
    if (player->TakeDueFrame(frame)) ++pictures;
    ended = player->ProcessEvents() == 2;
    std::this_thread::yield();
  }
  EXPECT_TRUE(ended);
  EXPECT_GE(player->GetClockMs(), 480u);
  EXPECT_GE(pictures, 2);
  EXPECT_TRUE(player->Stop());
}

}  // namespace
