/*
 * Plays an AVI file by decoding ahead into a picture queue and a looping sound buffer. Play reads
 * ahead on the caller's thread and then starts a thread that repeats Service, which refills the
 * sound buffer, decodes one step and posts messages for due pictures and the end; the game thread
 * answers with TakeDueFrame and ProcessEvents. m_lock guards the queues and counters, and methods
 * that take it must not be called with it held. The decoder runs outside the lock, so
 * ReleaseInterfaces joins the thread before destroying it.
 */
#include "sound/DShowPlayer.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/FilePath.h"
#include "platform/MessageQueue.h"
#include "platform/PlatformBackend.h"
#include "platform/PlatformTypes.h"

namespace {

constexpr uint32_t kBytesPerFrame = 4;  // 16-bit stereo
// The sound buffer is never written closer than this to the play cursor.
constexpr uint32_t kGuardMs = 20;
// Decoding waits while this much decoded sound has not found room in the buffer yet.
constexpr size_t kPendingLimitSamples = 2 * 48000 / 4;
// How often the decoding thread looks at the clock while it has nothing to decode.
constexpr auto kIdleWait = std::chrono::milliseconds(5);

uint32_t PlatformNow() {
  CPlatformBackend* p = GetPlatform();
  return p ? p->GetTimeMs() : 0;
}

// Negative sides become 0, which Play treats as showing no picture.
int32_t ClampSide(int32_t v) {
  if (v <= 0) return 0;
  return std::min(v, CAviDecoder::kMaxSide);
}

// These are set while Stop or ReleaseInterfaces runs, so that a nested call returns at once. They
// belong to the process, not to one player.
bool g_inStop = false;
bool g_inRelease = false;

}  // namespace

CDShowPlayer::CDShowPlayer(CAudioDevice* device, bool threads)
    : m_device(device), m_threads(threads), m_rectW(kClientWidth), m_rectH(kClientHeight) {}

CDShowPlayer::~CDShowPlayer() { ReleaseInterfaces(); }

void CDShowPlayer::SetVideoRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  m_rectX = x;
  m_rectY = y;
  m_rectW = w;
  m_rectH = h;
  // The queued pictures keep the size they were decoded for, so only the position reaches the
  // running movie.
  std::lock_guard<std::mutex> hold(m_lock);
  m_frameX = x;
  m_frameY = y;
}

void CDShowPlayer::ReleaseInterfaces() {
  if (g_inRelease) return;
  g_inRelease = true;
  {
    // The quit flag is set under the lock, but the join must happen without it, because the thread
    // takes the same lock before it can leave. Clearing m_notify stops further messages during the
    // teardown.
    std::lock_guard<std::mutex> hold(m_lock);
    m_quit = true;
    m_notify = false;
  }
  m_wake.notify_all();
  m_thread.Join();
  if (m_buffer) m_buffer->Stop();
  std::lock_guard<std::mutex> hold(m_lock);
  m_buffer.reset();
  m_decoder.reset();
  m_frames.clear();
  m_events.clear();
  m_pendingAudio.clear();
  m_pendingAudioStart = 0;
  // Left set, this would make the thread of the next Play return at once.
  m_quit = false;
  m_inputEnded = m_inputFailed = m_endReported = m_framePosted = false;
  m_frameW = m_frameH = 0;
  m_state = kMovieClosed;
  g_inRelease = false;
}

bool CDShowPlayer::Open(const std::string& pathSjis) {
  // Everything old is released first, so a failed Open leaves the player closed, not on its former
  // movie.
  ReleaseInterfaces();
  m_lastError.clear();
  std::string host;
  if (FindHostPath(pathSjis, &host) != HostEntryKind::file) {
    m_lastError = "the file is missing";
    return false;
  }
  auto file = std::make_unique<CFile>();
  if (!file->OpenRead(host, true)) {
    m_lastError = "the file cannot be read";
    return false;
  }
  auto decoder = std::make_unique<CAviDecoder>();
  if (!decoder->Open(std::move(file), &m_lastError)) return false;
  m_path = pathSjis;
  m_decoder = std::move(decoder);
  m_state = kMovieStopped;
  return true;
}

bool CDShowPlayer::Play() {
  if (!m_decoder) return false;
  if (m_state == kMovieRunning) {
    Stop();
    return false;
  }
  // A paused movie goes on where it was.
  if (m_state == kMoviePaused) return Resume();
  int32_t w = ClampSide(m_rectW), h = ClampSide(m_rectH);
  if (!m_decoder->HasVideo() || w == 0 || h == 0) w = h = 0;
  m_decoder->SetVideoOutput(w, h);
  // The step is cut to whole milliseconds: 25 pictures a second give 40 and 29.97 give 33. A file
  // without a rate gets 40.
  m_frameStepMs = m_decoder->GetFrameRate() > 0 ? static_cast<int64_t>(1000.0 / m_decoder->GetFrameRate()) : 40;

  // The sound buffer, when there is a device to hear it on.
  m_rate = 0;
  if (m_device && m_decoder->HasAudio()) {
    m_rate = m_device->GetRate();
    WaveFormat format;
    format.formatTag = 1;
    format.channels = 2;
    format.samplesPerSec = m_rate;
    format.bitsPerSample = 16;
    format.blockAlign = 4;
    format.avgBytesPerSec = m_rate * 4;
    // At 48000 Hz the one-second buffer holds 48000 * 4 = 192000 bytes.
    m_buffer.reset(m_device->CreateBuffer(format, m_rate * kBytesPerFrame * kAudioBufferMs / 1000, 0));
    // A rate of 0 makes ClockMsLocked use the platform clock and is also what the decoder is told
    // next, so the buffer has to be tried before SetAudioOutput.
    if (!m_buffer) m_rate = 0;
  }
  m_decoder->SetAudioOutput(m_rate);
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_bufferBytes = m_buffer ? m_buffer->GetSize() : 0;
    m_lastPlayOffset = 0;
    m_writtenBytes = m_playedBytes = 0;
    // The largest value means that the end of the sound is not known yet, as -1 in m_lastFrameMs
    // means that no picture was decoded.
    m_audioEndBytes = UINT64_MAX;
    m_lastFrameMs = -1;
    m_frameX = m_rectX;
    m_frameY = m_rectY;
    m_frameW = w;
    m_frameH = h;
    m_notify = true;
    m_framePosted = false;
    m_pausedTotalMs = 0;
  }
  // Read ahead before the clock starts: the first picture and a part of the sound.
  for (int i = 0; i < 4096; ++i) {
    {
      std::lock_guard<std::mutex> hold(m_lock);
      // Reading ahead stops once a picture is queued and the sound buffer is half full, when the
      // input ends, or at eight pictures. The state is not running yet, so Service posts no
      // messages here.
      bool pictureReady = w == 0 || !m_frames.empty();
      bool soundReady = !m_buffer || m_writtenBytes >= m_bufferBytes / 2;
      if (m_inputEnded || (pictureReady && soundReady) || m_frames.size() >= kQueuedFrames) break;
    }
    if (!Service()) break;
  }
  if (m_buffer) {
    ApplyVolumeLocked();
    if (!m_buffer->Play(true)) {
      m_buffer.reset();
      std::lock_guard<std::mutex> hold(m_lock);
      m_rate = 0;
      m_bufferBytes = 0;
    }
  }
  // The start is taken after reading ahead, so the time spent decoding does not count as movie
  // time.
  m_startMs = PlatformNow();
  m_state = kMovieRunning;
  if (m_threads && !m_thread.Start([this] { ThreadMain(); })) {
    // Without its thread the movie cannot go on: it ends as a failed one.
    std::lock_guard<std::mutex> hold(m_lock);
    // CheckDueLocked reports no end while pictures are queued, so they are cleared to let the
    // failure through. Play still returns true, and the end arrives as an event.
    m_inputEnded = m_inputFailed = true;
    m_frames.clear();
  }
  std::lock_guard<std::mutex> hold(m_lock);
  // A first picture due at time 0 is announced now, without waiting for the thread.
  CheckDueLocked();
  return true;
}

bool CDShowPlayer::Pause() {
  if (m_state != kMovieRunning) return false;
  if (m_buffer) m_buffer->Stop();
  std::lock_guard<std::mutex> hold(m_lock);
  // ClockMsLocked uses this moment as the present while paused, which freezes the platform clock.
  // The thread may still decode ahead until its limits are reached.
  m_pausedAtMs = PlatformNow();
  m_state = kMoviePaused;
  return true;
}

bool CDShowPlayer::Resume() {
  if (m_state != kMoviePaused) return false;
  if (m_buffer && !m_buffer->Play(true)) return false;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    // Pausing at 5000 and resuming at 7500 adds 2500 ms, which ClockMsLocked takes off the elapsed
    // time.
    m_pausedTotalMs += static_cast<uint32_t>(PlatformNow() - m_pausedAtMs);
    m_state = kMovieRunning;
    // An end the window let pass while it was hidden is told again.
    if (!m_events.empty() && m_notify) PostAppMessage(kMsgMovieEvent);
  }
  m_wake.notify_all();
  return true;
}

bool CDShowPlayer::Stop(uint32_t) {
  if (g_inStop) return true;
  g_inStop = true;
  if (m_state != kMovieRunning && m_state != kMoviePaused) {
    g_inStop = false;
    return false;
  }
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_notify = false;
  }
  if (m_buffer) m_buffer->Stop();
  ReleaseInterfaces();
  // ReleaseInterfaces leaves the state closed, so it is changed to stopped afterwards. The decoder
  // is gone by then, which is why Play needs a new Open.
  m_state = kMovieStopped;
  g_inStop = false;
  return true;
}

uint8_t CDShowPlayer::ProcessEvents() {
  uint8_t noted = 0;
  std::lock_guard<std::mutex> hold(m_lock);
  if (!m_decoder) return 0;
  while (!m_events.empty()) {
    uint32_t code = m_events.front();
    // Events queued behind an end stay in the queue, since the return comes before they are read.
    m_events.pop_front();
    // A failed movie ends as a complete one would, so nothing waits for it.
    if (code == kMovieEventComplete || code == kMovieEventErrorAbort) return 2;
    if (code == kMovieEventClockChanged) noted = 1;
  }
  return noted;
}

bool CDShowPlayer::HasFailed() const {
  // ReleaseInterfaces clears this flag, so it has to be asked for before Stop or the next Open.
  std::lock_guard<std::mutex> hold(m_lock);
  return m_inputFailed;
}

void CDShowPlayer::SetVolumeLevel(uint8_t level) {
  m_level = level;
  if (m_buffer) ApplyVolumeLocked();
}

// This runs without m_lock: the buffer pointer is replaced only by Play and ReleaseInterfaces, not
// by the decoding thread.
void CDShowPlayer::ApplyVolumeLocked() {
  if (m_buffer) m_buffer->SetVolume(m_volumeTable.Lookup(m_level));
}

bool CDShowPlayer::TakeDueFrame(std::vector<uint8_t>& pixels) {
  std::lock_guard<std::mutex> hold(m_lock);
  // Cleared even when no picture is taken; otherwise CheckDueLocked would never post another
  // picture message.
  m_framePosted = false;
  if (m_state != kMovieRunning && m_state != kMoviePaused) return false;
  UpdatePlayedLocked();
  uint64_t clock = ClockMsLocked();
  bool taken = false;
  // Late pictures are skipped and the newest due one is kept. With pictures at 40, 80, 120 and 160
  // and the clock at 130, the one at 120 is taken and 160 stays queued. If none is due, the
  // caller's pixels are untouched.
  while (!m_frames.empty() && static_cast<uint64_t>(m_frames.front().timeMs) <= clock) {
    pixels.swap(m_frames.front().pixels);
    m_frames.pop_front();
    taken = true;
  }
  if (taken) m_wake.notify_all();
  return taken;
}

void CDShowPlayer::GetFrameRect(int32_t* x, int32_t* y, int32_t* w, int32_t* h) const {
  std::lock_guard<std::mutex> hold(m_lock);
  *x = m_frameX;
  *y = m_frameY;
  *w = m_frameW;
  *h = m_frameH;
}

uint32_t CDShowPlayer::GetClockMs() {
  std::lock_guard<std::mutex> hold(m_lock);
  UpdatePlayedLocked();
  return static_cast<uint32_t>(ClockMsLocked());
}

uint64_t CDShowPlayer::ClockMsLocked() {
  // At 48000 Hz, 96000 played bytes are 24000 frames, or 500 ms. The value is only as fresh as the
  // last UpdatePlayedLocked.
  if (m_rate) return m_playedBytes / kBytesPerFrame * 1000 / m_rate;
  if (m_state != kMovieRunning && m_state != kMoviePaused) return 0;
  uint32_t now = m_state == kMoviePaused ? m_pausedAtMs : PlatformNow();
  // The 32-bit difference stays right across a wrap of the platform clock.
  uint64_t elapsed = static_cast<uint32_t>(now - m_startMs);
  return elapsed > m_pausedTotalMs ? elapsed - m_pausedTotalMs : 0;
}

void CDShowPlayer::UpdatePlayedLocked() {
  if (!m_buffer || !m_bufferBytes) return;
  uint32_t play = 0, write = 0;
  m_buffer->GetCurrentPosition(&play, &write);
  // The cursor runs in a circle, and adding the size before the remainder handles its return to 0:
  // from 190000 to 2000 in a buffer of 192000 bytes is 4000 played. A full turn between two calls
  // would go uncounted, so calls must come more often than the buffer's length.
  m_playedBytes += (play + m_bufferBytes - m_lastPlayOffset) % m_bufferBytes;
  m_lastPlayOffset = play;
  // The cursor overtook what was written (decoding fell behind): writing goes on from it.
  if (m_playedBytes > m_writtenBytes) m_writtenBytes = m_playedBytes;
}

void CDShowPlayer::FlushAudioLocked() {
  if (!m_buffer || !m_bufferBytes) return;
  // Both the guard and the room are rounded down to whole 4-byte frames. At 48000 Hz the guard is
  // 3840 bytes, so with 100000 bytes ahead in a buffer of 192000 there is room for 88160.
  uint32_t guard = m_rate * kBytesPerFrame * kGuardMs / 1000 & ~3u;
  uint64_t ahead = m_writtenBytes - m_playedBytes;
  if (ahead + guard >= m_bufferBytes) return;
  uint32_t room = static_cast<uint32_t>(m_bufferBytes - guard - ahead) & ~3u;
  size_t pending = (m_pendingAudio.size() - m_pendingAudioStart) * sizeof(int16_t);
  bool silence = pending == 0;
  if (silence && !m_inputEnded) return;
  // The end is noted once, before any silence is counted in m_writtenBytes, so CheckDueLocked
  // waits for the real sound only.
  if (silence && m_audioEndBytes == UINT64_MAX) m_audioEndBytes = m_writtenBytes;
  // After the movie's sound, silence keeps the buffer from playing old sound again.
  uint32_t n = silence ? room : static_cast<uint32_t>(std::min<size_t>(room, pending));
  if (n == 0) return;
  uint8_t *p1 = nullptr, *p2 = nullptr;
  uint32_t s1 = 0, s2 = 0;
  // A region that runs past the buffer's end comes in two parts: 4000 bytes at offset 190000 of
  // 192000 split into 2000 and 2000.
  if (!m_buffer->Lock(static_cast<uint32_t>(m_writtenBytes % m_bufferBytes), n, &p1, &s1, &p2, &s2)) return;
  const auto* src = reinterpret_cast<const uint8_t*>(m_pendingAudio.data() + m_pendingAudioStart);
  if (silence) {
    std::memset(p1, 0, s1);
    if (p2) std::memset(p2, 0, s2);
  } else {
    std::memcpy(p1, src, s1);
    if (p2) std::memcpy(p2, src + s1, s2);
    // Advancing an index avoids moving the remaining samples at each write; the vector is emptied
    // once all are used.
    m_pendingAudioStart += n / sizeof(int16_t);
    if (m_pendingAudioStart == m_pendingAudio.size()) {
      m_pendingAudio.clear();
      m_pendingAudioStart = 0;
    }
  }
  m_buffer->Unlock();
  m_writtenBytes += n;
}

void CDShowPlayer::PostEventLocked(uint32_t code) {
  // The event is queued even when messages are off. The message only prompts the window to read
  // the queue.
  m_events.push_back(code);
  if (m_notify) PostAppMessage(kMsgMovieEvent);
}

void CDShowPlayer::CheckDueLocked() {
  if (m_state != kMovieRunning) return;
  uint64_t clock = ClockMsLocked();
  // Only one picture message is outstanding at a time, until TakeDueFrame clears the flag.
  if (!m_frames.empty() && static_cast<uint64_t>(m_frames.front().timeMs) <= clock && !m_framePosted && m_notify) {
    m_framePosted = true;
    PostAppMessage(kMsgMovieFrame);
  }
  if (m_endReported || !m_inputEnded || !m_frames.empty()) return;
  bool soundDone = !m_buffer || (m_audioEndBytes != UINT64_MAX && m_playedBytes >= m_audioEndBytes);
  // The last picture keeps its full step: one at 960 ms with a step of 40 is done at 1000.
  bool pictureDone = m_lastFrameMs < 0 || clock >= static_cast<uint64_t>(m_lastFrameMs + m_frameStepMs);
  if (m_inputFailed || (soundDone && pictureDone)) {
    m_endReported = true;
    PostEventLocked(m_inputFailed ? kMovieEventErrorAbort : kMovieEventComplete);
  }
}

bool CDShowPlayer::Service() {
  bool decode = false;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_decoder) return false;
    UpdatePlayedLocked();
    FlushAudioLocked();
    // Pictures the window did not take in time give way to the one due now.
    uint64_t clock = ClockMsLocked();
    while (m_frames.size() >= 2 && static_cast<uint64_t>(m_frames[1].timeMs) <= clock) m_frames.pop_front();
    CheckDueLocked();
    // Below a quarter of the buffer, decoding may go past the usual picture limit to reach sound
    // stored later in the file.
    bool soundLow = m_buffer && m_writtenBytes - m_playedBytes < m_bufferBytes / 4;
    decode = !m_inputEnded && m_pendingAudio.size() - m_pendingAudioStart < kPendingLimitSamples &&
             (m_frames.size() < kQueuedFrames || (soundLow && m_frames.size() < kMaxQueuedFrames));
  }
  if (!decode) return false;
  std::vector<AviVideoFrame> video;
  std::vector<int16_t> audio;
  // Decoding happens without the lock, so the game thread can take pictures meanwhile. Only one
  // caller at a time may run Service, because nothing else protects the decoder.
  AviStep step = m_decoder->Step(video, audio);
  std::lock_guard<std::mutex> hold(m_lock);
  for (AviVideoFrame& f : video) {
    m_lastFrameMs = f.timeMs;
    m_frames.push_back(std::move(f));
  }
  if (!audio.empty()) m_pendingAudio.insert(m_pendingAudio.end(), audio.begin(), audio.end());
  // Whatever the last step delivered has been queued above, so it is still played. Only an error
  // marks the movie as failed.
  if (step != AviStep::kData) {
    m_inputEnded = true;
    m_inputFailed = step == AviStep::kError;
  }
  FlushAudioLocked();
  CheckDueLocked();
  return true;
}

void CDShowPlayer::ThreadMain() {
  for (;;) {
    {
      std::lock_guard<std::mutex> hold(m_lock);
      if (m_quit) return;
    }
    if (Service()) continue;
    std::unique_lock<std::mutex> hold(m_lock);
    // Checked again under the lock that the wait releases, so a quit set since the first check is
    // not slept through.
    if (m_quit) return;
    m_wake.wait_for(hold, kIdleWait);
  }
}
