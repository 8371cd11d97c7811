// The idle loop sleeps while the game only waits: the same states (and typed text) at the same
// game times with and without the sleeping, far fewer passes while a click wait, a halt or a
// message being typed waits, and no sleep while something moves or the script runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/GameApp.h"
#include "app/GameClock.h"
#include "app/InputState.h"
#include "app/MainWnd.h"
#include "graphics/Display.h"
#include "platform/MessageQueue.h"
#include "platform/VirtualKeys.h"
#include "script/ScriptEngine.h"
#include "sound/AudioSystem.h"
#include "sound/SoundManager.h"
#include "tests/support/MessageWindowFake.h"
#include "tests/support/ShellFixture.h"
#include "tests/support/SoundFixtures.h"
#include "tools/lib/PngWriter.h"
#include "tools/lib/PxqWriter.h"
#include "tools/lib/QsxAssembler.h"

namespace {

PlatformEvent Input(PlatformEventType type, uint32_t vk, MouseButton b = MouseButton::Left) {
  PlatformEvent e;
  e.type = type;
  e.vk = vk;
  e.button = b;
  e.point = {200, 200};
  if (type == PlatformEventType::ButtonDown) e.keyFlags = kMkLButton;
  return e;
}

// Two click waits, then auto advance through a third, then a halt; variable 1 counts the waits
// passed.
const char* const kScript =
    "WaitClick u8:1 u32:0\ninc u16:1\n"
    "WaitClick u8:1 u32:0\ninc u16:1\n"
    "WaitClick u8:1 u32:0\ninc u16:1\n"
    "halt\n";

// A message window typing a message at 32 ms a character (the middle text speed) for over a
// second, which then waits for a click in its text; variable 1 counts the messages ended.
const char* const kMessageScript =
    "CreateMessageFrame u8:0 u8:0 name:\"MSGFRAME\"\n"
    "MoveMessageWindow u8:0 v:40 v:448 v:0 v:0 u8:0\n"
    "SetTextArea u8:0 v:26 v:12 v:668 v:120\n"
    "ShowMessageWindow u8:0\n"
    "Message u32:1 u8:0 msg:\"夕焼けがあんなにきれい。夕焼けがあんなにきれい。夕焼けがあんなにきれい。{wait}"
    "この町に来てから、もう一年。\" u8:0\n"
    "inc u16:1\nhalt\n";

// A voice of 700 ms waited for by its play instruction, then twice started without waiting
// and waited for by the voice wait; a click cuts the last one short. Variable 1 counts the
// waits passed.
const char* const kVoiceScript =
    "LoadVoice name:\"V001.wav\"\nPlayVoice u8:0\ninc u16:1\n"
    "LoadVoice name:\"V001.wav\"\nPlayVoice u8:1\nWaitVoice\ninc u16:1\n"
    "LoadVoice name:\"V001.wav\"\nPlayVoice u8:1\nWaitVoice\ninc u16:1\n"
    "halt\n";
constexpr uint32_t kVoiceMs = 700;

class IdleSleepTest : public ShellTest {
 protected:
  struct Change {
    uint32_t time;
    int32_t state;
    int32_t passed;
    int32_t typed;  // character units in the message window
    bool operator==(const Change&) const = default;
  };

  // Runs the game through the message loop until the virtual time `end`: a click at 1300,
  // Enter at 1800, auto advance switched on at 2300 (its delay is 1300 ms), and records every
  // change of the engine's state with the game time it was seen at.
  std::vector<Change> Play(bool sleeping, uint32_t end, uint32_t* passes) {
    PlatformEvent autoOn;
    autoOn.type = PlatformEventType::Posted;
    autoOn.message = kMsgCommand;
    autoOn.wParam = kCmdAuto;
    return Run(kScript,
               {{1300, Input(PlatformEventType::ButtonDown, 0)},
                {1340, Input(PlatformEventType::ButtonUp, 0)},
                {1800, Input(PlatformEventType::KeyDown, VK_RETURN)},
                {1830, Input(PlatformEventType::KeyUp, VK_RETURN)},
                {2300, autoOn}},
               sleeping, end, passes);
  }

  // The message window's frame picture and a setup file with the given text speed.
  void WriteMessageGame(int textSpeed) {
    const int32_t w = 720, h = 140;
    std::vector<uint8_t> bgra(size_t(w) * h * 4, 0x80);
    std::vector<uint8_t> png;
    ASSERT_TRUE(WritePng(w, h, bgra.data(), PngKind::kRgba, false, png));
    std::vector<uint8_t> pxq = WritePxq(png, PxqWriteOptions{});
    MakeGameFolder("PXM");
    WriteGameFile("PXM/MSGFRAME.pxq", std::string(pxq.begin(), pxq.end()));
    WriteGameFile("MOLDAN.SUF", "[GameInfo]\r\nUserSetup=0,1,1,1,128,128,128," +
                                    std::to_string(textSpeed) + ",1\r\n");
  }

  // A voice folder with the voice of kVoiceScript, as sox writes it (22050 Hz, mono, 16 bits:
  // the output plays it resampled), and a setup file with voices on.
  void WriteVoiceGame() {
    std::vector<uint8_t> wave = MakeSoundFixture(
        "idle-voice.wav", {"sox", "-n", "-r", "22050", "-c", "1", "-b", "16", "%out", "synth",
                           std::to_string(kVoiceMs / 1000.0), "sine", "440"});
    ASSERT_FALSE(wave.empty());
    MakeGameFolder("VOICE");
    WriteGameFile("VOICE/V001.wav", std::string(wave.begin(), wave.end()));
    WriteGameFile("MOLDAN.SUF", "[GameInfo]\r\nUserSetup=0,1,1,1,255,255,255,5,0\r\n");
  }

  // Runs `script` with the events given at their virtual times until `end`, and records every
  // change of the engine's state, of variable 1 and of the message window's text. The sound
  // output plays as the virtual clock moves, so that voices end in virtual time.
  std::vector<Change> Run(const char* script,
                          const std::vector<std::pair<uint32_t, PlatformEvent>>& events,
                          bool sleeping, uint32_t end, uint32_t* passes) {
    std::vector<uint8_t> file = BuildQsx(script);
    WriteGameFile("QSX/START.qsx", std::string(file.begin(), file.end()));
    g_theApp.SetIdleSleepEnabled(sleeping);
    m_backend.SetCursorPosition({200, 200});
    for (const auto& [at, event] : events) m_backend.ScheduleEvent(at, event);
    std::vector<Change> changes;
    uint32_t count = 0;
    m_backend.SetPassHook([&] {
      if (!g_mainWnd || !g_mainWnd->m_scriptEngine) return;
      CScriptEngine& e = *g_mainWnd->m_scriptEngine;
      const int32_t typed = g_mainWnd->m_display ? g_mainWnd->m_display->MsgWndGetCharUnits() : 0;
      Change c{g_gameClock.m_now, e.GetState(), e.GetVars()->Get(1), typed};
      if (changes.empty() || c.state != changes.back().state || c.passed != changes.back().passed ||
          c.typed != changes.back().typed)
        changes.push_back(c);
      ++count;
      // A pass takes 1 ms, unless the loop sleeps after it: the sleep moves the clock then.
      if (m_backend.GetTimeMs() >= end) PostAppMessage(kMsgClose);
      else if (!sleeping || g_theApp.GetIdleSleepRequest() == 0) m_backend.AdvanceTime(1);
    });
    // Whenever the clock moves, the output catches up with it: the frames played are a function
    // of the time alone, however the clock got there.
    CAudioDevice* device = nullptr;
    uint32_t since = 0;
    uint64_t played = 0;
    uint32_t timer = 0;
    std::function<void()> catchUp = [&] {
      CSoundManager* sound = g_mainWnd ? g_mainWnd->GetSoundManager() : nullptr;
      CAudioDevice* now = sound ? sound->GetDevice() : nullptr;
      if (now != device) {
        device = now;
        since = m_backend.GetTimeMs();
        played = 0;
      }
      if (device) {
        uint64_t due = uint64_t(device->GetRate()) * (m_backend.GetTimeMs() - since) / 1000;
        if (due > played) device->Capture(uint32_t(due - played));
        played = std::max(played, due);
      }
      timer = m_backend.StartOneShotTimer(1, catchUp);
    };
    timer = m_backend.StartOneShotTimer(0, catchUp);
    g_theApp.Run();
    m_backend.CancelTimer(timer);
    if (passes) *passes = count;
    return changes;
  }
};

TEST_F(IdleSleepTest, SameStatesAtTheSameTimesWithAndWithoutSleeping) {
  uint32_t busyPasses = 0, sleepingPasses = 0;
  std::vector<Change> busy = Play(false, 4200, &busyPasses);
  TearDown();
  SetUp();
  std::vector<Change> sleeping = Play(true, 4200, &sleepingPasses);
  ASSERT_FALSE(busy.empty());
  EXPECT_EQ(busy, sleeping);
  // Every wait was passed: the click, Enter, then the auto delay.
  EXPECT_EQ(busy.back().passed, 3);
  EXPECT_EQ(busy.back().state, 255);
  // 3.2 s of waiting: about one pass per 17 ms step instead of one per millisecond.
  EXPECT_GT(busyPasses, 3000u);
  EXPECT_LT(sleepingPasses, 400u);
  EXPECT_GT(m_backend.SleepCount(), 150u);
}

TEST_F(IdleSleepTest, AMessageTypesAtTheSameTimesWithAndWithoutSleeping) {
  // A click at 2800 ends the wait in the text; its release shows the rest at once, and the
  // message ends.
  const std::vector<std::pair<uint32_t, PlatformEvent>> click = {
      {2800, Input(PlatformEventType::ButtonDown, 0)}, {2830, Input(PlatformEventType::ButtonUp, 0)}};
  uint32_t busyPasses = 0, sleepingPasses = 0;
  WriteMessageGame(64);
  std::vector<Change> busy = Run(kMessageScript, click, false, 3500, &busyPasses);
  TearDown();
  SetUp();
  WriteMessageGame(64);
  std::vector<Change> sleeping = Run(kMessageScript, click, true, 3500, &sleepingPasses);
  ASSERT_FALSE(busy.empty());
  EXPECT_EQ(busy, sleeping);
  // The text typed a character every 32 ms, waited for the click, then ended the message.
  int32_t onTime = 0;
  bool waited = false;  // a long still stretch inside the message
  for (size_t i = 1; i < busy.size(); ++i) {
    if (busy[i].typed == busy[i - 1].typed + 2 && busy[i].time - busy[i - 1].time == 32) ++onTime;
    if (busy[i - 1].state == 43 && busy[i].time - busy[i - 1].time > 400) waited = true;
  }
  EXPECT_GE(onTime, 30);
  EXPECT_TRUE(waited);
  EXPECT_EQ(busy.back().passed, 1);
  EXPECT_EQ(busy.back().state, 255);
  // 1.2 s typed, then waiting: a few passes a character and one a step while it waits,
  // instead of one a millisecond.
  EXPECT_GT(busyPasses, 2000u);
  EXPECT_LT(sleepingPasses, busyPasses / 4);
}

TEST_F(IdleSleepTest, VoiceWaitsEndWithTheVoiceWithAndWithoutSleeping) {
  const std::vector<std::pair<uint32_t, PlatformEvent>> click = {
      {2600, Input(PlatformEventType::ButtonDown, 0)}, {2630, Input(PlatformEventType::ButtonUp, 0)}};
  uint32_t busyPasses = 0, sleepingPasses = 0;
  WriteVoiceGame();
  std::vector<Change> busy = Run(kVoiceScript, click, false, 3000, &busyPasses);
  TearDown();
  SetUp();
  WriteVoiceGame();
  std::vector<Change> sleeping = Run(kVoiceScript, click, true, 3000, &sleepingPasses);
  ASSERT_FALSE(busy.empty());
  EXPECT_EQ(busy, sleeping);
  EXPECT_EQ(busy.back().passed, 3);
  EXPECT_EQ(busy.back().state, 255);
  // How long each wait lasted: the first two as long as the voice, the third until the click.
  std::vector<uint32_t> waits;
  for (size_t i = 1; i < busy.size(); ++i)
    if (busy[i - 1].state == 119 || busy[i - 1].state == 122)
      waits.push_back(busy[i].time - busy[i - 1].time);
  ASSERT_EQ(waits.size(), 3u);
  EXPECT_NEAR(waits[0], kVoiceMs, 1);
  EXPECT_NEAR(waits[1], kVoiceMs, 1);
  EXPECT_LT(waits[2], kVoiceMs - 50);
  // About 1.8 s spent waiting for voices: a pass a step instead of one a millisecond.
  EXPECT_GT(busyPasses, 1900u);
  EXPECT_LT(sleepingPasses, busyPasses / 4);
}

TEST_F(IdleSleepTest, TheSleepEndsAtTheNextStepOrTheWaitsDueTime) {
  std::vector<uint8_t> file = BuildQsx("WaitClick u8:1 u32:0\nhalt\n");
  WriteGameFile("QSX/START.qsx", std::string(file.begin(), file.end()));
  ASSERT_TRUE(StartApp());
  CMessageWindowFake window;
  window.m_visibility = 1;
  g_mainWnd->m_display->SetMessageWindow(&window);
  uint32_t t = 1000;
  auto pass = [&](uint32_t at) {
    t = at;
    m_backend.SetTime(t);
    g_theApp.OnIdle(0);
    return g_theApp.GetIdleSleepRequest();
  };
  pass(t + 5);
  pass(t + 5);
  ASSERT_EQ(g_mainWnd->m_scriptEngine->GetState(), CScriptEngine::kStateClickWait);
  // Waiting for a click: until the 17 ms step after this one.
  uint32_t sleep = pass(t + 1);
  uint32_t since = g_gameClock.m_now - g_theApp.m_lastStep17;
  EXPECT_EQ(sleep, 18 - since);
  // Something moving: no sleep.
  window.m_sliding = true;
  EXPECT_EQ(pass(t + 1), 0u);
  window.m_sliding = false;
  // An auto wait due sooner than the step: until its due time.
  CScriptEngine& e = *g_mainWnd->m_scriptEngine;
  e.m_state = CScriptEngine::kStateAutoWait;
  e.m_autoMode = 1;
  e.m_waitArmed = 0;
  e.m_autoDue = g_gameClock.m_now + 3;
  uint32_t due = e.m_autoDue;
  sleep = pass(t);
  EXPECT_LE(sleep, 3u);
  EXPECT_EQ(g_gameClock.m_now + sleep <= due, true);
  // The script running: no sleep.
  e.m_state = CScriptEngine::kStateReady;
  e.m_runEnabled = 0;
  EXPECT_EQ(pass(t + 1), 0u);
  g_mainWnd->m_display->SetMessageWindow(nullptr);
}

// A click made just after a click wait began, while its first poll has not looked yet, ends
// the wait as it does in a loop that never sleeps: that poll follows at once.
TEST_F(IdleSleepTest, AClickJustAfterTheWaitBeganEndsIt) {
  const char* script = "Wait u32:100\nWaitClick u8:1 u32:0\ninc u16:1\nhalt\n";
  std::vector<Change> runs[2];
  for (bool sleeping : {false, true}) {
    SCOPED_TRACE(sleeping);
    if (sleeping) {
      TearDown();
      SetUp();
    }
    // Where the wait begins in virtual time: the first change to the click wait state.
    std::vector<Change> probe = Run(script, {}, sleeping, 1200, nullptr);
    uint32_t begun = 0;
    for (const Change& c : probe)
      if (c.state == CScriptEngine::kStateClickWait && !begun) begun = c.time;
    TearDown();
    SetUp();
    runs[sleeping] = Run(script,
                         {{begun + 2, Input(PlatformEventType::ButtonDown, 0)},
                          {begun + 2, Input(PlatformEventType::ButtonUp, 0)}},
                         sleeping, 1400, nullptr);
    ASSERT_FALSE(runs[sleeping].empty());
    EXPECT_EQ(runs[sleeping].back().passed, 1);
    EXPECT_EQ(runs[sleeping].back().state, 255);
  }
  EXPECT_EQ(runs[0], runs[1]);
}

// The instructions that wait for the player's pick or click sleep as a click wait does; the
// running script and the typing window do not.
TEST_F(IdleSleepTest, PicksAndClicksInsideAMessageSleepToo) {
  std::vector<uint8_t> file = BuildQsx("halt\n");
  WriteGameFile("QSX/START.qsx", std::string(file.begin(), file.end()));
  ASSERT_TRUE(StartApp());
  CMessageWindowFake window;
  window.m_visibility = 1;
  g_mainWnd->m_display->SetMessageWindow(&window);
  CScriptEngine& e = *g_mainWnd->m_scriptEngine;
  uint32_t t = 1000;
  m_backend.SetTime(t);
  g_theApp.OnIdle(0);
  struct Case {
    int32_t state;
    bool windowWaits;  // the message window waits for a click inside its message
    bool multiLineWaits;  // ... or at the end of a multi-line page
    bool sleeps;
  };
  const Case cases[] = {
      {24, false, false, true},   // the window's choices wait for the pick
      {133, false, false, true},  // the choice areas wait for the pick
      {43, true, false, true},    // a message waits for the click at its page end
      {44, true, false, true},
      {214, false, true, true},   // multi-line text waits for the click at its page end
      {43, false, false, false},  // ... or types on
      {44, false, false, false},
      {214, false, false, false},
      {214, true, false, false},  // (the plain click wait is not the multi-line one)
      {CScriptEngine::kStateReady, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    e.m_state = c.state;
    window.m_waiting = c.windowWaits;
    window.m_multiLineWaiting = c.multiLineWaits;
    m_backend.SetTime(++t);
    e.m_runEnabled = 0;  // the state stays as set for this pass
    g_theApp.OnIdle(0);
    EXPECT_EQ(g_theApp.GetIdleSleepRequest() > 0, c.sleeps);
    e.m_runEnabled = 1;
  }
  g_mainWnd->m_display->SetMessageWindow(nullptr);
}

// An auto wait whose delay has passed still stands while the voice speaks or while the button
// held since it began stays down: the loop sleeps to the next step instead of spinning.
TEST_F(IdleSleepTest, AnAutoWaitPastItsDelaySleepsWhileAVoiceOrAHeldButtonKeepsIt) {
  CAudioDevice::SetSinkKind(AudioSinkKind::Capture);
  WriteGameFile("MOLDAN.SUF", "[GameInfo]\r\nUserSetup=0,1,1,1,255,255,255,5,0\r\n");
  std::vector<uint8_t> file = BuildQsx("halt\n");
  WriteGameFile("QSX/START.qsx", std::string(file.begin(), file.end()));
  ASSERT_TRUE(StartApp());
  CSoundManager* sound = g_mainWnd->GetSoundManager();
  ASSERT_NE(sound, nullptr);
  CMessageWindowFake window;
  window.m_visibility = 1;
  g_mainWnd->m_display->SetMessageWindow(&window);
  CScriptEngine& e = *g_mainWnd->m_scriptEngine;
  uint32_t t = 1000;
  auto pass = [&] {
    m_backend.SetTime(++t);
    g_theApp.OnIdle(0);
    return g_theApp.GetIdleSleepRequest();
  };
  pass();
  e.m_runEnabled = 0;  // no instruction runs after a wait ends: the states below are set by hand
  auto enterAutoWait = [&](int32_t state, uint32_t armed) {
    e.m_state = state;
    e.m_autoMode = 1;
    e.m_waitArmed = armed;
    e.m_autoStart = g_gameClock.m_now - 2000;
    e.m_autoDue = g_gameClock.m_now - 500;  // the delay passed half a second ago
  };

  // A voice on channel 32 that has not ended: the wait goes on past its delay.
  std::vector<uint8_t> pcm(44100 * 2);
  ASSERT_TRUE(sound->CreateStaticBuffer(CScriptEngine::kVoiceChannel, MakePcmFormat(44100, 1, 16),
                                        pcm.data(), uint32_t(pcm.size())));
  sound->Play(CScriptEngine::kVoiceChannel, 1, 0);
  ASSERT_TRUE(sound->IsPlaying(CScriptEngine::kVoiceChannel));
  for (int32_t state : {CScriptEngine::kStateAutoVoiceWait, CScriptEngine::kStateAutoWait}) {
    SCOPED_TRACE(state);
    enterAutoWait(state, 0);
    EXPECT_GT(pass(), 0u);
    EXPECT_EQ(e.GetState(), state);
  }
  // A voice played once and about to end: the sleep wakes when it ends.
  sound->Play(CScriptEngine::kVoiceChannel, 0, 0);
  CAudioBuffer* row = sound->GetRowBuffer(CScriptEngine::kVoiceChannel,
                                          int(sound->GetCurrentRow(CScriptEngine::kVoiceChannel)));
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(row->SetCurrentPosition(row->GetSize() - 530));  // 6 ms at 88200 bytes a second
  enterAutoWait(CScriptEngine::kStateAutoVoiceWait, 0);
  uint32_t sleep = pass();
  EXPECT_GT(sleep, 0u);
  EXPECT_LE(sleep, 6u);
  // The voice ends: the next pass ends the wait.
  sound->StopChannel(CScriptEngine::kVoiceChannel, 0);
  pass();
  EXPECT_EQ(e.GetState(), CScriptEngine::kStateReady);

  // The button held since the wait began: only its release goes on.
  enterAutoWait(CScriptEngine::kStateAutoWait, 1);
  m_backend.SetKeyDown(VK_LBUTTON, true);
  g_input->Press(VK_LBUTTON);
  EXPECT_GT(pass(), 0u);
  EXPECT_EQ(e.GetState(), CScriptEngine::kStateAutoWait);
  // Without the voice or the held button a wait past its delay ends in the pass: no sleep
  // before it.
  m_backend.SetKeyDown(VK_LBUTTON, false);
  g_input->Release(VK_LBUTTON);
  enterAutoWait(CScriptEngine::kStateAutoWait, 0);
  EXPECT_EQ(pass(), 0u);
  EXPECT_EQ(e.GetState(), CScriptEngine::kStateReady);
  e.m_runEnabled = 1;
  g_mainWnd->m_display->SetMessageWindow(nullptr);
}

}  // namespace
