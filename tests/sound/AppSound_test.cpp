// The sound objects of the running game: created by the main window from the settings,
// never on a real device under the headless backend, heard only while the game is active.
#include <gtest/gtest.h>

#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "app/MainWndSoundHost.h"
#include "script/ScriptEngine.h"
#include "sound/AudioSystem.h"
#include "tests/support/ShellFixture.h"

namespace {

class AppSoundTest : public ShellTest {
 protected:
  // UserSetup: window mode, voices, effects, music, voice, effect and music level, ...
  void Start(const char* userSetup) {
    WriteGameFile("MOLDAN.SUF", std::string("[GameInfo]\r\nUserSetup=") + userSetup + "\r\n");
    ASSERT_TRUE(StartApp());
    ASSERT_NE(g_mainWnd, nullptr);
    ASSERT_NE(g_mainWnd->m_audioSystem, nullptr);
    sound = g_mainWnd->GetSoundManager();
    ASSERT_NE(sound, nullptr);
  }
  CSoundManager* sound = nullptr;
};

TEST_F(AppSoundTest, CreationOpensTheNullSinkAndTakesTheSettings) {
  CAudioDevice::SetSinkKind(AudioSinkKind::Sdl);
  Start("0,1,0,1,200,128,90,5,0");
  EXPECT_EQ(sound->GetDevice()->GetKind(), AudioSinkKind::Null);
  EXPECT_EQ(g_mainWnd->m_audioSystem->GetAcmState(), kAudioStateOk);
  EXPECT_TRUE(m_backend.MessageBoxes().empty());  // nothing to warn about
  EXPECT_EQ(sound->GetEffectMute(), 1);           // effects are off in the setup
  // Channel 0 took the effect level: a sound loaded there now plays at it after a volume set.
  std::vector<uint8_t> pcm(400, 0x40);
  ASSERT_TRUE(sound->CreateStaticBuffer(0, MakePcmFormat(44100, 1, 16), pcm.data(), 400));
  sound->SetChannelVolume(0, g_theApp.m_effectLevel);
  EXPECT_EQ(sound->GetRowBuffer(0, 1)->GetVolume(), kVolumeSilent);  // muted
  g_theApp.ExitInstance();
}

TEST_F(AppSoundTest, DeactivationSilencesAllButGlobalFocusBuffers) {
  CAudioDevice::SetSinkKind(AudioSinkKind::Capture);
  Start("0,1,1,1,255,255,255,5,0");
  CAudioDevice* device = sound->GetDevice();
  ASSERT_EQ(device->GetKind(), AudioSinkKind::Capture);
  WaveFormat f = MakePcmFormat(44100, 1, 16);
  std::vector<uint8_t> pcm(400);
  for (size_t i = 0; i < 200; ++i) WriteLe16(&pcm[2 * i], 1000);
  ASSERT_TRUE(sound->CreateStaticBuffer(5, f, pcm.data(), 400));
  sound->SetChannelVolume(5, 255);
  sound->Play(5, 1, 0);
  EXPECT_EQ(device->Capture(1)[0], 1000);
  PlatformEvent e;
  e.type = PlatformEventType::ActivateApp;
  e.active = 0;
  Deliver(e);
  EXPECT_EQ(device->Capture(1)[0], 0);
  e.active = 1;
  Deliver(e);
  EXPECT_EQ(device->Capture(1)[0], 1000);
  g_theApp.ExitInstance();
}

TEST_F(AppSoundTest, EndedFadesTellTheScriptTheChannelIsIdle) {
  CAudioDevice::SetSinkKind(AudioSinkKind::Capture);
  Start("0,1,1,1,255,255,255,5,0");
  CScriptEngine* engine = g_mainWnd->m_scriptEngine;
  ASSERT_NE(engine, nullptr);
  std::vector<uint8_t> pcm(44100 * 2);
  ASSERT_TRUE(sound->CreateStaticBuffer(6, MakePcmFormat(44100, 1, 16), pcm.data(), 44100 * 2));
  sound->SetChannelVolume(6, 200);
  sound->Play(6, 1, 0);
  engine->SetChannelState(6, 1);
  ASSERT_TRUE(sound->FadeOutChannel(6, 100));
  sound->UpdateFades(g_mainWnd->GetSoundHost()->GetTime() + 100);
  EXPECT_FALSE(sound->IsPlaying(6));
  EXPECT_EQ(engine->GetChannelState(6), 0);
  // A fade-out of a channel that does not play ends at once, the same way.
  engine->SetChannelState(7, 1);
  EXPECT_FALSE(sound->FadeOutChannel(7, 100));
  EXPECT_EQ(engine->GetChannelState(7), 0);
  g_theApp.ExitInstance();
}

}  // namespace
