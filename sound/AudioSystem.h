// The sound front object of the main window: opens the sound manager, reports whether sound and
// IMA ADPCM conversion are usable, and loads whole sound files (Ogg Vorbis, PCM WAVE, compressed
// WAVE converted to PCM) into a channel's static rows.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/File.h"
#include "sound/SoundManager.h"
#include "sound/WaveParser.h"

// Low four bits of CAudioSystem::Init's result.
inline constexpr uint8_t kAudioStateOk = 0;
inline constexpr uint8_t kAudioStateNoAdpcm = 1;
inline constexpr uint8_t kAudioStateNoSound = 2;

class CAudioSystem {
 public:
  // `files` is where the sound players read; `playerThreads` false leaves the players' work to
  // CSoundManager::StepPlayers (tests).
  explicit CAudioSystem(CSoundHost* host, CSoundFiles* files = nullptr, bool playerThreads = true);
  virtual ~CAudioSystem();
  CAudioSystem(const CAudioSystem&) = delete;
  CAudioSystem& operator=(const CAudioSystem&) = delete;

  // Opens the sound manager at 44100 Hz and looks for the IMA ADPCM codec. Returns the
  // manager's result x 16 + the state (kAudioState...). `error` (when given) gets the codec
  // look-up's error code, or 0.
  uint8_t Init(uint32_t* error);
  // 2 without sound, else 0 when IMA ADPCM is usable, 1 when not.
  uint8_t GetAcmState() const;
  // Loads the `size` bytes of a sound file into the static rows of `channel` (0-40). 1 on
  // success, 0 on failure; a WAVE file that was read releases the channel either way.
  int32_t LoadSound(const uint8_t* data, uint32_t size, int32_t channel);
  // The same for `size` bytes read from the file's current position (no more than the file
  // holds from there).
  int32_t LoadSound(CFile* file, uint32_t size, int32_t channel);

  CSoundManager* GetSoundManager() const { return m_soundManager; }

  // Parses the file image being loaded into `info`.
  bool ReadWaveInfo(WaveInfo* info);
  // Converts the file image into PCM: on success m_convertedImage holds the data and `info`'s
  // format the PCM format.
  bool ConvertToPcm(WaveInfo* info);

 private:
  int32_t LoadOggSound(CSoundManager* manager, int32_t channel, const uint8_t* data, uint32_t size);

  CSoundHost* m_host;
  CSoundFiles* m_files;
  bool m_playerThreads;
  WaveInfo m_waveInfo;
  uint32_t m_imaAdpcmFound = 0;
  uint32_t m_conversionResult = 0;
  const uint8_t* m_fileImage = nullptr;  // the file being loaded, owned by the caller
  uint32_t m_fileSize = 0;
  std::vector<uint8_t> m_convertedImage;  // PCM data of the last conversion
  CSoundManager* m_soundManager = nullptr;
  uint8_t m_soundOk = 0;
  uint8_t m_acmOk = 0;
};
