// The game's sound in the running program: a voice code in a message plays that voice on the
// voice player, and the music and looping effects noted with a saved game start again through
// "LOAD" after the game is loaded, also from a record laid out by hand as save files hold it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "app/MainWndMessageWindowHost.h"
#include "files/SaveFile.h"
#include "platform/ByteOrder.h"
#include "saves/GameSaves.h"
#include "script/ScriptEngine.h"
#include "sound/SoundManager.h"
#include "tests/support/ShellFixture.h"
#include "tools/lib/QsxAssembler.h"
#include "tools/lib/SampleGame.h"
#include "tools/lib/SaveFileImage.h"

namespace {

class GameSoundTest : public ShellTest {
 protected:
  // The sample game's pictures and sounds (music "BGM01.wav", effect "BELL.wav", voice
  // "V0001.wav") with START and LOAD scenarios of the test, as loose files.
  void WriteGame(const std::string& start, const std::string& load = "Halt") {
    std::filesystem::remove_all(m_folder + "PXM");
    std::filesystem::remove_all(m_folder + "QSX");
    std::string error;
    ASSERT_TRUE(WriteSampleGame(m_folder, {{"START", "Halt"}}, &error)) << error;
    std::filesystem::remove(m_folder + "QSX");
    MakeGameFolder("QSX");
    for (const auto& [name, source] : {std::pair{"START", start}, std::pair{"LOAD", load}}) {
      std::vector<uint8_t> file = BuildQsx(source, &error);
      ASSERT_FALSE(file.empty()) << name << ": " << error;
      WriteGameFile(std::string("QSX/") + name + ".qsx", std::string(file.begin(), file.end()));
    }
  }
  void Start() {
    CAudioDevice::SetSinkKind(AudioSinkKind::Capture);
    ASSERT_TRUE(StartApp());
    sound = g_mainWnd->GetSoundManager();
    ASSERT_NE(sound, nullptr);
    engine = g_mainWnd->m_scriptEngine;
    ASSERT_NE(engine, nullptr);
  }
  // Idle passes 17 ms apart until `done` or the engine halts (the end of a scenario).
  void RunUntil(const std::function<bool()>& done, int limit = 600) {
    for (int i = 0; i < limit && !done(); ++i) {
      m_backend.AdvanceTime(17);
      g_theApp.OnIdle(0);
    }
  }
  void RunToHalt() {
    RunUntil([&] { return engine->GetState() == 255 || engine->IsStopped(); });
  }
  bool EffectLoops(const char* name) {
    CEffectPlayer* effects = sound->GetEffectPlayer();
    const int slot = effects->FindSlot(name);
    return slot >= 0 && effects->IsSlotPlaying(slot);
  }

  CSoundManager* sound = nullptr;
  CScriptEngine* engine = nullptr;
};

TEST_F(GameSoundTest, AVoiceCodeInAMessagePlaysThatVoiceOnTheVoicePlayer) {
  WriteGame(
      "CreateMessageFrame u8:0 u8:0 name:\"MSGFRAME\"\n"
      "MoveMessageWindow u8:0 v:40 v:448 v:0 v:0 u8:0\n"
      "SetTextArea u8:0 v:26 v:12 v:668 v:120\n"
      "ShowMessageWindow u8:0\n"
      "Message u32:1 u8:0 msg:\"{voice V0001.wav}「ねえ、見て。」\" u8:0\n"
      "Halt\n");
  Start();
  ASSERT_FALSE(sound->IsPlaying(CSoundManager::kVoiceChannel));
  RunUntil([&] { return sound->IsPlaying(CSoundManager::kVoiceChannel); });
  EXPECT_TRUE(sound->GetVoicePlayer()->IsPlaying());
  EXPECT_EQ(engine->m_voiceName, "V0001.wav");
  EXPECT_TRUE(m_backend.MessageBoxes().empty());
  g_theApp.ExitInstance();
}

TEST_F(GameSoundTest, MusicPlayingAtASaveStartsAgainAfterTheLoad) {
  WriteGame(
      "LoadMusic name:\"BGM01.wav\" u8:0\n"
      "PlayEffect name:\"BELL.wav\" v:1 v:0\n"
      "Halt\n",
      "RestoreSound v:0\nHalt\n");
  Start();
  RunToHalt();
  ASSERT_TRUE(sound->IsPlaying(CSoundManager::kMusicChannel));
  ASSERT_TRUE(EffectLoops("BELL.wav"));
  // What the message window's save button does before the save screen opens.
  CMainWndMessageWindowHost(g_mainWnd).CaptureGameSoundState();
  ASSERT_EQ(g_mainWnd->m_gameSaves->SaveSlot(3, -1), 1);

  // The game goes on in silence; the load brings back what played at the save.
  sound->StopChannel(CSoundManager::kMusicChannel, 0);
  sound->StopAllEffects(0);
  RunUntil([&] { return !sound->IsPlaying(CSoundManager::kMusicChannel); });
  ASSERT_FALSE(EffectLoops("BELL.wav"));
  ASSERT_TRUE(g_mainWnd->m_gameSaves->LoadSlot(3));
  RunToHalt();
  EXPECT_EQ(engine->GetScenarioName(), "LOAD.qsx");
  EXPECT_TRUE(sound->IsPlaying(CSoundManager::kMusicChannel));
  EXPECT_EQ(sound->GetStreamPlayer()->GetLoopName(), "BGM01.wav");
  EXPECT_TRUE(EffectLoops("BELL.wav"));
  // Restarted as it was: looping, so a save now notes the same sound.
  sound->CaptureSoundState();
  EXPECT_STREQ(sound->GetSoundState().musicLoop, "BGM01.wav");
  EXPECT_EQ(sound->GetSoundState().musicLooping, 1);
  EXPECT_STREQ(sound->GetSoundState().loopingEffects, "BELL.wav");
  g_theApp.ExitInstance();
}

TEST_F(GameSoundTest, OpeningTheMenuNotesThePlayingSoundForASaveFromIt) {
  WriteGame("LoadMusic name:\"BGM01.wav\" u8:0\nHalt\n");
  Start();
  RunToHalt();
  ASSERT_TRUE(sound->IsPlaying(CSoundManager::kMusicChannel));
  ASSERT_STREQ(sound->GetSoundState().musicLoop, "");
  // Noted whether or not the menu's pictures are there to show it.
  g_mainWnd->OpenMenuScreen();
  EXPECT_STREQ(sound->GetSoundState().musicLoop, "BGM01.wav");
  g_theApp.ExitInstance();
}

TEST_F(GameSoundTest, TheSoundPartOfARecordLaidOutByHandIsHeardAfterTheLoad) {
  WriteGame("Halt\n", "RestoreSound v:0\nHalt\n");
  // Slot 12 as save files hold it: 2048 flags (256 bytes) and 2048 variables, the 641 sound
  // bytes (intro, loop part, looping byte, effect names), the picture name, an empty log.
  const size_t soundAt = 28440 + 256 + 4 * 2048;
  std::vector<uint8_t> record(28704 + 256 + 4 * 2048 + 641, 0);
  WriteLe16(&record[0], 2025);
  WriteLe32(&record[16], 40);
  WriteLe32(&record[20], 112);
  WriteLe32(&record[24], uint32_t(-84));
  WriteLe16(&record[28], 1);
  WriteLe16(&record[30], 24);
  std::memcpy(&record[28280], "title", 5);
  WriteLe32(&record[28440 + 256 + 4 * 7], 1234);  // variable 7
  std::memcpy(&record[soundAt + 64], "BGM01.wav", 9);
  record[soundAt + 128] = 1;
  std::memcpy(&record[soundAt + 129], "BELL.wav\0\0", 10);
  std::memcpy(&record[soundAt + 641], "BG01", 4);
  CSaveFileImage image;
  image.AppendEntry(12, record, 15);
  ASSERT_TRUE(image.WriteToFile(m_folder + "MOLDAN.SAV"));

  Start();
  RunToHalt();
  ASSERT_FALSE(sound->IsPlaying(CSoundManager::kMusicChannel));
  ASSERT_TRUE(g_mainWnd->m_gameSaves->LoadSlot(12));
  EXPECT_EQ(engine->GetVars()->Get(7), 1234);
  RunToHalt();
  EXPECT_TRUE(sound->IsPlaying(CSoundManager::kMusicChannel));
  EXPECT_EQ(sound->GetStreamPlayer()->GetLoopName(), "BGM01.wav");
  EXPECT_TRUE(EffectLoops("BELL.wav"));
  EXPECT_STREQ(g_mainWnd->m_imageName, "BG01");
  g_theApp.ExitInstance();
}

}  // namespace
