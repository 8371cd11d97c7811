// The players' file sources: effect and voice files whole from their archive sets, music parts
// as read handles limited to the file.
#include "sound/SoundSources.h"

#include <gtest/gtest.h>

#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "app/MainWndSoundHost.h"
#include "tests/support/ShellFixture.h"

namespace {

// Starts the application on a folder of small effect, voice and music files and reads them back
// through its sound host. Effects and voices come back as whole byte blocks with a size, while
// music comes as an open handle with start and end bounds. The files have to be in place before
// StartApp.
TEST_F(ShellTest, SoundSourcesReadTheEffectVoiceAndMusicArchives) {
  MakeGameFolder("SE");
  MakeGameFolder("VOICE");
  MakeGameFolder("WMSC");
  WriteGameFile("SE/BELL.wav", "bell bytes");
  WriteGameFile("VOICE/V001.ogg", "voice");
  WriteGameFile("WMSC/BGM01.ogg", "music loop part");
  WriteGameFile("MOLDAN.SUF", "[GameInfo]\r\nUserSetup=0,1,1,1,1,1,1,1,1\r\n");
  ASSERT_TRUE(StartApp());
  const CSoundHost& host = *g_mainWnd->GetSoundHost();
  // Starts at a value no file here has, so a size left unset would show; a failed load must set it
  // to 0.
  uint32_t size = 99;
  uint8_t* bytes = LoadEffectFile(host, "bell.wav", size);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size), "bell bytes");
  bytes = LoadVoiceFile(host, "V001.ogg", size);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(LoadEffectFile(host, "NONE.wav", size), nullptr);
  EXPECT_EQ(size, 0u);

  MusicSourceDesc intro, loop;
  loop.name = "BGM01.ogg";
  ASSERT_TRUE(OpenMusicSources(host, intro, loop));
  EXPECT_EQ(intro.handle, nullptr);  // no intro asked for
  ASSERT_NE(loop.handle, nullptr);
  EXPECT_EQ(loop.end - loop.start, 15u);
  // Zero-filled and larger than the file: the read stops at 15 bytes and the text stays
  // terminated.
  char buf[32] = {};
  EXPECT_EQ(loop.handle->Read(buf, sizeof buf), 15u);
  EXPECT_STREQ(buf, "music loop part");
  CloseMusicSources(intro, loop);
  EXPECT_EQ(loop.handle, nullptr);

  MusicSourceDesc missingIntro, noLoop;
  missingIntro.name = "NOPE.ogg";
  loop.name = "BGM01.ogg";
  // A named intro that is missing fails the whole request, although the loop part exists.
  EXPECT_FALSE(OpenMusicSources(host, missingIntro, loop));
  // An empty loop name is refused, whereas an intro may be left out.
  noLoop.name = "";
  EXPECT_FALSE(OpenMusicSources(host, intro, noLoop));
  // Without a host's archives there is nothing to read.
  CNoSoundHost none;
  EXPECT_EQ(LoadEffectFile(none, "bell.wav", size), nullptr);
  EXPECT_FALSE(OpenMusicSources(none, intro, loop));
  g_theApp.ExitInstance();
}

}  // namespace
