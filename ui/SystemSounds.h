// The interface sounds and sound settings that every screen and the message window's button
// bar share: the decide / cancel / hover sounds, voice replay and the voice test on channel 40,
// the system channels 35-40, volumes and mutes for whole channel classes, the menu permission.
#pragma once

#include <cstdint>

#include "ui/ScreenServices.h"

// Names of the interface sounds.
inline constexpr const char* kSoundDecide = "TITLE01";
inline constexpr const char* kSoundCancel = "TITLE02";
inline constexpr const char* kSoundHover = "TITLE03";

// A resident effect by name. False without sound or name; silent (but true) when respectMute
// is set and sound effects are muted.
bool PlaySystemSound(CScreenSound& sound, const char* name, bool respectMute);
// A voice file of the voice archive (".ogg" added to a name without a dot) played once on
// channel 40 at the level (-1: the voice level of the settings). False without sound or name,
// when the archive has no such file, or when it cannot be loaded (the player is told).
bool PlayVoiceFile(const ScreenServices& services, const char* name, bool respectMute, int32_t level);
// The voice test: the first of "<base>1".."<base>N" (N the test sound count, starting at a
// number picked by the system clock, then cyclically) that the archive holds, else the base
// name itself; played as PlayVoiceFile plays.
bool PlayTestVoice(const ScreenServices& services, const char* baseName, bool respectMute, int32_t level);
// Releases system channel 35 + i (i 0-5).
bool StopSystemChannel(CScreenSound& sound, int32_t i);
bool SetEffectVolumeAll(CScreenSound& sound, uint8_t level);
bool SetMusicVolumeAll(CScreenSound& sound, uint8_t level);
bool SetVoiceVolumeAll(CScreenSound& sound, uint8_t level);
bool SetEffectMuteAll(CScreenSound& sound, uint8_t mute);
bool SetMusicMuteAll(CScreenSound& sound, uint8_t mute);
bool SetVoiceMuteAll(CScreenSound& sound, uint8_t mute);
bool SetMenuAllowed(CScreenWindow& window, uint8_t allowed);
