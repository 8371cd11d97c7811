// Sound opcodes against a recording sound service: what each op asks of the sound manager, the
// CD player and the mixer, the engine's channel states and media kind, names that are refused,
// and the waits for voices and channels that the frame tick or a click ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/ScriptEngine.h"
#include "tests/support/ScriptFakes.h"
#include "tools/lib/QsxAssembler.h"

namespace {

struct Rig {
  CScriptTestHost host;
  CScriptEngine engine{&host};
  CRecordingScriptSound& sound = host.m_sound;

  // Runs `source` (a halt is appended) until the engine halts or waits in an instruction;
  // a later run starts the new START over, keeping the engine's state.
  void Run(const std::string& source) {
    std::string error;
    host.AddFile("START.qsx", BuildQsx(source + "\nhalt\n", &error));
    ASSERT_EQ(error, "");
    if (started)
      engine.Restart("START");
    else
      engine.OnIdleWait(host.m_time);
    started = true;
    host.m_log.Clear();
    Continue();
  }
  bool started = false;
  void Continue() {
    for (int i = 0; i < 1000 && !engine.IsStopped(); ++i) {
      if (engine.OnIdleWait(host.m_time)) engine.Step();
      if (engine.GetState() >= 0) break;
    }
  }
  // Waiting in an instruction (not halted at the appended halt).
  bool Waiting() const { return engine.GetState() >= 0 && engine.GetState() != 255; }
  std::string Calls() const { return host.m_log.Calls(); }
  size_t Messages() const { return host.m_messages.size(); }
};

TEST(SoundOps, LoadMusicModesSetTheChannelStateAndPlay) {
  struct Case {
    int mode;
    bool musicOn;
    uint8_t state;
    const char* calls;
  } cases[] = {
      {0, true, 2, "LoadMusic(BGM01.ogg) MixerSetLevel(1,180) SetChannelVolume(33,180) Play(33,1,0)"},
      {1, true, 1, "LoadMusic(BGM01.ogg)"},
      {2, true, 4, "LoadMusic(BGM01.ogg) MixerSetLevel(1,180) SetChannelVolume(33,180) Play(33,0,0)"},
      {3, true, 0, "LoadMusic(BGM01.ogg)"},
      {0, false, 2, "LoadMusic(BGM01.ogg)"},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.sound.m_musicOn = c.musicOn;
    rig.Run("LoadMusic name:\"BGM01.ogg\" u8:" + std::to_string(c.mode));
    EXPECT_EQ(rig.Calls(), c.calls) << c.mode;
    EXPECT_EQ(rig.engine.GetChannelState(33), c.state) << c.mode;
    EXPECT_EQ(rig.engine.GetMediaKind(), 2);
    EXPECT_EQ(rig.engine.m_bgmFileOpen, 1);
  }
  // A file that cannot be loaded, or a name that climbs out of the game folder: the message,
  // and the channel is idle.
  for (const char* name : {"NONE.ogg", "../../etc/passwd"}) {
    Rig rig;
    rig.sound.m_loadResult = false;
    rig.Run(std::string("LoadMusic name:\"") + name + "\" u8:0");
    ASSERT_EQ(rig.Messages(), 1u) << name;
    EXPECT_EQ(rig.host.m_messages[0].text, "音楽ファイルの読み込みに失敗しました。");
    EXPECT_EQ(rig.engine.GetChannelState(33), 0);
    EXPECT_EQ(rig.engine.m_bgmFileOpen, 0);
    EXPECT_EQ(rig.Calls().find("Play("), std::string::npos);
  }
}

TEST(SoundOps, MusicPlaysFadesAndStopsOnlyAsTheStreamsMedium) {
  Rig rig;
  rig.Run("LoadMusic name:\"BGM\" u8:1\nPlayMusic u8:0 v:1500");
  EXPECT_EQ(rig.Calls(),
            "LoadMusic(BGM) SetMusicMute(0) MixerSetLevel(1,180) SetChannelVolume(33,180) "
            "FadeInChannel(33,1500) Play(33,1,0)");
  // Op 114 fades (scaled by the effect speed); skipping, it stops at once; op 115 never fades.
  rig.host.m_settings[int(ScriptSetting::EffectSpeed)] = 50;
  rig.Run("FadeOutMusic v:1000");
  EXPECT_EQ(rig.Calls(), "FadeOutChannel(33,500)");
  EXPECT_EQ(rig.engine.m_bgmName, "");
  rig.engine.SetSkipping(1);
  rig.Run("FadeOutMusic v:1000\nStopMusic");
  EXPECT_EQ(rig.Calls(), "StopChannel(33,0) StopChannel(33,0)");
  // While the medium is the CD, the music ops leave the stream alone.
  rig.engine.SetSkipping(0);
  rig.Run("PlayCdTrack v:3 u8:1 v:0\nPlayMusic u8:0 v:0\nStopMusic");
  EXPECT_EQ(rig.engine.GetMediaKind(), 4);
  EXPECT_EQ(rig.Calls(),
            "StopChannel(33,0) CloseMusicFile() ReleaseChannel(33) MixerSetLevel(2,180) "
            "CdSetTrack(3,1) SetMusicMute(0) MixerSetCdMute(0) CdPlay()");
  // Without a sound manager only the bookkeeping changes.
  Rig none;
  none.sound.m_hasManager = false;
  none.Run("LoadMusic name:\"BGM\" u8:0\nFadeOutMusic v:100");
  EXPECT_EQ(none.Calls(), "");
  EXPECT_EQ(none.engine.GetChannelState(33), 2);
}

TEST(SoundOps, EffectChannelsWrapAndNamedEffectsPlay) {
  Rig rig;
  rig.Run("LoadEffectChannel name:\"SE01\" v:33\nLoadEffectChannel name:\"SE02\" v:-5\n"
          "PlayEffect name:\"RAIN\" v:1 v:300\nStopEffect name:\"\" v:0\nStopEffect name:\"RAIN\" v:50\n"
          "ReleaseEffectChannel v:1");
  EXPECT_EQ(rig.Calls(),
            "ReleaseChannel(1) LoadChannelFile(SE01,1) PlayEffect(RAIN,1,300) StopEffect(,0) "
            "StopEffect(RAIN,50) ReleaseChannel(1)");
  EXPECT_EQ(rig.engine.m_channelName[1], "SE01");
  EXPECT_EQ(rig.engine.GetChannelState(1), 0);
  // A file that does not load says so; one that is missing says nothing.
  rig.sound.m_channelLoadResult = 0;
  rig.Run("LoadEffectChannel name:\"BAD\" v:2");
  EXPECT_EQ(rig.Messages(), 1u);
  rig.sound.m_channelLoadResult = -1;
  rig.Run("LoadEffectChannel name:\"GONE\" v:2\nPlayEffect name:\"/etc/x\" v:0 v:0");
  EXPECT_EQ(rig.Messages(), 1u);
  EXPECT_EQ(rig.Calls(), "ReleaseChannel(2) LoadChannelFile(GONE,2)");
}

TEST(SoundOps, AVoiceWaitEndsWithTheVoiceOrAClick) {
  Rig rig;
  rig.Run("LoadVoice name:\"V001\"\nPlayVoice u8:0");
  EXPECT_EQ(rig.Calls(),
            "StopChannel(32,0) ReleaseChannel(32) LoadChannelFile(V001.ogg,32) StopChannel(32,0) "
            "SetChannelVolume(32,200) Play(32,0,0) ShowVoiceCursor()");
  EXPECT_EQ(rig.engine.m_voiceName, "V001.ogg");
  ASSERT_TRUE(rig.Waiting());
  EXPECT_EQ(rig.engine.GetChannelState(32), 4);
  // While the voice plays the tick leaves the wait; when it has ended the tick ends it.
  EXPECT_FALSE(rig.engine.TickSoundWaits());
  EXPECT_TRUE(rig.Waiting());
  rig.sound.m_playing.erase(32);
  EXPECT_TRUE(rig.engine.TickSoundWaits());
  EXPECT_EQ(rig.engine.GetState(), CScriptEngine::kStateReady);
  EXPECT_EQ(rig.engine.GetChannelState(32), 1);
  EXPECT_EQ(rig.engine.GetVoiceState(), 0);

  // A click ends it too, without stopping the voice.
  rig.Run("PlayVoice u8:0");
  ASSERT_TRUE(rig.Waiting());
  rig.host.m_log.Clear();
  EXPECT_TRUE(rig.engine.ClickEndsSoundWaits());
  EXPECT_EQ(rig.engine.GetState(), CScriptEngine::kStateReady);
  EXPECT_EQ(rig.Calls(), "");
  EXPECT_TRUE(rig.sound.IsPlaying(32));

  // Op 122 waits for a voice that plays, and not at all when none does.
  rig.Run("PlayVoice u8:1\nWaitVoice");
  ASSERT_TRUE(rig.Waiting());
  EXPECT_EQ(rig.engine.GetVoiceState(), 2);
  rig.sound.m_playing.clear();
  rig.engine.TickSoundWaits();
  rig.Continue();
  rig.Run("WaitVoice");
  EXPECT_FALSE(rig.Waiting());
}

TEST(SoundOps, NoVoicePlaysWhileSkippingOrWithCtrlHeld) {
  struct Case {
    const char* what;
    bool ctrl, skip, voiceOn, manager;
  } cases[] = {{"Ctrl held", true, false, true, true},
               {"skipping", false, true, true, true},
               {"voices off", false, false, false, true},
               {"no sound", false, false, true, false}};
  for (const Case& c : cases) {
    Rig rig;
    rig.sound.m_ctrlDown = c.ctrl;
    rig.sound.m_voiceOn = c.voiceOn;
    rig.sound.m_hasManager = c.manager;
    rig.engine.SetSkipping(c.skip ? 1 : 0);
    rig.Run("PlayVoice u8:0");
    EXPECT_FALSE(rig.Waiting()) << c.what;
    EXPECT_EQ(rig.Calls().find("Play(32"), std::string::npos) << c.what;
  }
  // The text stream's voices: ".ogg" added, nothing played while skipping, empty refused.
  Rig rig;
  EXPECT_TRUE(rig.engine.PlayVoice("V002"));
  EXPECT_NE(rig.Calls().find("PlayVoice(V002.ogg)"), std::string::npos);
  EXPECT_FALSE(rig.engine.PlayVoice(""));
  rig.engine.SetSkipping(1);
  rig.host.m_log.Clear();
  EXPECT_TRUE(rig.engine.PlayVoice("V003.wav"));
  EXPECT_EQ(rig.Calls().find("PlayVoice"), std::string::npos);
  // The same voice again counts as the same; another one does not.
  rig.engine.m_voiceName = "A.ogg";
  rig.engine.m_lastVoiceName = "B.ogg";
  EXPECT_FALSE(rig.engine.IsSameVoice());
  rig.engine.m_lastVoiceName = "";
  EXPECT_TRUE(rig.engine.IsSameVoice());
}

TEST(SoundOps, AnAwaitedEffectChannelEndsItsWaitWhenItStops) {
  Rig rig;
  rig.Run("PlayVoice u8:0");  // anything that leaves an instruction running
  rig.sound.m_playing.clear();
  rig.engine.SetVoiceState(0);
  rig.engine.SetChannelState(5, 4);
  rig.engine.SetAwaitedChannel(5);
  rig.sound.m_playing.insert(5);
  EXPECT_FALSE(rig.engine.TickSoundWaits());
  EXPECT_TRUE(rig.Waiting());
  // A click stops a channel that still plays and ends the wait.
  rig.host.m_log.Clear();
  EXPECT_TRUE(rig.engine.ClickEndsSoundWaits());
  EXPECT_EQ(rig.Calls(), "StopChannel(5,0)");
  EXPECT_EQ(rig.engine.GetAwaitedChannel(), -1);
  EXPECT_EQ(rig.engine.GetState(), CScriptEngine::kStateReady);
  // The tick: a channel played once and awaited (state 4) that has ended becomes idle.
  rig.engine.SetChannelState(6, 4);
  rig.engine.SetChannelState(33, 2);
  rig.host.m_log.Clear();
  EXPECT_TRUE(rig.engine.TickSoundWaits());
  EXPECT_EQ(rig.engine.GetChannelState(5), 0);  // the clicked channel is cleaned up too
  EXPECT_EQ(rig.engine.GetChannelState(6), 0);
  EXPECT_EQ(rig.engine.GetChannelState(33), 0);  // the music has stopped
  EXPECT_EQ(rig.Calls(), "StopChannel(5,0) StopChannel(6,0)");
}

TEST(SoundOps, PositionsGoToVariablesOrFlags) {
  Rig rig;
  rig.sound.m_playing = {5, 32, 33};
  rig.sound.m_positions = {{5, 1234}, {32, 0}, {33, 0}};
  rig.sound.m_cdPlaying = true;
  rig.sound.m_cdPosition = 777;
  rig.Run("AllocVars u16:10\nAllocFlags u16:10\nLoadMusic name:\"M\" u8:1\n"
          "GetChannelPosition v:5 u8:1 u16:2\nGetVoicePosition u8:1 u16:3\n"
          "GetVoicePosition u8:0 u16:4\nGetMusicPosition u8:1 u16:5\nGetChannelPosition v:6 u8:1 u16:6\n"
          "PlayCdTrack v:2 u8:0 v:0\nGetMusicPosition u8:1 u16:7");
  EXPECT_EQ(rig.engine.GetVars()->Get(2), 1234);
  EXPECT_EQ(rig.engine.GetVars()->Get(3), 1);  // a voice that has just started reports 1
  EXPECT_TRUE(rig.engine.GetFlags()->GetBit(4));
  EXPECT_EQ(rig.engine.GetVars()->Get(5), 0);  // the stream keeps no position
  EXPECT_EQ(rig.engine.GetVars()->Get(6), 0);
  EXPECT_EQ(rig.engine.GetVars()->Get(7), 777);  // the CD's time since its track started
}

TEST(SoundOps, MasterVolumesClampAndReapplyTheirLevels) {
  Rig rig;
  rig.Run("SetMasterVolume u8:0 v:150\nSetMasterVolume u8:1 v:-5\nSetMasterVolume u8:7 v:50");
  EXPECT_EQ(rig.Calls(), "SetMasterPercent(0,100) SetChannelVolume(32,200) SetMasterPercent(1,0)");
  rig.Run("SetMasterVolume u8:2 v:40");
  EXPECT_EQ(rig.host.m_log.Count("SetChannelVolume(31,160)"), 1);
  EXPECT_EQ(rig.host.m_log.m_calls.size(), 33u);
  rig.Run("LoadMusic name:\"M\" u8:1");
  rig.Run("SetMasterVolume u8:1 v:60");
  EXPECT_EQ(rig.Calls(), "SetMasterPercent(1,60) MixerSetLevel(1,180) SetChannelVolume(33,180)");
}

TEST(SoundOps, ARateChangeReopensTheOutputAndReloadsTheSounds) {
  Rig rig;
  rig.Run("SetSampleRate v:1\nSetSampleRate v:2");
  EXPECT_EQ(rig.Calls(), "");  // already 44100; code 2 means nothing
  rig.Run("LoadEffectChannel name:\"SE\" v:4\nLoadMusic name:\"M\" u8:0");
  rig.engine.SetChannelState(4, 2);
  rig.Run("SetSampleRate v:0");
  EXPECT_EQ(rig.Calls(),
            "RestartOutput(22050) ReleaseChannel(4) LoadChannelFile(SE,4) SetChannelVolume(4,160) "
            "Play(4,1,0) LoadMusic(M) MixerSetLevel(1,180) SetChannelVolume(33,180) Play(33,1,0) "
            "CloseMusicFile()");
  EXPECT_EQ(rig.engine.m_bgmFileOpen, 0);
  EXPECT_FALSE(rig.Waiting());
}

TEST(SoundOps, MediaFollowsTheTransitionsWithMusic) {
  Rig rig;
  rig.Run("LoadMusic name:\"M\" u8:1");
  rig.sound.m_playing.clear();
  // Op 94: the music starts with a fade-in of the transition's duration, then the transition.
  rig.Run("TransitionWithMusic u8:2 v:1 v:0 v:0 v:800 v:600 v:700 v:0 v:0 v:0 v:0");
  EXPECT_EQ(rig.Calls(),
            "MixerSetLevel(1,180) SetChannelVolume(33,180) FadeInChannel(33,700) Play(33,1,0) "
            "TransitionWithMedia(1,0,0,800,600,0,0,700,0,0,0,0,0,1,1,0)");
  // Op 95: the music fades out over it.
  rig.Run("TransitionStopMusic u8:2 v:1 v:0 v:0 v:800 v:600 v:500 v:0 v:0");
  EXPECT_EQ(rig.Calls(), "FadeOutChannel(33,500) "
                         "TransitionWithMedia(1,0,0,800,600,0,0,500,0,0,0,0,0,0,0,0) CdStopAndClose()");
  // Op 85 with its flag while skipping: the music stops as by op 115 and the CD at once.
  rig.engine.SetSkipping(1);
  rig.Run("FadeScreen v:300 u8:0 u8:0 u8:0 u8:1");
  EXPECT_NE(rig.Calls().find("StopChannel(33,0) CdStopAndClose()"), std::string::npos);
  EXPECT_EQ(rig.engine.m_bgmName, "");
}

TEST(SoundOps, PlayAviOpensThePathInTheDataFolderAndWaitsWhileItPlays) {
  struct Case {
    const char* name;
    bool hasPlayer, openable, plays, musicOn;
    const char* calls;
    bool waits;
    std::vector<std::string> messages;
  } cases[] = {
      {"OP", true, true, true, true,
       "SetVideoRect(10,20,320,240) OpenAvi(./data/OP.AVI) SetAviVolume(180) PlayAvi()", true, {}},
      // A name with an extension is played as it is; music off plays the movie silent.
      {"OP.MPG", true, true, true, false,
       "SetVideoRect(10,20,320,240) OpenAvi(./data/OP.MPG) SetAviVolume(0) PlayAvi()", true, {}},
      {"BAD", true, false, true, true, "SetVideoRect(10,20,320,240) OpenAvi(./data/BAD.AVI)", false,
       {"ムービーの初期化に失敗しました。", "./data/BAD.AVI の再生に失敗しました。"}},
      {"OP", true, true, false, true,
       "SetVideoRect(10,20,320,240) OpenAvi(./data/OP.AVI) SetAviVolume(180) PlayAvi()", false,
       {"./data/OP.AVI の再生に失敗しました。"}},
      // A name that climbs out of the game folder is never opened (its dot counts as an
      // extension, so nothing is appended).
      {"../OP", true, true, true, true, "SetVideoRect(10,20,320,240)", false,
       {"ムービーの初期化に失敗しました。", "./data/../OP の再生に失敗しました。"}},
      {"OP", false, true, true, true, "", false, {"./data/OP.AVI の再生に失敗しました。"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.host.m_aviMovie.m_hasPlayer = c.hasPlayer;
    rig.host.m_aviMovie.m_plays = c.plays;
    if (c.openable) rig.host.m_aviMovie.m_openable = {"./data/OP.AVI", "./data/OP.MPG", "./data/../OP"};
    rig.sound.m_musicOn = c.musicOn;
    rig.Run(std::string("PlayAvi v:10 v:20 v:320 v:240 name:\"") + c.name + "\"");
    EXPECT_EQ(rig.Calls(), c.calls);
    EXPECT_EQ(rig.Waiting(), c.waits);
    if (c.waits) {
      EXPECT_EQ(rig.engine.GetState(), 243);
    }
    ASSERT_EQ(rig.Messages(), c.messages.size());
    for (size_t i = 0; i < c.messages.size(); ++i) {
      EXPECT_EQ(rig.host.m_messages[i].text, c.messages[i]);
      EXPECT_EQ(rig.host.m_messages[i].flags, 0u);
    }
  }
}

}  // namespace
