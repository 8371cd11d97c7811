// The AVI movie player: opens one file, plays it over a rectangle of the main window with its
// sound, and can pause, resume and stop. A decoding thread reads the file ahead into a few
// pictures and a streaming mixer buffer; the sound is the movie's clock (without sound, the
// platform clock is). The main window takes each picture when it is due and lays it over its
// canvas (only the game thread presents), and hears of the movie's end through the movie-event
// message, after which it drains the events with ProcessEvents.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/AudioBuffer.h"
#include "platform/AudioDevice.h"
#include "platform/SyncThread.h"
#include "sound/AviDecoder.h"
#include "sound/SoundTables.h"

// Player states.
inline constexpr uint8_t kMovieClosed = 255;   // no file
inline constexpr uint8_t kMovieStopped = 0;    // opened, or stopped
inline constexpr uint8_t kMovieRunning = 1;
inline constexpr uint8_t kMoviePaused = 2;

// Events the player reports, with the numbers the trace names them by.
inline constexpr uint32_t kMovieEventComplete = 0x01;
inline constexpr uint32_t kMovieEventErrorAbort = 0x03;
inline constexpr uint32_t kMovieEventClockChanged = 0x0D;

class CDShowPlayer {
 public:
  // Pictures decoded ahead of the clock: decoding waits at kQueuedFrames unless the sound runs
  // low (a file that stores its sound late), and always at kMaxQueuedFrames.
  static constexpr size_t kQueuedFrames = 8;
  static constexpr size_t kMaxQueuedFrames = 32;
  // The streaming buffer holds this much sound.
  static constexpr uint32_t kAudioBufferMs = 1000;

  // `device` plays the sound (null: the sound is not played and the platform clock times the
  // pictures). `threads` false: no decoding thread, the owner calls Service (tests). The video
  // rectangle starts as the whole client area.
  explicit CDShowPlayer(CAudioDevice* device, bool threads);
  // The same with the process-wide choice of SetDecodingThreads (on unless a test says not).
  explicit CDShowPlayer(CAudioDevice* device) : CDShowPlayer(device, s_decodingThreads) {}
  static void SetDecodingThreads(bool on) { s_decodingThreads = on; }
  ~CDShowPlayer();
  CDShowPlayer(const CDShowPlayer&) = delete;
  CDShowPlayer& operator=(const CDShowPlayer&) = delete;

  // Where the pictures go, in client coordinates. While a movie plays only the position moves;
  // a new size is used by the next Play.
  void SetVideoRect(int32_t x, int32_t y, int32_t w, int32_t h);
  // Opens the AVI at the game path `pathSjis` (found case-insensitively). False when it cannot
  // be found or read as a movie; the player is then closed and GetLastError says why.
  bool Open(const std::string& pathSjis);
  // Starts the opened movie with the first picture ready, or goes on with a paused one. False
  // without an opened movie; a running movie is stopped first and Play then fails (a new Open
  // is needed).
  bool Play();
  // Only while running / paused. False (nothing changes) in any other state.
  bool Pause();
  bool Resume();
  // Stops a running or paused movie and releases the file: state 0, and a new Open is needed.
  // False in the other states. A nested call returns true at once.
  bool Stop(uint32_t unused = 0);
  // Drains the reported events without waiting: 2 when the movie is complete or has failed, 1
  // when the clock changed, else 0.
  uint8_t ProcessEvents();
  // The volume level 0-255 (millibels by the volume table), used by the next Play and at once
  // while playing.
  void SetVolumeLevel(uint8_t level);
  uint8_t GetVolumeLevel() const { return m_level; }

  uint8_t GetState() const { return m_state; }
  bool IsRunning() const { return m_state == kMovieRunning; }
  const std::string& GetLastError() const { return m_lastError; }
  // The game path of the movie last opened.
  const std::string& GetPath() const { return m_path; }
  // The movie ended because it could not be decoded (its end is then reported as complete).
  bool HasFailed() const;

  // Game thread: when a picture newer than the last one taken is due, swaps it into `pixels`
  // (GetFrameRect's width x height, 4 bytes B, G, R, x a pixel) and returns true.
  bool TakeDueFrame(std::vector<uint8_t>& pixels);
  // Where the pictures of the running movie lie (empty when it shows none).
  void GetFrameRect(int32_t* x, int32_t* y, int32_t* w, int32_t* h) const;
  // Milliseconds of the movie played so far.
  uint32_t GetClockMs();

  // One pass of the decoding thread: sound into the buffer, the next packet decoded when there
  // is room, the end reported. True when it decoded something.
  bool Service();
  // The streaming buffer of the running movie (null without sound).
  CAudioBuffer* GetAudioBuffer() const { return m_buffer.get(); }

 private:
  void ReleaseInterfaces();
  void ThreadMain();
  void UpdatePlayedLocked();
  void FlushAudioLocked();
  void CheckDueLocked();
  void PostEventLocked(uint32_t code);
  uint64_t ClockMsLocked();
  void ApplyVolumeLocked();

  static inline bool s_decodingThreads = true;
  CAudioDevice* m_device;
  bool m_threads;
  CVolumeTable m_volumeTable;
  int32_t m_rectX = 0, m_rectY = 0, m_rectW = 0, m_rectH = 0;
  uint8_t m_level = 127;
  std::atomic<uint8_t> m_state{kMovieClosed};  // read by the decoding thread
  std::string m_lastError;
  std::string m_path;
  std::unique_ptr<CAviDecoder> m_decoder;
  CSyncThread m_thread;

  // Shared with the decoding thread.
  mutable std::mutex m_lock;
  std::condition_variable m_wake;
  bool m_quit = false;
  bool m_inputEnded = false;
  bool m_inputFailed = false;
  bool m_endReported = false;
  bool m_notify = false;       // events are posted to the main window
  bool m_framePosted = false;  // a due-picture message waits for the game thread
  std::deque<AviVideoFrame> m_frames;
  std::deque<uint32_t> m_events;
  std::vector<int16_t> m_pendingAudio;  // decoded, not yet in the buffer
  size_t m_pendingAudioStart = 0;
  int64_t m_lastFrameMs = -1;   // time of the last picture decoded
  int64_t m_frameStepMs = 40;
  int32_t m_frameX = 0, m_frameY = 0, m_frameW = 0, m_frameH = 0;
  // Sound: the buffer, bytes written and played since Play, where the movie's sound ends.
  std::unique_ptr<CAudioBuffer> m_buffer;
  uint32_t m_bufferBytes = 0;
  uint32_t m_lastPlayOffset = 0;
  uint64_t m_writtenBytes = 0;
  uint64_t m_playedBytes = 0;
  uint64_t m_audioEndBytes = UINT64_MAX;
  uint32_t m_rate = 0;
  // Without sound: the platform clock since Play, less the paused time.
  uint32_t m_startMs = 0;
  uint32_t m_pausedAtMs = 0;
  uint64_t m_pausedTotalMs = 0;
};
