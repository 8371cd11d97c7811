// Sound family: music, effect channels, named effects, voices, CD audio, master volumes and the
// output rate, with the engine's per-channel bookkeeping that the frame tick and the player's
// clicks use to end sound waits. Everything reaches the sound through CScriptSound.
#include <algorithm>

#include "files/FileSource.h"
#include "platform/FilePath.h"
#include "platform/ShiftJis.h"
#include "script/ScriptEngine.h"

namespace {

// The music channel lies beyond the effect channels 0-31, so loops over the effects leave it
// alone.
constexpr int kMusicChannel = 33;
// Values of m_mediaKind, which says whether music or CD audio is current. The stop, resume, volume
// and position code checks it before touching either one.
constexpr uint8_t kMediaMusic = 2;
constexpr uint8_t kMediaCd = 4;

const char* MusicLoadFailed() { return SjisText("音楽ファイルの読み込みに失敗しました。"); }
const char* EffectLoadFailed() { return SjisText("効果音ファイルの読み込みに失敗しました。"); }

// A name from a script that is absolute or climbs out of the game folder counts as missing.
bool Usable(const std::string& name) { return !name.empty() && !IsRefusedGameName(name); }

std::string WithDefaultExtension(std::string name, const char* ext) {
  AppendDefaultExtension(name, ext);
  return name;
}

// c modulo 32 with the sign of c: -32 gives 0, -1 gives -31.
int EffectChannelOf(int32_t c) { return static_cast<int>(c % 32); }

}  // namespace

bool CScriptEngine::IsSkippingVoices() const { return IsSkipping(false) || GetModeBits() == 3; }

// The channel is stopped without being released, so a voice loaded by CmdLoadVoice is still there
// when CmdPlayVoice calls this and then plays it.
void CScriptEngine::StopScriptVoice() {
  m_host->GetSound().StopChannel(kVoiceChannel, false);
  m_voiceState = 0;
  SetChannelState(kVoiceChannel, 0);
}

// Opens the file named by m_bgmName, which the caller must have set, after checking that a sound
// manager exists. True means the file was prepared, not that it is heard: with music switched off
// it stays open for a later CmdPlayMusic. A failure shows a message and clears the channel state,
// so ReloadSounds will not try it again.
bool CScriptEngine::LoadMusicChannel(bool play, bool loop) {
  CScriptSound& s = m_host->GetSound();
  if (!Usable(m_bgmName) || !s.LoadMusic(m_bgmName)) {
    m_host->ShowMessage(MusicLoadFailed(), 0);
    SetChannelState(kMusicChannel, 0);
    return false;
  }
  m_bgmFileOpen = 1;
  if (play && s.IsMusicEnabled()) {
    uint8_t level = s.GetLevel(ScriptSoundClass::Music);
    s.MixerSetLevel(1, level);
    s.SetChannelVolume(kMusicChannel, level);
    s.Play(kMusicChannel, loop, false);
  }
  return true;
}

uint32_t CScriptEngine::CmdLoadMusic(int) {
  std::string name = ReadName();
  uint8_t mode = ReadU8();
  CScriptSound& s = m_host->GetSound();
  m_bgmName = name;
  // The state records how the music was asked for: mode 0 (looped) gives 2, mode 1 (load only)
  // gives 1, mode 2 (once) gives 4, and others give 0. ReloadSounds turns it back into the play
  // and loop arguments.
  SetChannelState(kMusicChannel, mode == 0 ? 2 : mode == 1 ? 1 : mode == 2 ? 4 : 0);
  // This test needs the old media kind, so it comes before m_mediaKind changes.
  if (m_mediaKind == kMediaCd && s.CdIsPlaying()) s.CdStopAndClose();
  m_mediaKind = kMediaMusic;
  m_bgmFileOpen = 0;
  if (s.HasSoundManager()) LoadMusicChannel(mode == 0 || mode == 2, mode == 0);
  return SkipInstruction();
}

// Plays the file that is already open and does nothing without one. Mode 0 loops; any other mode
// plays once.
uint32_t CScriptEngine::CmdPlayMusic(int) {
  uint8_t mode = ReadU8();
  int32_t fade = ReadValue();
  CScriptSound& s = m_host->GetSound();
  if (m_mediaKind == kMediaMusic && s.HasSoundManager()) {
    // When music is switched off the channel is muted but still played, unlike in
    // LoadMusicChannel, which does not start it.
    s.SetMusicMute(!s.IsMusicEnabled());
    if (m_bgmFileOpen) {
      uint8_t level = s.GetLevel(ScriptSoundClass::Music);
      s.MixerSetLevel(1, level);
      s.SetChannelVolume(kMusicChannel, level);
      if (fade > 0) s.FadeInChannel(kMusicChannel, uint32_t(fade));
      s.Play(kMusicChannel, mode == 0, false);
    }
  }
  return SkipInstruction();
}

// The name is forgotten even when CD audio is current. A scaled duration below 1 stops the music
// at once. m_bgmFileOpen is kept, so CmdPlayMusic can still start the file again.
uint32_t CScriptEngine::CmdFadeOutMusic(int) {
  int32_t fade = ScaleDuration(ReadValue());
  m_bgmName.clear();
  CScriptSound& s = m_host->GetSound();
  if (m_mediaKind == kMediaMusic && s.HasSoundManager()) {
    if (fade < 1)
      s.StopChannel(kMusicChannel, false);
    else
      s.FadeOutChannel(kMusicChannel, uint32_t(fade));
  }
  return SkipInstruction();
}

void CScriptEngine::StopMusicNow() {
  m_bgmName.clear();
  CScriptSound& s = m_host->GetSound();
  if (m_mediaKind == kMediaMusic && s.HasSoundManager()) s.StopChannel(kMusicChannel, false);
}

uint32_t CScriptEngine::CmdStopMusic(int) {
  StopMusicNow();
  return SkipInstruction();
}

// Channel 35 becomes 3 and -32 becomes 0, while -1 stays negative and the instruction is passed
// over.
uint32_t CScriptEngine::CmdLoadEffectChannel(int) {
  std::string name = ReadName();
  int channel = EffectChannelOf(ReadValue());
  if (channel < 0) return SkipInstruction();
  CScriptSound& s = m_host->GetSound();
  // Name and state are kept even without a sound manager or after a failed load; ReloadSounds
  // works from them.
  m_channelName[channel] = name;
  SetChannelState(channel, 1);
  // The old sound is released before the new one is loaded. The message is shown only for a file
  // that opened but did not load (0); one that could not be opened (-1) passes silently.
  if (s.HasSoundManager()) {
    s.ReleaseChannel(channel);
    // The effect is only loaded; the frame-movie player plays it.
    if (Usable(name) && s.LoadChannelFile(name, channel) == 0)
      m_host->ShowMessage(EffectLoadFailed(), 0);
  }
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdPlayEffect(int) {
  std::string name = ReadName();
  int32_t loop = ReadValue();
  int32_t fade = ReadValue();
  if (Usable(name)) m_host->GetSound().PlayEffect(name, loop != 0, uint32_t(std::max(fade, 0)));
  return SkipInstruction();
}

// State 0 also takes the channel out of ReloadSounds, although its name is kept.
uint32_t CScriptEngine::CmdReleaseEffectChannel(int) {
  int channel = EffectChannelOf(ReadValue());
  if (channel >= 0) {
    m_host->GetSound().ReleaseChannel(channel);
    SetChannelState(channel, 0);
  }
  return SkipInstruction();
}

// Plays the voice CmdLoadVoice put into the channel. Mode 1 lets the script go on at once; any
// other mode leaves the instruction open until TickSoundWaits or ClickEndsSoundWaits ends it.
uint32_t CScriptEngine::CmdPlayVoice(int) {
  uint8_t mode = ReadU8();
  CScriptSound& s = m_host->GetSound();
  // Comes before the checks, so an earlier voice stops even when the new one is not played.
  StopScriptVoice();
  // If any of these fails, the instruction is skipped rather than left waiting for a voice that
  // never starts.
  if (s.IsVoiceEnabled() && !IsSkippingVoices() && !s.IsCtrlDown() && s.HasSoundManager()) {
    s.SetChannelVolume(kVoiceChannel, s.GetLevel(ScriptSoundClass::Voice));
    s.Play(kVoiceChannel, false, false);
    s.ShowVoiceCursor();
    // m_voiceState 1 means a voice is playing and nothing waits for it; 2 means an instruction is
    // waiting for its end.
    if (mode == 1) {
      m_voiceState = 1;
      SetChannelState(kVoiceChannel, 2);
      return SkipInstruction();
    }
    // The frame tick or a click ends the instruction with the voice.
    m_voiceState = 2;
    SetChannelState(kVoiceChannel, 4);
    return 1;
  }
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdLoadVoice(int) {
  std::string name = WithDefaultExtension(ReadName(), ".ogg");
  CScriptSound& s = m_host->GetSound();
  StopScriptVoice();
  s.ReleaseChannel(kVoiceChannel);
  // Cleared before the attempt, so after this opcode a name is set only if the voice really
  // loaded.
  m_voiceName.clear();
  if (s.GetAcmState() != 2 && s.HasSoundManager() && s.HasVoiceData() && Usable(name) &&
      s.LoadChannelFile(name, kVoiceChannel) == 1)
    m_voiceName = name;
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdStopVoice(int) {
  int32_t fade = ReadValue();
  CScriptSound& s = m_host->GetSound();
  if (s.HasSoundManager()) {
    // A fade leaves m_voiceState alone: a waiting instruction ends when TickSoundWaits finds the
    // channel silent. A stop at once resets the state here and frees the buffer, so the name goes
    // too.
    if (fade > 0) {
      s.FadeOutChannel(kVoiceChannel, uint32_t(fade));
    } else {
      s.StopChannel(kVoiceChannel, true);
      m_voiceState = 0;
      m_voiceName.clear();
    }
  }
  return SkipInstruction();
}

// Turns a voice that plays alongside the script (1) into one that is waited for (2). With state 0
// there would be nothing to end the wait, so the instruction is skipped.
uint32_t CScriptEngine::CmdWaitVoice(int) {
  if (m_voiceState == 0) return SkipInstruction();
  m_voiceState = 2;
  return 1;
}

uint32_t CScriptEngine::CmdStopEffect(int) {
  std::string name = ReadName();
  int32_t fade = ReadValue();
  CScriptSound& s = m_host->GetSound();
  // Unlike CmdPlayEffect, this passes an empty name on, since that is the request to stop every
  // effect. A negative fade counts as 0.
  if (s.HasSoundManager()) s.StopEffect(name, uint32_t(std::max(fade, 0)));
  return SkipInstruction();
}

// A non-zero kind stores the position itself in a variable; kind 0 stores only whether it is
// non-zero in a flag. Position 1500 therefore gives variable 1500 or flag 1.
void CScriptEngine::StorePosition(uint8_t kind, uint16_t index, uint32_t position) {
  if (kind != 0)
    m_vars->Set(index, int32_t(position));
  else
    m_flags->SetBit(index, position != 0 ? 1 : 0);
}

// Asks only the current medium, and stores 0 when that one is silent.
uint32_t CScriptEngine::CmdGetMusicPosition(int) {
  uint8_t kind = ReadU8();
  uint16_t index = ReadU16();
  CScriptSound& s = m_host->GetSound();
  uint32_t p = 0;
  if (m_mediaKind == kMediaMusic && s.IsPlaying(kMusicChannel))
    p = s.GetPlayPosition(kMusicChannel);
  else if (m_mediaKind == kMediaCd && s.CdIsPlaying())
    p = s.CdGetPosition();
  StorePosition(kind, index, p);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdGetChannelPosition(int) {
  // The number is used as read, without the modulo 32 of the effect opcodes, so 32 asks about the
  // voice and 33 about the music.
  int32_t channel = ReadValue();
  uint8_t kind = ReadU8();
  uint16_t index = ReadU16();
  CScriptSound& s = m_host->GetSound();
  uint32_t p = s.IsPlaying(channel) ? s.GetPlayPosition(channel) : 0;
  StorePosition(kind, index, p);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdGetVoicePosition(int) {
  uint8_t kind = ReadU8();
  uint16_t index = ReadU16();
  CScriptSound& s = m_host->GetSound();
  // A voice that has just started reports 1, so "playing" always reads as non-zero.
  uint32_t p = s.IsPlaying(kVoiceChannel) ? std::max<uint32_t>(s.GetPlayPosition(kVoiceChannel), 1) : 0;
  StorePosition(kind, index, p);
  return SkipInstruction();
}

// Keeps the name for IsSameVoice, which compares it with the voice loaded later.
uint32_t CScriptEngine::CmdRememberVoice(int) {
  m_lastVoiceName = m_voiceName;
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdSetCdOptions(int) {
  int32_t a = ReadValue();
  int32_t b = ReadValue();
  CScriptSound& s = m_host->GetSound();
  if (s.HasCd()) s.CdSetOptions(uint32_t(a), uint32_t(b));
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdPlayCdTrack(int) {
  int32_t track = ReadValue();
  uint8_t loop = ReadU8();
  int32_t fade = ReadValue();
  CScriptSound& s = m_host->GetSound();
  // The music channel is stopped, its file closed and its buffer released while m_mediaKind still
  // names music; after the switch below this test would fail.
  if (m_mediaKind == kMediaMusic && s.HasSoundManager()) {
    s.StopChannel(kMusicChannel, false);
    if (m_bgmFileOpen) {
      s.CloseMusicFile();
      m_bgmFileOpen = 0;
    }
    s.ReleaseChannel(kMusicChannel);
  }
  // Set even without a CD player, so the music opcodes treat CD audio as current from here on.
  m_mediaKind = kMediaCd;
  if (s.HasCd()) {
    s.MixerSetLevel(2, s.GetLevel(ScriptSoundClass::Music));
    s.CdSetTrack(track, loop != 0);
    if (s.HasSoundManager()) s.SetMusicMute(!s.IsMusicEnabled());
    s.MixerSetCdMute(!s.IsMusicEnabled());
    // The line is set to 0 after the fade is requested and before CdPlay, so the track starts from
    // silence.
    if (fade > 0) {
      s.CdFadeIn(uint32_t(fade));
      s.MixerSetLevel(2, 0);
    }
    s.CdPlay();
  }
  return SkipInstruction();
}

void CScriptEngine::StopCd(int32_t fade) {
  CScriptSound& s = m_host->GetSound();
  if (!s.HasCd()) return;
  if (fade == 0)
    s.CdStopAndClose();
  else
    s.CdFadeOut(uint32_t(fade));
}

uint32_t CScriptEngine::CmdStopCd(int) {
  StopCd(ReadValue());
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdSetMasterVolume(int) {
  uint8_t kind = ReadU8();
  // Out-of-range values are clamped: 150 becomes 100 and -5 becomes 0.
  uint32_t p = uint32_t(std::clamp(ReadValue(), 0, 100));
  CScriptSound& s = m_host->GetSound();
  bool manager = s.HasSoundManager();
  switch (kind) {
    case 0:
      s.SetMasterPercent(ScriptSoundClass::Voice, p);
      if (manager) s.SetChannelVolume(kVoiceChannel, s.GetLevel(ScriptSoundClass::Voice));
      break;
    case 1: {
      s.SetMasterPercent(ScriptSoundClass::Music, p);
      uint8_t level = s.GetLevel(ScriptSoundClass::Music);
      if (m_mediaKind == kMediaCd) {
        s.MixerSetLevel(2, level);
      } else if (m_mediaKind == kMediaMusic && manager) {
        s.MixerSetLevel(1, level);
        s.SetChannelVolume(kMusicChannel, level);
      }
      break;
    }
    case 2:
      s.SetMasterPercent(ScriptSoundClass::Effect, p);
      if (manager)
        for (int c = 0; c < 32; ++c) s.SetChannelVolume(c, s.GetLevel(ScriptSoundClass::Effect));
      break;
    default:
      break;
  }
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdSetSampleRate(int) {
  int32_t code = ReadValue();
  // Code 0 means 22050 and 1 means 44100. Any other code, or the rate already in use, leaves the
  // output running, because a restart makes every sound load again.
  uint32_t rate = code == 0 ? 22050 : code == 1 ? 44100 : 0;
  CScriptSound& s = m_host->GetSound();
  if (rate == 0 || !s.HasSoundManager() || s.GetSampleRate() == rate) return SkipInstruction();
  s.RestartOutput(rate);
  ReloadSounds();
  if (m_bgmFileOpen) {
    m_bgmFileOpen = 0;
    s.CloseMusicFile();
  }
  return 1;  // ReloadSounds ended the instruction
}

// Rebuilds the channels after the output restarts, from the names and states kept by the load
// opcodes. An effect channel with state 0 is passed over, state 2 is loaded and looped, and other
// states are only loaded.
void CScriptEngine::ReloadSounds() {
  CScriptSound& s = m_host->GetSound();
  for (int c = 0; c < 32 && s.HasSoundManager(); ++c) {
    if (GetChannelState(c) == 0) continue;
    s.ReleaseChannel(c);
    // Here anything but a full load is reported, including a refused name or a file that cannot be
    // opened.
    int loaded = Usable(m_channelName[c]) ? s.LoadChannelFile(m_channelName[c], c) : -1;
    if (loaded != 1) {
      m_host->ShowMessage(EffectLoadFailed(), 0);
      EndInstruction();
      continue;
    }
    if (GetChannelState(c) == 2) {
      s.SetChannelVolume(c, s.GetLevel(ScriptSoundClass::Effect));
      s.Play(c, true, false);
    }
  }
  // State 2 loops, 4 plays once and 1 only opens the file. m_bgmFileOpen is cleared first, so it
  // is set again only if the load succeeds.
  uint8_t music = GetChannelState(kMusicChannel);
  if (music != 0) {
    m_mediaKind = kMediaMusic;
    m_bgmFileOpen = 0;
    if (s.HasSoundManager()) LoadMusicChannel(music == 2 || music == 4, music == 2);
  }
  EndInstruction();
}

uint32_t CScriptEngine::CmdRestoreSound(int) {
  int32_t fade = ReadValue();
  m_host->GetSound().RestoreGameSound(fade);
  return SkipInstruction();
}

// Returns false only for an empty name, which leaves the current voice alone; true does not mean
// that something plays. m_voiceState stays 0 afterwards, so TickSoundWaits does not treat this
// voice as a script wait.
bool CScriptEngine::PlayVoice(const std::string& voiceName) {
  if (voiceName.empty()) return false;
  std::string name = WithDefaultExtension(voiceName, ".ogg");
  CScriptSound& s = m_host->GetSound();
  StopScriptVoice();
  s.ReleaseChannel(kVoiceChannel);
  m_voiceName.clear();
  // The name stays empty when voices are off or being skipped, so IsSameVoice then answers true.
  if (!s.IsVoiceEnabled() || IsSkippingVoices()) return true;
  if (Usable(name)) s.PlayVoice(name);
  m_voiceName = name;
  return true;
}

bool CScriptEngine::IsSameVoice() const {
  return m_voiceName.empty() || m_lastVoiceName.empty() || m_voiceName == m_lastVoiceName;
}

// Starts the current medium again, music from the file still open or the CD from `track`. Nothing
// happens while music is switched off.
void CScriptEngine::ResumeMedia(int32_t fade, bool loop, int32_t track) {
  CScriptSound& s = m_host->GetSound();
  if (!s.IsMusicEnabled()) return;
  uint8_t level = s.GetLevel(ScriptSoundClass::Music);
  if (m_mediaKind == kMediaMusic) {
    if (!s.HasSoundManager() || !m_bgmFileOpen) return;
    if (s.IsAnyPlaying()) s.StopChannel(kMusicChannel, false);
    s.MixerSetLevel(1, level);
    s.SetChannelVolume(kMusicChannel, level);
    if (fade > 0) s.FadeInChannel(kMusicChannel, uint32_t(fade));
    s.Play(kMusicChannel, loop, false);
  } else if (m_mediaKind == kMediaCd && s.HasCd()) {
    s.MixerSetLevel(2, level);
    s.CdSetTrack(track, loop);
    if (fade > 0) {
      s.CdFadeIn(uint32_t(fade));
      s.MixerSetLevel(2, 0);
    }
    s.CdPlay();
  }
}

// Leaves m_mediaKind, m_bgmName and m_bgmFileOpen as they are, so ResumeMedia can start the same
// medium again.
void CScriptEngine::StopMedia(int32_t fade) {
  CScriptSound& s = m_host->GetSound();
  if (m_mediaKind == kMediaCd && s.HasCd()) {
    StopCd(fade);
  } else if (m_mediaKind == kMediaMusic && s.HasSoundManager()) {
    if (fade <= 0)
      s.StopChannel(kMusicChannel, false);
    else
      s.FadeOutChannel(kMusicChannel, uint32_t(fade));
  }
}

// Ends the waits whose sound has gone silent. True means that the voice or a channel in state 4
// finished; the end of m_awaitedChannel alone ends its instruction but does not change the result.
bool CScriptEngine::TickSoundWaits() {
  CScriptSound& s = m_host->GetSound();
  // With state 0, ReloadSounds does not start a finished track again.
  if (!s.IsPlaying(kMusicChannel)) SetChannelState(kMusicChannel, 0);
  bool ended = false;
  for (int c = 0; c < 32; ++c) {
    if (s.IsPlaying(c)) continue;
    if (GetChannelState(c) == 4) {
      ended = true;
      SetChannelState(c, 0);
      s.StopChannel(c, false);
    }
    // Reset to -1 so that the next tick does not end another instruction for the same silent
    // channel.
    if (c == m_awaitedChannel) {
      m_awaitedChannel = -1;
      EndInstruction();
    }
  }
  // State 1 marks the voice as loaded but no longer playing. Only a voice that was waited for (2)
  // ends an instruction; for one playing alongside (1) the script has already moved on.
  if (m_voiceState != 0 && !s.IsPlaying(kVoiceChannel)) {
    SetChannelState(kVoiceChannel, 1);
    if (m_voiceState == 2) EndInstruction();
    m_voiceState = 0;
    return true;
  }
  return ended;
}

// Lets a click cut waits short and returns true if it ended something. For the voice only the wait
// ends and the sound is not stopped here, while an awaited effect channel is stopped as well.
bool CScriptEngine::ClickEndsSoundWaits() {
  CScriptSound& s = m_host->GetSound();
  bool applied = false;
  if (IsSameVoice() && s.IsPlaying(kVoiceChannel)) {
    SetChannelState(kVoiceChannel, 1);
    if (m_voiceState == 2) EndInstruction();
    m_voiceState = 0;
    applied = true;
  }
  // The test for -1 comes first because it means no channel is awaited and is not a number to ask
  // IsPlaying about.
  if (m_awaitedChannel != -1 && s.IsPlaying(m_awaitedChannel)) {
    s.StopChannel(m_awaitedChannel, false);
    m_awaitedChannel = -1;
    EndInstruction();
    applied = true;
  }
  return applied;
}
