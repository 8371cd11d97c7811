// The music channel's player: streams Ogg Vorbis or PCM WAVE music from read handles into a
// looping 12-second buffer that a refill thread keeps three seconds ahead, with an optional intro
// played once before the loop part, and two stream channels so a new piece can rise while the
// old one falls (cross-fade). A fade thread ramps volumes along the fade curve.
#pragma once

#include <vorbis/vorbisfile.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/AudioBuffer.h"
#include "platform/AudioDevice.h"
#include "platform/SyncEvent.h"
#include "platform/SyncThread.h"
#include "sound/FadeThread.h"
#include "sound/SoundFiles.h"
#include "sound/SoundSaveState.h"

// One input of a stream channel: a read handle and the range [start, end) of its sound bytes.
struct StreamSource {
  MusicSourceDesc part;
  uint64_t position = 0;  // next byte to read (PCM; the Ogg reader keeps it for its I/O)
  OggVorbis_File ogg{};
  bool oggOpen = false;
  bool IsOpen() const { return part.handle != nullptr; }
};

struct StreamChannel {
  std::unique_ptr<CAudioBuffer> buffer;
  StreamSource sources[2];  // 0 the intro, 1 the loop part
  uint32_t bufferBytes = 0;
  uint32_t quarterBytes = 0;
  uint8_t currentSource = 0;
  uint8_t isOgg = 0;
  int32_t appliedVolume = 0;
  int32_t fadeOutBase = 0;  // the volume + 10000 when a fade-out starts
  uint8_t loop = 0;
  uint8_t finished = 0;  // the last byte was delivered; silence follows
  // Bytes delivered since Play in playing order, where the real sound ended, and quarter
  // refills since Play: together they tell when the play cursor has passed the end.
  uint64_t written = 0;
  uint64_t endAt = UINT64_MAX;
  uint64_t refills = 0;
  // Quarters after the first that Play left to the refill thread (filled in order).
  uint32_t primeNext = 0;
  uint32_t primeEnd = 0;
};

class CStreamPlayer {
 public:
  static constexpr uint32_t kFadeStepMs = 40;

  CStreamPlayer();
  virtual ~CStreamPlayer();
  CStreamPlayer(const CStreamPlayer&) = delete;
  CStreamPlayer& operator=(const CStreamPlayer&) = delete;

  // Makes both stream channels in the output format and starts the refill and fade threads
  // (`threads` false: the owner steps ServiceRefills and StepFade itself). False without a
  // device or when a buffer cannot be made.
  bool Create(CAudioDevice* device, uint32_t rate, uint16_t channels, uint16_t bits,
              CSoundFiles* files, uint8_t globalFocus, bool threads = true);
  // Stops, ends both threads and releases the buffers.
  void Destroy();

  // Prepares the idle channel with a new piece: the intro (null or empty: none) and the loop
  // part, both Ogg Vorbis or both PCM WAVE of one format. False leaves the idle channel closed.
  bool Open(const char* introName, const char* loopName);
  // Starts the prepared piece; with fadeMs it rises along the curve while a playing piece falls.
  void Play(uint32_t fadeMs, uint8_t loop);
  // Stops at once (0) or fades out over fadeMs and then closes.
  void Stop(uint32_t fadeMs);
  void SetMute(uint8_t mute);
  // The music volume in millibels; applied at once unless a fade runs.
  void SetVolume(int32_t millibels);
  int32_t GetVolume() const;
  // Sets the volume of one stream channel's buffer (silent while muted).
  void ApplyVolume(uint8_t index, int32_t millibels);
  // The current volume again when no fade runs (after the window was activated).
  void ReapplyVolume();
  bool IsFading() const;
  // True while either channel's buffer plays. A piece that does not loop stops, and reports
  // so, once the play cursor has passed its last byte.
  bool IsPlaying();

  // The music part of a saved game: the names and loop flag of the music that plays.
  void CaptureState(SoundSaveState& state);
  void RestoreState(const SoundSaveState& state, uint32_t fadeMs);

  // One pass of each thread's body. ServiceRefills refills every quarter whose notification
  // is signalled; StepFade steps a running fade to `now` and returns the wait before the next
  // step (kWaitInfinite when none runs).
  void ServiceRefills();
  uint32_t StepFade(uint32_t now);

  // For tests and benches.
  uint8_t GetCurrentIndex() const { return m_current; }
  CAudioBuffer* GetChannelBuffer(int index) const { return m_channels[index & 1].buffer.get(); }
  const std::string& GetLoopName() const { return m_loopName; }
  bool IsFadeSignalled() const { return m_fadeThread.IsSignalled(); }
  // A quarter's notification is signalled and its refill has not yet run.
  bool IsRefillPending() const;

 private:
  bool PrepareChannelBuffer(const WaveFormat& format, uint8_t index);
  void CloseChannel(uint8_t index, bool stopFirst);
  bool OpenOggSource(StreamSource& source, WaveFormat& format);
  bool OpenWaveSource(StreamSource& source, WaveFormat& format);
  void Fill(StreamChannel& channel, uint8_t* out, uint32_t size);
  bool ReadPcm(StreamChannel& channel, uint8_t* out, uint32_t size);
  bool ReadOgg(StreamChannel& channel, uint8_t* out, uint32_t size);
  bool ReopenOgg(StreamSource& source);
  void Finish(StreamChannel& channel, uint8_t* out, uint32_t done, uint32_t size);
  void RefillQuarter(int event);
  void FillQuarter(StreamChannel& channel, uint32_t quarter);
  void ServicePrime();
  void CheckEnded(StreamChannel& channel);
  bool ChannelPlays(const StreamChannel& channel) const;
  uint32_t FadeOutStep(uint8_t index);
  void RefillThreadProc();

  static size_t StreamSourceRead(void* buffer, size_t size, size_t count, void* source);
  static int StreamSourceSeek(void* source, ogg_int64_t offset, int whence);
  static int ReturnZero(void* source);
  static long StreamSourceTell(void* source);

  CAudioDevice* m_directSound = nullptr;
  StreamChannel m_channels[2];
  int32_t m_volume = 0;
  CSyncThread m_refillThread;
  CSyncEvent m_events[8];   // 0-3 the quarters of stream channel 0, 4-7 of channel 1
  CSyncEvent m_primeEvent;  // Play left quarters to fill
  CFadeThread m_fadeThread;
  uint32_t m_fadeLast = 0;
  uint32_t m_fadeTotal = 0;
  uint32_t m_fadeElapsed = 0;
  // Guards the sources, the buffers' contents, the fade state and the channel indices.
  mutable std::recursive_mutex m_lock;
  uint8_t m_fadeState = 0;  // 0 none, 1 fade-in (and cross-fade), 2 fade-out
  ov_callbacks m_oggCallbacks{};
  uint8_t m_current = 0;
  uint8_t m_idle = 1;
  std::string m_introName;
  std::string m_loopName;
  uint8_t m_globalFocus = 0;
  uint8_t m_crossFade = 0;
  uint8_t m_mute = 0;
  std::atomic<bool> m_quit{false};
  CSoundFiles* m_files = nullptr;
};
