/*
 * Checks that sound can be used, then plays interface effects and voice files and passes volume
 * and mute settings on to the channels they concern. Both voice functions load into one shared
 * test channel and finish in the same helper, which reports a failed load or sets the volume and
 * starts playback. A muted effect counts as success, so callers see false only when something
 * could not be played.
 */
#include "ui/SystemSounds.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/ShiftJis.h"

namespace {

constexpr int32_t kVoiceTestChannel = 40;
constexpr int32_t kFirstSystemChannel = 35;
constexpr int32_t kMusicChannel = 33;
constexpr int32_t kVoiceChannel = 32;
constexpr int32_t kExtraEffectChannel = 39;

// Plays what LoadVoiceFile gave: 1 loaded, anything else is reported.
bool PlayLoadedVoice(const ScreenServices& s, int32_t result, int32_t level) {
  // Callers have already returned on -1, the missing file, so that case shows no message.
  if (result != 1) {
    s.window->ShowMessage(SjisText("効果音テスト用ファイルの読み込みに失敗しました。"));
    return false;
  }
  // The volume is set before Play so that the first samples already have it. Levels other than -1
  // are cut to 8 bits.
  s.sound->SetChannelVolume(kVoiceTestChannel,
                            level == -1 ? s.sound->GetVoiceLevel() : static_cast<uint8_t>(level));
  s.sound->Play(kVoiceTestChannel, false);
  return true;
}

}  // namespace

bool PlaySystemSound(CScreenSound& sound, const char* name, bool respectMute) {
  if (!sound.IsAvailable() || !name) return false;
  if (respectMute && sound.IsEffectMuted()) return true;
  sound.PlayResidentEffect(name);
  return true;
}

bool PlayVoiceFile(const ScreenServices& s, const char* name, bool respectMute, int32_t level) {
  if (!name || !s.sound->IsAvailable()) return false;
  if (respectMute && s.sound->IsEffectMuted()) return true;
  std::string file = name;
  // A dot anywhere in the name counts as an extension.
  if (!std::strchr(name, '.')) file += ".ogg";
  const int32_t result = s.sound->LoadVoiceFile(file.c_str(), kVoiceTestChannel);
  if (result == -1) return false;
  return PlayLoadedVoice(s, result, level);
}

bool PlayTestVoice(const ScreenServices& s, const char* baseName, bool respectMute, int32_t level) {
  if (!baseName || !s.sound->IsAvailable()) return false;
  if (respectMute && s.sound->IsEffectMuted()) return true;
  const int32_t n = s.sound->GetTestSoundCount();
  int32_t result = -1;
  if (n > 0) {
    const uint32_t count = static_cast<uint32_t>(n);
    // With 3 files and a clock of 10, start is 11 % 3 + 1 = 3, and the loop tries 1, 2, 3. Each
    // number comes up once, whatever the start.
    const uint32_t start = (s.sound->GetSystemTime() + 1) % count + 1;
    // Only -1 moves on to the next number; a file that is found but fails to load ends the search
    // and is reported.
    for (uint32_t j = 0; j < count && result == -1; ++j) {
      const std::string name = std::string(baseName) + std::to_string((start + j) % count + 1);
      result = s.sound->LoadVoiceFile(name.c_str(), kVoiceTestChannel);
    }
  }
  if (result == -1) result = s.sound->LoadVoiceFile(baseName, kVoiceTestChannel);
  if (result == -1) return false;
  return PlayLoadedVoice(s, result, level);
}

bool StopSystemChannel(CScreenSound& sound, int32_t i) {
  // Other values of i are ignored and still return true. An i of 5 releases channel 40, which
  // stops a voice test.
  if (i >= 0 && i <= 5) sound.ReleaseChannel(kFirstSystemChannel + i);
  return true;
}

bool SetEffectVolumeAll(CScreenSound& sound, uint8_t level) {
  // Effects use channels 0 to 31 and also channel 39, which lies outside that block.
  for (int32_t c = 0; c < 32; ++c) sound.SetChannelVolume(c, level);
  sound.SetChannelVolume(kExtraEffectChannel, level);
  return true;
}

bool SetMusicVolumeAll(CScreenSound& sound, uint8_t level) {
  sound.SetCdLevel(level);
  sound.SetChannelVolume(kMusicChannel, level);
  return true;
}

bool SetVoiceVolumeAll(CScreenSound& sound, uint8_t level) {
  sound.SetChannelVolume(kVoiceChannel, level);
  // This holds on the test channel only until the next voice file sets its own level.
  sound.SetChannelVolume(kVoiceTestChannel, level);
  return true;
}

bool SetEffectMuteAll(CScreenSound& sound, uint8_t mute) {
  sound.SetEffectMute(mute);
  return true;
}

bool SetMusicMuteAll(CScreenSound& sound, uint8_t mute) {
  sound.SetMusicMute(mute);
  sound.SetCdMute(mute);
  return true;
}

bool SetVoiceMuteAll(CScreenSound& sound, uint8_t mute) {
  sound.SetVoiceMute(mute);
  return true;
}

bool SetMenuAllowed(CScreenWindow& window, uint8_t allowed) {
  window.SetMenuAllowed(allowed);
  return true;
}
