/*
 * Plays wave sounds on numbered channels, each with several buffer rows: row 0 is filled from the
 * file and the others are duplicated from it, so a sound can overlap itself. Init has to make the
 * device before a load can succeed. Loading replaces a channel's rows, Play starts the next one,
 * and a volume goes to the channel's rows together. Starting a fade records its level, start time
 * and length; UpdateFades must then be called repeatedly on the host's clock to move the volume
 * and finish the fade.
 */
#include "sound/SoundManager.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "sound/SoundTables.h"
#include "sound/WaveParser.h"

// The music stream, the effect player and the voice player are not part of this manager yet:
// as when they could not be created, channel 32 and 33 requests and named effects do nothing
// and their queries answer false or 0.

CSoundManager::CSoundManager(CSoundHost* host) : m_host(host ? host : &m_noHost) {}

CSoundManager::~CSoundManager() { Shutdown(); }

// Returns 0 for success and 1 when no device can be made. A further call keeps the device that is
// there and only notes the rate.
uint8_t CSoundManager::Init(uint32_t sampleRate) {
  if (!m_directSound) {
    m_directSound = CAudioDevice::Create(sampleRate);
    if (!m_directSound) return 1;
  }
  m_sampleRate = sampleRate;
  return 0;
}

// Buffers are deleted before the device that made them. StopAllChannels frees only channels that
// have a row 0, so ReleaseRows then goes over them all. Running it twice is harmless, as the
// pointers are null afterwards.
void CSoundManager::Shutdown() {
  StopAllChannels(1);
  for (int c = 0; c < kChannelCount; ++c) ReleaseRows(c);
  delete m_directSound;
  m_directSound = nullptr;
}

// The settings level for a channel's kind of sound; UpdateFades puts a channel back to it when a
// fade ends. Channel 34 shares the effect level.
uint8_t CSoundManager::GetClassLevel(int channel) const {
  if (channel <= 31 || channel == 34) return m_host->GetEffectLevel();
  if (channel == kVoiceChannel) return m_host->GetVoiceLevel();
  if (channel == kMusicChannel) return m_host->GetMusicLevel();
  return 0;
}

void CSoundManager::ReleaseRows(int channel) {
  for (int r = 0; r < kRowCount; ++r) {
    delete m_buffers[r][channel];
    m_buffers[r][channel] = nullptr;
  }
  m_row[channel] = 0;
}

void CSoundManager::StopRows(int channel) {
  for (int r = 0; r < kRowCount; ++r)
    if (m_buffers[r][channel]) m_buffers[r][channel]->Stop();
}

CAudioBuffer* CSoundManager::GetRowBuffer(int channel, int row) const {
  if (!IsValidChannel(channel) || row < 0 || row >= kRowCount) return nullptr;
  return m_buffers[row][channel];
}

uint32_t CSoundManager::GetCurrentRow(int channel) const {
  return IsValidChannel(channel) ? m_row[channel] : 0;
}

// Copies at most the buffer's size and returns the bytes written, 0 on failure. The lock may hand
// out the range in two parts, the second continuing the data where the first stopped.
uint32_t CSoundManager::FillBuffer(CAudioBuffer* buffer, const uint8_t* data, uint32_t size) {
  if (!buffer || !data || size == 0) return 0;
  uint8_t *p1 = nullptr, *p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  if (!buffer->Lock(0, std::min(size, buffer->GetSize()), &p1, &n1, &p2, &n2)) return 0;
  std::memcpy(p1, data, n1);
  if (p2) std::memcpy(p2, data + n1, n2);
  buffer->Unlock();
  return n1 + n2;
}

// Deletes the channel's old rows first, then fills the place of row 0 only. The manager keeps
// ownership of the returned buffer.
CAudioBuffer* CSoundManager::CreateChannelBuffer(int channel, const WaveFormat& format,
                                                 uint32_t size) {
  if (!IsValidChannel(channel) || !m_directSound) return nullptr;
  ReleaseRows(channel);
  m_buffers[0][channel] = m_directSound->CreateBuffer(format, size, 0);
  return m_buffers[0][channel];
}

// A row whose duplicate could not be had stays null, and Play passes over it.
void CSoundManager::DuplicateChannelBuffer(int channel) {
  if (!IsValidChannel(channel) || !m_buffers[0][channel]) return;
  for (int r = 1; r < kRowCount; ++r) {
    delete m_buffers[r][channel];
    m_buffers[r][channel] = m_buffers[0][channel]->Duplicate();
  }
}

// Empty sample data counts as failure, because FillBuffer then returns 0; a failure leaves the
// channel without rows.
bool CSoundManager::CreateStaticBuffer(int channel, const WaveFormat& format, const uint8_t* data,
                                       uint32_t size) {
  CAudioBuffer* buffer = CreateChannelBuffer(channel, format, size);
  if (!buffer || FillBuffer(buffer, data, size) == 0) {
    if (IsValidChannel(channel)) ReleaseRows(channel);
    return false;
  }
  DuplicateChannelBuffer(channel);
  return true;
}

bool CSoundManager::LoadChannel(const uint8_t* data, uint32_t size, int channel, const char* name) {
  (void)name;  // the voice and music players take the name
  if (!IsValidChannel(channel)) return false;
  if (channel == kVoiceChannel) return true;
  if (channel == kMusicChannel) return false;
  // The old sound goes before the new data is parsed, so a damaged file leaves the channel empty.
  // The samples are copied into the buffer, so the caller's data need not outlive the call.
  ReleaseChannel(channel);
  WaveFormat format;
  const uint8_t* pcm = nullptr;
  uint32_t pcmSize = 0;
  if (!ReadRiffWave(data, size, format, &pcm, &pcmSize)) return false;
  return CreateStaticBuffer(channel, format, pcm, pcmSize);
}

bool CSoundManager::LoadChannel(CFile* file, uint32_t size, int channel, const char* name) {
  if (!IsValidChannel(channel)) return false;
  if (channel == kVoiceChannel || channel == kMusicChannel)
    return LoadChannel(static_cast<const uint8_t*>(nullptr), 0, channel, name);
  if (!file || !file->IsOpen()) {
    ReleaseChannel(channel);
    return false;
  }
  uint64_t position = file->GetPosition(), length = file->GetLength();
  // Reads from the file's current position and no further than its end: at position 100 of 1000
  // bytes, a request for 2000 gets 900.
  uint32_t available =
      position < length ? static_cast<uint32_t>(std::min<uint64_t>(length - position, size)) : 0;
  std::vector<uint8_t> image(available);
  uint32_t got = file->Read(image.data(), available);
  return LoadChannel(image.data(), got, channel, name);
}

void CSoundManager::Play(int channel, uint8_t loop, uint8_t wait) {
  if (!IsValidChannel(channel) || channel == kVoiceChannel) return;
  if (channel == kMusicChannel) {
    m_loop[channel] = loop;
    m_pendingMusicFade = 0;
    m_fadingOut[channel] = 0;
    return;
  }
  // Rows in turn, so a sound replayed quickly overlaps its earlier plays.
  for (int tries = 0; tries < kRowCount; ++tries) {
    // Loading sets the row to 0, so the first play takes row 1 if it is there. Missing rows are
    // skipped, and with none at all nothing starts.
    m_row[channel] = (m_row[channel] + 1) % kRowCount;
    CAudioBuffer* row = m_buffers[m_row[channel]][channel];
    if (!row) continue;
    m_loop[channel] = loop;
    m_wait[channel] = wait;
    if (!loop) row->SetCurrentPosition(0);
    // The mixer reports a started buffer as playing at once: there is no start-up to wait for.
    if (!row->Play(loop != 0)) row->Stop();
    break;
  }
  // Only a fade-out is called off. A fade-in stays active, since FadeInChannel refuses a playing
  // channel and so has to be called before Play.
  m_fadingOut[channel] = 0;
}

// Clears the stored level but not the volume set on the buffers. Without release the rows stay
// loaded and can be played again.
void CSoundManager::StopChannel(int channel, uint8_t release) {
  if (!IsValidChannel(channel)) return;
  m_loop[channel] = m_wait[channel] = m_level[channel] = 0;
  if (channel == kMusicChannel) {
    m_pendingMusicFade = 0;
    return;
  }
  if (channel == kVoiceChannel) return;
  StopRows(channel);
  if (release && m_buffers[0][channel]) ReleaseChannel(channel);
}

void CSoundManager::StopAllChannels(uint8_t release) {
  for (int c = 0; c < kChannelCount; ++c) StopChannel(c, release);
}

void CSoundManager::ReleaseChannel(int channel) {
  if (!IsValidChannel(channel)) return;
  m_loop[channel] = m_wait[channel] = m_level[channel] = 0;
  if (channel == kMusicChannel) return;
  StopRows(channel);
  ReleaseRows(channel);
}

// Looks at the row started last; earlier overlapping plays of the same sound do not count.
bool CSoundManager::IsPlaying(int channel) const {
  if (!IsStatic(channel)) return false;
  CAudioBuffer* row = m_buffers[m_row[channel]][channel];
  return row && (row->GetStatus() & kAudioStatusPlaying);
}

bool CSoundManager::IsAnyPlaying() const {
  for (int c = 0; c < kChannelCount; ++c)
    if (IsPlaying(c)) return true;
  return false;
}

// Effect channels count only when Play was given the wait flag, the voice channel without it.
// Music and channel 34 never hold up the script.
bool CSoundManager::IsWaitSoundPlaying() const {
  for (int c = 0; c < kChannelCount; ++c) {
    if (c == kMusicChannel || c == 34) continue;
    if ((c == kVoiceChannel || m_wait[c]) && IsPlaying(c)) return true;
  }
  return false;
}

uint8_t CSoundManager::GetLoopFlag(int channel) const {
  return IsValidChannel(channel) ? m_loop[channel] : 0;
}

uint32_t CSoundManager::GetPlayPosition(int channel) const {
  if (!IsStatic(channel)) return 0;
  CAudioBuffer* row = m_buffers[m_row[channel]][channel];
  if (!row || row->GetFormat().avgBytesPerSec == 0) return 0;
  uint32_t play = 0;
  row->GetCurrentPosition(&play, nullptr);
  // Byte 88,200 at 176,400 bytes per second is 500 ms. The product needs 64 bits once the position
  // passes 4,294,967 bytes.
  return static_cast<uint32_t>(uint64_t{play} * 1000 / row->GetFormat().avgBytesPerSec);
}

// Leaves the loop flag at 1, which is how ResumeLoopingChannel knows the channel again;
// StopChannel would clear it. Other non-zero loop values loop too but are not suspended.
void CSoundManager::SuspendLoopingChannel(int channel) {
  if (IsStatic(channel) && m_loop[channel] == 1) StopRows(channel);
}

void CSoundManager::ResumeLoopingChannel(int channel) {
  if (IsValidChannel(channel) && m_loop[channel] == 1 && m_buffers[0][channel]) Play(channel, 1, 0);
}

void CSoundManager::SetChannelVolume(int channel, uint8_t level) {
  if (!IsValidChannel(channel) || channel == kMusicChannel || channel == kVoiceChannel) return;
  int32_t volume;
  if (channel <= 31) {
    // Capping the master at 100 keeps the table index within 0 to 255: master 50 and level 200
    // give index 100.
    uint32_t master = std::min<uint32_t>(m_host->GetEffectMasterPercent(), 100);
    volume = MillibelVolumeTable[master * level / 100];
    if (m_effectMute) volume = kVolumeSilent;
  } else {
    volume = MillibelVolumeTable[level];
  }
  // Keeps the level before master and mute are applied, because the fades start from it and pass
  // their results through here again.
  m_level[channel] = level;
  for (int r = 0; r < kRowCount; ++r)
    if (m_buffers[r][channel]) m_buffers[r][channel]->SetVolume(volume);
}

// With nothing playing, the script hears at once that the channel is idle. Otherwise it hears so
// from UpdateFades when the fade ends. A length of 0 ends at the next update.
bool CSoundManager::FadeOutChannel(int channel, uint32_t ms) {
  if (!IsValidChannel(channel)) return false;
  if (channel == kMusicChannel) return true;
  if (!IsPlaying(channel)) {
    m_host->SetScriptChannelState(channel, 0);
    return false;
  }
  m_fadeLevel[channel] = m_level[channel];
  m_fadeDuration[channel] = ms;
  m_fadeStart[channel] = m_host->GetTime();
  m_fadingOut[channel] = 1;
  m_fadingIn[channel] = 0;
  return true;
}

bool CSoundManager::FadeInChannel(int channel, uint32_t ms) {
  if (!IsValidChannel(channel)) return false;
  if (channel == kMusicChannel) {
    m_pendingMusicFade = ms;
    return true;
  }
  if (ms == 0) {
    m_fadingOut[channel] = m_fadingIn[channel] = 0;
    return true;
  }
  if (IsPlaying(channel)) return false;
  // The present level is the fade's target, so it must be saved before SetChannelVolume below
  // overwrites it with 0.
  m_fadeLevel[channel] = m_level[channel];
  m_fadeDuration[channel] = ms;
  m_fadeStart[channel] = m_host->GetTime();
  m_fadingOut[channel] = 0;
  m_fadingIn[channel] = 1;
  SetChannelVolume(channel, 0);
  m_host->WaitResumeDelay();
  return true;
}

bool CSoundManager::GetFadeOutFlag(int channel) const {
  return IsValidChannel(channel) && m_fadingOut[channel];
}

bool CSoundManager::GetFadeInFlag(int channel) const {
  return IsValidChannel(channel) && m_fadingIn[channel];
}

void CSoundManager::UpdateFades(uint32_t now) {
  for (int c = 0; c < kChannelCount; ++c) {
    uint32_t duration = m_fadeDuration[c];
    if (m_fadingOut[c]) {
      // Unsigned subtraction carries the fade over a wrap of the clock: from 0xFFFFFF00 to
      // 0x00000100 is 512 ms.
      uint32_t elapsed = now - m_fadeStart[c];
      uint32_t level = 0;
      if (elapsed < duration)
        level = static_cast<uint32_t>(uint64_t{m_fadeLevel[c]} * (duration - elapsed) / duration);
      level = std::min<uint32_t>(level, 255);
      SetChannelVolume(c, static_cast<uint8_t>(level));
      // From level 200 over 1000 ms, 250 ms give 150. Rounding down can end the fade slightly
      // early: at 996 ms the level is already 0.
      if (level == 0) {
        uint8_t classLevel = GetClassLevel(c);
        m_fadingOut[c] = 0;
        // StopChannel zeroes the stored level, so the class level is set after it; the next play
        // or fade-in then starts from that level instead of silence.
        StopChannel(c, 0);
        SetChannelVolume(c, classLevel);
        m_host->SetScriptChannelState(c, 0);
      }
    } else if (m_fadingIn[c]) {
      int32_t signedElapsed = static_cast<int32_t>(now - m_fadeStart[c]);
      // A time before the recorded start counts as 0 rather than as a huge elapsed time.
      uint64_t elapsed = signedElapsed < 0 ? 0 : static_cast<uint64_t>(signedElapsed);
      uint64_t level = duration ? uint64_t{m_fadeLevel[c]} * elapsed / duration : 0;
      // Nothing stops the elapsed time from passing the duration: target 200 over 1000 ms gives
      // 400 after 2000 ms, which would not fit the level's byte.
      level = std::min<uint64_t>(level, 255);
      SetChannelVolume(c, static_cast<uint8_t>(level));
      // The fade ends at the class level, which may differ from the target. A target of 0 is
      // reached at the first update.
      if (level >= m_fadeLevel[c]) {
        m_fadingIn[c] = 0;
        SetChannelVolume(c, GetClassLevel(c));
      }
    }
  }
}

void CSoundManager::SetEffectMute(uint8_t mute) { m_effectMute = mute; }
void CSoundManager::SetMusicMute(uint8_t mute) { m_musicMute = mute; }
void CSoundManager::SetVoiceMute(uint8_t mute) { m_voiceMute = mute; }
void CSoundManager::ReapplyVolumes() {}

void CSoundManager::PlayEffect(const char*, uint8_t, uint32_t) {}
void CSoundManager::PlayResidentEffect(const char*) {}
void CSoundManager::StopEffect(const char*, uint32_t) {}
void CSoundManager::StopAllEffects(uint32_t) {}
void CSoundManager::PlayVoice(const char*) {}

void CSoundManager::CaptureSoundState() {
  // Nothing streams and no effect player loops: the state says so.
  m_saveState = SoundSaveState{};
}

// Writes the state last captured or read, not the present one, so CaptureSoundState has to run
// first.
bool CSoundManager::WriteSoundState(uint8_t* out, uint32_t size) const {
  if (!out || size < kSoundSaveStateSize) return false;
  WriteSoundSaveState(m_saveState, out);
  return true;
}

bool CSoundManager::ReadSoundState(const uint8_t* data, uint32_t size) {
  return ReadSoundSaveState(data, size, m_saveState);
}

void CSoundManager::RestoreSoundState(uint32_t) {}
