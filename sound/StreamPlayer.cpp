/*
 * Streams music made of an optional intro and a loop part, Ogg Vorbis or PCM WAVE, through two
 * looping buffers of four quarters each. Open prepares a piece in the idle channel while the
 * current one goes on playing; Play then swaps the two and starts it. Buffer notifications wake
 * the refill thread, which writes the next data behind the play cursor, and a second thread steps
 * the fades. Both threads and the public calls share the channels under m_lock, which is recursive
 * because locked methods call each other.
 */
#include "sound/StreamPlayer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/PlatformBackend.h"
#include "sound/SoundTables.h"

namespace {

// Twelve seconds per buffer, so each quarter holds three seconds.
constexpr uint32_t kBufferMs = 12000;
// Chunk headers that start in the first 48 bytes are looked at; 8 more bytes are read so the
// size field of one that starts near the end is read from the file, not guessed.
constexpr uint32_t kWaveHeadBytes = 48;
constexpr uint32_t kWaveHeadRead = kWaveHeadBytes + 8;
constexpr uint32_t kMaxStreamRate = 192000;
// Gaps reported one after another before a stream counts as broken.
constexpr int kMaxHoles = 64;

// Takes 64 bits so that a fade result is clamped before it is narrowed.
int32_t ClampVolume(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, kVolumeSilent, kVolumeFull));
}

// Reads at a byte of the source's handle (a file window or a memory file alike).
uint32_t ReadSourceAt(StreamSource& s, uint64_t position, void* buffer, uint32_t n) {
  // Seek takes a signed offset, so a position above INT64_MAX would turn negative. Every failure
  // gives 0 bytes, which callers treat as an unusable header or the end of the music.
  if (!s.part.handle || position > static_cast<uint64_t>(INT64_MAX) ||
      s.part.handle->Seek(static_cast<int64_t>(position), CFile::begin) < 0)
    return 0;
  return s.part.handle->Read(buffer, n);
}

// blockAlign needs no comparison of its own here, as for plain PCM it follows from the channels
// and bits.
bool SameShape(const WaveFormat& a, const WaveFormat& b) {
  return a.samplesPerSec == b.samplesPerSec && a.bitsPerSample == b.bitsPerSample &&
         a.channels == b.channels;
}

}  // namespace

// ov_clear calls the close callback, which does nothing here: the handle belongs to the source and
// has to stay open for ReopenOgg or for a second try as WAVE.
CStreamPlayer::CStreamPlayer() {
  m_oggCallbacks.read_func = StreamSourceRead;
  m_oggCallbacks.seek_func = StreamSourceSeek;
  m_oggCallbacks.close_func = ReturnZero;
  m_oggCallbacks.tell_func = StreamSourceTell;
}

CStreamPlayer::~CStreamPlayer() { Destroy(); }

// With `threads` false nothing runs in the background: quarters are refilled and fades advance
// only when ServiceRefills and StepFade are called.
bool CStreamPlayer::Create(CAudioDevice* device, uint32_t rate, uint16_t channels, uint16_t bits,
                           CSoundFiles* files, uint8_t globalFocus, bool threads) {
  if (!device) return false;
  WaveFormat format = MakePcmFormat(rate, channels, bits);
  // Set before the buffers are made, because PrepareChannelBuffer creates them through it and
  // Destroy returns at once while it is null.
  m_directSound = device;
  m_files = files ? files : NoSoundFiles();
  m_globalFocus = globalFocus;
  m_quit = false;
  for (CSyncEvent& e : m_events) e.Reset();
  m_primeEvent.Reset();
  if (!PrepareChannelBuffer(format, m_current) || !PrepareChannelBuffer(format, m_idle)) {
    Destroy();
    return false;
  }
  if (threads && (!m_refillThread.Start([this] { RefillThreadProc(); }) ||
                  !m_fadeThread.Start([this](uint32_t now) { return StepFade(now); }))) {
    Destroy();
    return false;
  }
  return true;
}

// m_quit is set before the events, so the refill thread wakes up and sees it. The threads are
// ended before the lock is taken, since their work needs it and joining with it held could
// deadlock. Buffers go last, when no refill can touch them, and the null device makes a second
// call do nothing.
void CStreamPlayer::Destroy() {
  if (!m_directSound) return;
  Stop(0);
  m_quit = true;
  m_fadeThread.Stop();
  for (CSyncEvent& e : m_events) e.Set();
  m_primeEvent.Set();
  m_refillThread.Join();
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  for (StreamChannel& ch : m_channels) ch.buffer.reset();
  m_directSound = nullptr;
}

// Makes sure the channel has a buffer of this format, keeping one that already matches. For 44100
// Hz 16-bit stereo the buffer is 2116800 bytes and a quarter 529200.
bool CStreamPlayer::PrepareChannelBuffer(const WaveFormat& format, uint8_t index) {
  StreamChannel& ch = m_channels[index];
  if (ch.buffer && SameShape(ch.buffer->GetFormat(), format)) return true;
  ch.buffer.reset();
  // A rate no music has would make a buffer of gigabytes from a damaged header.
  if (!format.IsPlayablePcm() || format.samplesPerSec > kMaxStreamRate) return false;
  uint64_t bytes = uint64_t{format.samplesPerSec} * format.blockAlign * kBufferMs / 1000;
  // Quarters of whole frames, so each refill starts on a frame.
  uint64_t quarter = bytes / 4 - (bytes / 4) % format.blockAlign;
  if (quarter < format.blockAlign || quarter * 4 > UINT32_MAX) return false;
  uint32_t flags = m_globalFocus == 1 ? kAudioBufferGlobalFocus : 0;
  ch.buffer.reset(m_directSound->CreateBuffer(format, static_cast<uint32_t>(quarter * 4), flags));
  if (!ch.buffer) return false;
  ch.bufferBytes = static_cast<uint32_t>(quarter * 4);
  ch.quarterBytes = static_cast<uint32_t>(quarter);
  // Each notification sits on the last frame of its quarter: at 529196, 1058396, 1587596 and
  // 2116796 in a 2116800-byte stereo buffer. Channel 0 owns events 0-3 and channel 1 events 4-7,
  // which is how RefillQuarter finds the channel again.
  std::vector<AudioNotifyPosition> positions;
  for (uint32_t k = 0; k < 4; ++k)
    positions.push_back({ch.quarterBytes * (k + 1) - format.blockAlign, &m_events[4 * index + k]});
  if (!ch.buffer->SetNotificationPositions(positions)) {
    ch.buffer.reset();
    return false;
  }
  ApplyVolume(index, m_volume);
  return true;
}

// A channel with no open source is left as it is, its buffer included. The buffer itself is kept
// for the next piece, which can reuse it if the format matches.
void CStreamPlayer::CloseChannel(uint8_t index, bool stopFirst) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  StreamChannel& ch = m_channels[index];
  if (!ch.sources[0].IsOpen() && !ch.sources[1].IsOpen()) return;
  if (stopFirst && ch.buffer) ch.buffer->Stop();
  for (StreamSource& s : ch.sources)
    if (s.oggOpen) ov_clear(&s.ogg);
  // The handles are reset again below, so they are gone whatever the CSoundFiles implementation
  // does.
  m_files->CloseMusicSources(ch.sources[0].part, ch.sources[1].part);
  for (StreamSource& s : ch.sources) {
    s.oggOpen = false;
    s.part.handle.reset();
    s.part.name = nullptr;
    s.part.start = s.part.end = s.position = 0;
  }
}

// Works on the idle channel only, so the current music is not interrupted. The remembered names
// are cleared first and set again only on success; a failed call leaves them empty.
bool CStreamPlayer::Open(const char* introName, const char* loopName) {
  if (!m_directSound) return false;
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  m_introName.clear();
  m_loopName.clear();
  CloseChannel(m_idle, true);
  // The channel being replaced may have been fading out with the current one; that fade must
  // not reach the new piece.
  m_crossFade = 0;
  if (!loopName || !*loopName) return false;
  StreamChannel& ch = m_channels[m_idle];
  bool hasIntro = introName && *introName;
  ch.sources[0].part.name = hasIntro ? introName : nullptr;
  ch.sources[1].part.name = loopName;
  bool ok =
      m_files->OpenMusicSources(ch.sources[0].part, ch.sources[1].part) && ch.sources[1].IsOpen();
  WaveFormat introFormat, loopFormat;
  bool introOgg = false;
  if (ok && ch.sources[0].IsOpen()) {
    StreamSource& s = ch.sources[0];
    s.position = s.part.start;
    // Ogg is tried first. A failed try leaves the part's range unchanged, so OpenWaveSource can
    // still read the same bytes from the start.
    introOgg = OpenOggSource(s, introFormat);
    ok = introOgg || OpenWaveSource(s, introFormat);
  }
  if (ok) {
    StreamSource& s = ch.sources[1];
    s.position = s.part.start;
    if (OpenOggSource(s, loopFormat))
      ch.isOgg = 1;
    else if (OpenWaveSource(s, loopFormat))
      ch.isOgg = 0;
    else
      ok = false;
  }
  // Both parts go through one reader into one buffer: they must be of one kind and format.
  if (ok && ch.sources[0].IsOpen())
    ok = introOgg == (ch.isOgg == 1) && SameShape(introFormat, loopFormat);
  // Comes last, because the buffer can only be chosen once the format of both parts is known to
  // agree.
  if (ok) ok = PrepareChannelBuffer(loopFormat, m_idle);
  if (!ok) {
    // Whatever the callback opened is closed again, whether or not it reported success.
    CloseChannel(m_idle, true);
    return false;
  }
  if (hasIntro) m_introName = introName;
  m_loopName = loopName;
  return true;
}

// Checks the "OggS" mark before handing the source to the decoder. The format is fixed at 16 bits
// because ReadOgg asks the decoder for 2-byte samples.
bool CStreamPlayer::OpenOggSource(StreamSource& source, WaveFormat& format) {
  uint8_t head[4] = {};
  if (source.part.end - source.part.start < 4 ||
      ReadSourceAt(source, source.part.start, head, 4) != 4 || std::memcmp(head, "OggS", 4) != 0)
    return false;
  source.position = source.part.start;
  if (ov_open_callbacks(&source, &source.ogg, nullptr, 0, m_oggCallbacks) != 0) return false;
  source.oggOpen = true;
  vorbis_info* vi = ov_info(&source.ogg, -1);
  if (!vi || vi->channels <= 0 || vi->channels > 2 || vi->rate <= 0) {
    ov_clear(&source.ogg);
    source.oggOpen = false;
    return false;
  }
  format = MakePcmFormat(static_cast<uint32_t>(vi->rate), static_cast<uint16_t>(vi->channels), 16);
  return true;
}

// Finds the sample data and narrows the part's range to it, so later reads and loops never meet
// the header. In a plain file "fmt " is at 12 with 16 bytes, "data" at 36, and the samples start
// at 44.
bool CStreamPlayer::OpenWaveSource(StreamSource& source, WaveFormat& format) {
  uint8_t head[kWaveHeadRead] = {};
  uint64_t available = source.part.end - source.part.start;
  uint32_t got = ReadSourceAt(source, source.part.start, head,
                              static_cast<uint32_t>(std::min<uint64_t>(available, sizeof head)));
  if (got < 12 || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
    return false;
  bool haveFormat = false;
  // Only chunk headers that lie whole inside the bytes read are looked at.
  for (uint64_t at = 12; at < kWaveHeadBytes && at + 8 <= got;) {
    uint32_t size = ReadLe32(head + at + 4);
    uint64_t body = at + 8;
    if (std::memcmp(head + at, "fmt ", 4) == 0) {
      size_t inHead = static_cast<size_t>(std::min<uint64_t>({size, 18, got - body}));
      ReadWaveFormat(head + body, inHead, format);
      format.extra.clear();
      haveFormat = true;
    } else if (std::memcmp(head + at, "data", 4) == 0) {
      // The format has to come before the data, and a zero blockAlign would divide by zero in the
      // rounding below.
      if (!haveFormat || format.blockAlign == 0) return false;
      uint64_t start = source.part.start + body;
      uint64_t end = std::min<uint64_t>(start + size, source.part.end);
      if (start > end) return false;
      end -= (end - start) % format.blockAlign;  // whole frames only, so loops stay aligned
      source.part.start = source.position = start;
      source.part.end = end;
      return true;
    }
    // RIFF pads chunks of odd size to an even length: a 17-byte body is followed by one pad byte.
    at = body + size + (size & 1);
  }
  return false;
}

// Starts the piece that Open prepared, so a successful Open has to come first: the channels are
// swapped here, and the old music becomes the idle channel. With a fade time the old music fades
// out while the new one fades in; without one it is closed at once.
void CStreamPlayer::Play(uint32_t fadeMs, uint8_t loop) {
  if (!m_directSound) return;
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  // Music already fading out from Stop is cut off here rather than blended into the new piece.
  if (m_fadeState == 2) {
    m_fadeElapsed = m_fadeTotal + 1;
    CloseChannel(m_current, true);
    m_fadeState = 0;
  }
  std::swap(m_current, m_idle);
  StreamChannel& ch = m_channels[m_current];
  if (ch.buffer) ch.buffer->Stop();
  if (!ch.sources[1].IsOpen() || !ch.buffer) return;
  ch.currentSource = ch.sources[0].IsOpen() ? 0 : 1;
  ch.buffer->SetCurrentPosition(0);
  StreamSource& src = ch.sources[ch.currentSource];
  src.position = src.part.start;
  ch.loop = loop;
  ch.finished = 0;
  ch.written = 0;
  // UINT64_MAX means that the end of the music is not known yet; Finish sets the real value.
  ch.endAt = UINT64_MAX;
  ch.refills = 0;
  // Opening the decoder has already moved it past the headers, so it is sent back to the start of
  // the part.
  if (ch.isOgg && src.oggOpen) ov_raw_seek(&src.ogg, 0);
  // Notifications from this channel's last piece would refill quarters just filled.
  for (int k = 0; k < 4; ++k) m_events[4 * m_current + k].Reset();
  // The first quarter is filled here, the next two at once by the refill thread: the first
  // period can be mixed without waiting for nine seconds of decoding.
  FillQuarter(ch, 0);
  ch.primeNext = 1;
  ch.primeEnd = 3;
  m_primeEvent.Set();
  StreamChannel& other = m_channels[m_idle];
  if (fadeMs > 0) {
    m_fadeTotal = fadeMs;
    m_fadeElapsed = 0;
    m_fadeLast = PlatformTimeMs();
    m_fadeState = 1;
    // Silenced before the buffer starts, otherwise the new music would be heard at its old volume
    // until the first fade step.
    ApplyVolume(m_current, kVolumeSilent);
    if (ChannelPlays(other)) {
      // The height above -10000, from which FadeOutStep scales down: a volume of -2000 gives 8000.
      // Music caught halfway through a fade therefore goes down from where it is, without a jump.
      other.fadeOutBase = other.appliedVolume + 10000;
      m_crossFade = 1;
    } else {
      m_crossFade = 0;
    }
  } else {
    m_fadeState = 0;
    m_crossFade = 0;
    ApplyVolume(m_current, m_volume);
    if (ChannelPlays(other)) CloseChannel(m_idle, true);
  }
  ch.buffer->Play(true);
  // Wakes the fade thread, which waits without a time limit while no fade runs.
  if (fadeMs > 0) m_fadeThread.Signal();
}

// With 0 both channels close at once; otherwise the current one, and an idle one still playing,
// fade out together and are closed by the last step.
void CStreamPlayer::Stop(uint32_t fadeMs) {
  if (!m_directSound) return;
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  if (fadeMs == 0) {
    m_fadeState = 0;
    m_crossFade = 0;
    CloseChannel(m_current, true);
    CloseChannel(m_idle, true);
  } else if (ChannelPlays(m_channels[m_current])) {
    m_fadeTotal = fadeMs;
    m_fadeElapsed = 0;
    m_fadeLast = PlatformTimeMs();
    m_fadeState = 2;
    StreamChannel& ch = m_channels[m_current];
    ch.fadeOutBase = ch.appliedVolume + 10000;
    StreamChannel& other = m_channels[m_idle];
    if (ChannelPlays(other)) {
      other.fadeOutBase = other.appliedVolume + 10000;
      m_crossFade = 1;
    } else {
      m_crossFade = 0;
    }
    m_fadeThread.Signal();
  }
  // Cleared at once, even when a fade has only begun, so a state captured during the fade-out
  // holds no names and restoring it starts nothing.
  m_introName.clear();
  m_loopName.clear();
}

// appliedVolume keeps what the buffer really got, mute included. A fade-out begun while muted thus
// has a base of 0 and stays silent throughout.
void CStreamPlayer::ApplyVolume(uint8_t index, int32_t millibels) {
  StreamChannel& ch = m_channels[index & 1];
  int32_t v = m_mute == 1 ? kVolumeSilent : ClampVolume(millibels);
  if (ch.buffer) ch.buffer->SetVolume(v);
  ch.appliedVolume = v;
}

// The flag is stored first because ApplyVolume reads it. When unmuted during a fade, the volume
// comes back with the next fade step instead of here.
void CStreamPlayer::SetMute(uint8_t mute) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  m_mute = mute;
  if (mute) {
    ApplyVolume(0, kVolumeSilent);
    ApplyVolume(1, kVolumeSilent);
  } else if (m_fadeState == 0) {
    ApplyVolume(m_current, m_volume);
  }
}

// During a fade the value is only stored: a fade-in reads m_volume at each step and so heads for
// the new level, while a fade-out keeps the base it started with.
void CStreamPlayer::SetVolume(int32_t millibels) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  m_volume = ClampVolume(millibels);
  if (m_fadeState == 0) ApplyVolume(m_current, m_volume);
}

int32_t CStreamPlayer::GetVolume() const {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  return m_volume;
}

void CStreamPlayer::ReapplyVolume() { SetVolume(GetVolume()); }

bool CStreamPlayer::IsFading() const {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  return m_fadeState != 0;
}

bool CStreamPlayer::ChannelPlays(const StreamChannel& channel) const {
  return channel.buffer && channel.buffer->GetStatus() != 0;
}

// The buffer loops and would replay its contents forever, so it is stopped here once the cursor
// passes endAt. With quarters of 529200 bytes, 5 refills and the cursor at 600000, the quarter
// starts at 529200, `ahead` is 70800, and the place in playing order is 2716800.
void CStreamPlayer::CheckEnded(StreamChannel& ch) {
  if (!ch.finished || ch.endAt == UINT64_MAX || !ChannelPlays(ch) || ch.quarterBytes == 0) return;
  // Where the play cursor is in playing order: the refills tell which lap and quarter it has
  // reached, the cursor how far it has gone from there.
  uint32_t play = 0;
  ch.buffer->GetCurrentPosition(&play, nullptr);
  uint64_t quarterStart = (ch.refills % 4) * ch.quarterBytes;
  uint64_t ahead = (play + uint64_t{ch.bufferBytes} - quarterStart) % ch.bufferBytes;
  if (ch.refills * ch.quarterBytes + ahead >= ch.endAt) ch.buffer->Stop();
}

// Not a plain query: it first stops a channel whose music has run out, so the answer does not wait
// for the next notification.
bool CStreamPlayer::IsPlaying() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  for (StreamChannel& ch : m_channels) CheckEnded(ch);
  return ChannelPlays(m_channels[0]) || ChannelPlays(m_channels[1]);
}

void CStreamPlayer::CaptureState(SoundSaveState& state) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  std::memset(state.musicIntro, 0, sizeof state.musicIntro);
  std::memset(state.musicLoop, 0, sizeof state.musicLoop);
  state.musicLooping = 0;
  if (!IsPlaying()) return;
  // Names longer than 63 characters are cut to fit the field with its terminator.
  std::snprintf(state.musicIntro, sizeof state.musicIntro, "%s", m_introName.c_str());
  std::snprintf(state.musicLoop, sizeof state.musicLoop, "%s", m_loopName.c_str());
  state.musicLooping = m_channels[m_current].loop == 1 ? 1 : 0;
}

void CStreamPlayer::RestoreState(const SoundSaveState& state, uint32_t fadeMs) {
  // One byte longer than the fields, so the copies are terminated even if a field is filled to its
  // last byte.
  char intro[sizeof state.musicIntro + 1] = {}, loop[sizeof state.musicLoop + 1] = {};
  std::memcpy(intro, state.musicIntro, sizeof state.musicIntro);
  std::memcpy(loop, state.musicLoop, sizeof state.musicLoop);
  if (Open(intro, loop)) Play(fadeMs, state.musicLooping == 1 ? 1 : 0);
}

// `written` counts silence too and grows only after the read, because Finish adds its own offset
// to the value from before this block.
void CStreamPlayer::Fill(StreamChannel& ch, uint8_t* out, uint32_t size) {
  if (ch.isOgg)
    ReadOgg(ch, out, size);
  else
    ReadPcm(ch, out, size);
  ch.written += size;
}

void CStreamPlayer::Finish(StreamChannel& ch, uint8_t* out, uint32_t done, uint32_t size) {
  // Silence: 8-bit samples are unsigned around 128; zero bytes would be full-scale DC.
  bool eightBit = ch.buffer && ch.buffer->GetFormat().bitsPerSample == 8;
  std::memset(out + done, eightBit ? 0x80 : 0, size - done);
  // Recorded only the first time, as later blocks are pure silence. With 1058400 bytes written
  // before and 100000 of this block filled, the music ends at 1158400.
  if (!ch.finished) ch.endAt = ch.written + done;
  ch.finished = 1;
}

// Fills the block across part borders and returns false once the music has run out. An intro is
// followed by the loop part even when the piece does not loop; the loop part is then played once.
bool CStreamPlayer::ReadPcm(StreamChannel& ch, uint8_t* out, uint32_t size) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  if (ch.finished) {
    Finish(ch, out, 0, size);
    return false;
  }
  uint32_t done = 0;
  while (done < size) {
    StreamSource& src = ch.sources[ch.currentSource];
    uint64_t left = src.IsOpen() && src.part.end > src.position ? src.part.end - src.position : 0;
    if (left == 0) {
      // The end of a part: the loop part follows, again and again as often as the request
      // needs, unless the piece does not loop or its loop part holds nothing.
      if ((ch.currentSource == 1 && ch.loop != 1) || !ch.sources[1].IsOpen() ||
          ch.sources[1].part.end <= ch.sources[1].part.start)
        break;
      ch.currentSource = 1;
      ch.sources[1].position = ch.sources[1].part.start;
      continue;
    }
    uint32_t want = static_cast<uint32_t>(std::min<uint64_t>(left, size - done));
    uint32_t got = ReadSourceAt(src, src.position, out + done, want);
    if (got == 0) break;  // a read error: the music ends here
    src.position += got;
    done += got;
  }
  if (done < size) {
    Finish(ch, out, done, size);
    return false;
  }
  return true;
}

// Builds a new decoder over the handle that is still open, for use after a read error, when the
// old decoder's state is no use for a simple seek.
bool CStreamPlayer::ReopenOgg(StreamSource& src) {
  if (src.oggOpen) ov_clear(&src.ogg);
  src.oggOpen = false;
  src.position = src.part.start;
  if (!src.IsOpen() || ov_open_callbacks(&src, &src.ogg, nullptr, 0, m_oggCallbacks) != 0)
    return false;
  src.oggOpen = true;
  return true;
}

// The decoding counterpart of ReadPcm. ov_read often returns less than was asked for, so the loop
// goes on until the block is full. Unlike there, a read error does not end the music at once: the
// loop part is started afresh first.
bool CStreamPlayer::ReadOgg(StreamChannel& ch, uint8_t* out, uint32_t size) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  if (ch.finished) {
    Finish(ch, out, 0, size);
    return false;
  }
  uint32_t done = 0;
  uint64_t sinceWrap = 1;  // the part being read has not been restarted yet
  int holes = 0;
  while (done < size) {
    StreamSource& src = ch.sources[ch.currentSource];
    if (!src.oggOpen) break;
    int section = 0;
    int want = static_cast<int>(std::min<uint32_t>(size - done, 1u << 16));
    // Little-endian, 2 bytes per sample, signed: the layout of the 16-bit buffer. 0 means the end
    // of the part and a negative value an error.
    long n = ov_read(&src.ogg, reinterpret_cast<char*>(out + done), want, 0, 2, 1, &section);
    if (n > 0) {
      done += static_cast<uint32_t>(n);
      sinceWrap += static_cast<uint64_t>(n);
      holes = 0;
      continue;
    }
    // Up to 63 gaps in a row are skipped; the 64th is handled like a read error. Decoded data sets
    // the count back to zero.
    if (n == OV_HOLE && ++holes < kMaxHoles) continue;
    holes = 0;
    // The end of a part or a read error: the loop part (re)starts unless the piece does not
    // loop, or the loop part gave nothing since it last started (empty, or failing at once:
    // going round again would never fill the buffer).
    bool isLoopPart = ch.currentSource == 1;
    if (isLoopPart && (ch.loop != 1 || sinceWrap == 0)) break;
    ch.currentSource = 1;
    StreamSource& loop = ch.sources[1];
    // After a clean end a seek to the start is enough; after an error, or without an open decoder,
    // the loop part is opened anew.
    bool restarted = n == 0 && loop.oggOpen ? ov_raw_seek(&loop.ogg, 0) == 0 : ReopenOgg(loop);
    if (!restarted) break;
    sinceWrap = 0;
  }
  if (done < size) {
    Finish(ch, out, done, size);
    return false;
  }
  return true;
}

// A locked range may come back in two pieces, which are filled in playing order. If the lock fails
// nothing is read, so the music does not skip ahead.
void CStreamPlayer::FillQuarter(StreamChannel& ch, uint32_t quarter) {
  uint8_t *p1 = nullptr, *p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  if (ch.buffer->Lock(quarter * ch.quarterBytes, ch.quarterBytes, &p1, &n1, &p2, &n2)) {
    Fill(ch, p1, n1);
    if (p2) Fill(ch, p2, n2);
    ch.buffer->Unlock();
  }
}

// Fills the quarters that Play left over. primeNext moves on with each one, so RefillQuarter and
// this method never fill the same one twice.
void CStreamPlayer::ServicePrime() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  m_primeEvent.Reset();
  for (StreamChannel& ch : m_channels) {
    if (!ch.buffer || ch.quarterBytes == 0) continue;
    while (ch.primeNext < ch.primeEnd) FillQuarter(ch, ch.primeNext++);
  }
}

// Event k marks the end of quarter k and fills the quarter before it, so the write stays well away
// from the cursor. After Play has provided quarters 0 to 2, event 0 fills quarter 3, event 1 fills
// quarter 0, and so on round the buffer.
void CStreamPlayer::RefillQuarter(int event) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  // Reset before the work, so a notification that arrives during the fill is kept for the next
  // round.
  m_events[event].Reset();
  StreamChannel& ch = m_channels[event / 4];
  if (!ch.buffer || ch.quarterBytes == 0) return;
  // Quarters Play left come first, so the music stays in order.
  while (ch.primeNext < ch.primeEnd) FillQuarter(ch, ch.primeNext++);
  // The quarter that just played is refilled: the play cursor has moved into the next one.
  FillQuarter(ch, (event % 4 + 3) % 4);
  ch.refills++;
  CheckEnded(ch);
}

// The events are checked twice because a refill resets its event before it writes. Taking the lock
// waits for such a refill to end, and the second check sees what was signalled meanwhile.
bool CStreamPlayer::IsRefillPending() const {
  auto anySet = [this] {
    if (m_primeEvent.IsSet()) return true;
    for (const CSyncEvent& e : m_events)
      if (e.IsSet()) return true;
    return false;
  };
  if (anySet()) return true;
  // A refill in progress holds the lock.
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  return anySet();
}

void CStreamPlayer::ServiceRefills() {
  // Quarters left by Play precede any refill in playing order, so they are served first.
  if (m_primeEvent.IsSet()) ServicePrime();
  for (int e = 0; e < 8; ++e)
    if (m_events[e].IsSet()) RefillQuarter(e);
}

void CStreamPlayer::RefillThreadProc() {
  CSyncEvent* events[9];
  for (int e = 0; e < 8; ++e) events[e] = &m_events[e];
  events[8] = &m_primeEvent;
  while (!m_quit) {
    // The index only tells whether the wait failed; ServiceRefills then looks at all events, so
    // one wake-up can serve several. m_quit is tested again because Destroy sets the events just
    // to end this wait.
    int e = WaitForAnyEvent(events, 9, kWaitInfinite);
    if (m_quit || e < 0) break;
    ServiceRefills();
  }
}

// Walks the fade curve backwards and scales it to the volume the channel had at the start. With
// base 8000 the curve's top value 0 gives -2000, a curve value of -4000 gives -5200, and -10000
// gives silence. 250 ms into a 1000 ms fade the index is 374.
uint32_t CStreamPlayer::FadeOutStep(uint8_t index) {
  if (m_fadeElapsed >= m_fadeTotal) {
    CloseChannel(index, true);
    m_fadeState = 0;
    return kWaitInfinite;
  }
  StreamChannel& ch = m_channels[index];
  uint64_t i = uint64_t{m_fadeTotal - m_fadeElapsed} * (kFadeCurveLength - 1) / m_fadeTotal;
  int64_t v = int64_t{SoundFadeCurve[i] + 10000} * ch.fadeOutBase / 10000 - 10000;
  ApplyVolume(index, ClampVolume(v));
  return kFadeStepMs;
}

// Returns how long the fade thread may sleep: one step while a fade runs, otherwise until it is
// signalled. `now` has to come from the clock of PlatformTimeMs, which set m_fadeLast; the
// unsigned difference stays right when that clock wraps.
uint32_t CStreamPlayer::StepFade(uint32_t now) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  m_fadeElapsed += now - m_fadeLast;
  m_fadeLast = now;
  uint32_t wait = kWaitInfinite;
  if (m_fadeState == 1) {
    int32_t volume = m_volume;
    if (m_fadeElapsed < m_fadeTotal) {
      uint64_t i = uint64_t{m_fadeElapsed} * (kFadeCurveLength - 1) / m_fadeTotal;
      volume = CurveFadeVolume(static_cast<int>(i), m_volume);
      wait = kFadeStepMs;
    } else {
      m_fadeState = 0;
    }
    ApplyVolume(m_current, volume);
    if (m_crossFade == 1) FadeOutStep(m_idle);
    // Cleared only after the idle channel has had its step: both channels share one elapsed time,
    // so that last step also closes the old music.
    if (m_fadeState == 0) m_crossFade = 0;
  } else if (m_fadeState == 2) {
    wait = FadeOutStep(m_current);
    if (m_crossFade == 1) FadeOutStep(m_idle);
    if (m_fadeState == 0) m_crossFade = 0;
  }
  return wait;
}

// Follows fread and returns whole items, 0 at the end of the part. The cap of 1 MiB keeps the
// count within 32 bits; the decoder asks again for the rest.
size_t CStreamPlayer::StreamSourceRead(void* buffer, size_t size, size_t count, void* source) {
  auto* s = static_cast<StreamSource*>(source);
  if (size == 0 || !s->IsOpen() || s->position >= s->part.end) return 0;
  uint64_t n = std::min<uint64_t>({uint64_t{size} * count, s->part.end - s->position, 1u << 20});
  uint32_t got = ReadSourceAt(*s, s->position, buffer, static_cast<uint32_t>(n));
  s->position += got;
  return got / size;
}

// The decoder sees the part as a file of its own. For a part at 1000-5000, an offset of 200 from
// the start gives 1200, and 9000 is held at 5000. The 0 returned also tells the decoder that the
// source can seek, which ov_raw_seek needs.
int CStreamPlayer::StreamSourceSeek(void* source, ogg_int64_t offset, int whence) {
  auto* s = static_cast<StreamSource*>(source);
  int64_t base = whence == SEEK_SET   ? static_cast<int64_t>(s->part.start)
                 : whence == SEEK_END ? static_cast<int64_t>(s->part.end)
                                      : static_cast<int64_t>(s->position);
  int64_t lo = static_cast<int64_t>(s->part.start), hi = static_cast<int64_t>(s->part.end);
  // Saturating: an offset near the limits of 64 bits must not wrap.
  int64_t target = offset > 0 && base > INT64_MAX - offset   ? hi
                   : offset < 0 && base < INT64_MIN - offset ? lo
                                                             : base + offset;
  s->position = static_cast<uint64_t>(std::clamp(target, lo, hi));
  return 0;
}

int CStreamPlayer::ReturnZero(void*) { return 0; }

// Counts from the start of the part, to match the offsets that StreamSourceSeek takes.
long CStreamPlayer::StreamSourceTell(void* source) {
  auto* s = static_cast<StreamSource*>(source);
  return static_cast<long>(s->position - s->part.start);
}
