/*
 * Plays one chosen CD track through a device interface and reports to its owner through a host
 * interface. SetTrack stores the request; Play opens the device, limits playback to the track's
 * range and starts it, and OnNotify then either repeats that range or closes. A fade moves only
 * when UpdateFade is called with the time, and a finished fade-out merely asks the host to stop,
 * so StopAndClose must still follow. The device's time format is shared state: methods that switch
 * it away from TMSF put TMSF back before returning.
 */
#include "sound/CdAudio.h"

#include <algorithm>
#include <cstdlib>

#include "platform/PlatformBackend.h"
#include "sound/Mixer.h"

namespace {

// Open fails here, so Play gives up before it needs anything else from the device. Close still
// reports success.
class CNoCdDevice : public CCdDevice {
 public:
  bool Open(const std::string&, const std::string&) override { return false; }
  bool Close() override { return true; }
  bool QueryMediaPresent(std::string& answer) override {
    answer = "false";
    return false;
  }
  bool QueryTrackLength(int, std::string&) override { return false; }
  bool SetTimeFormat(CdTimeFormat) override { return false; }
  bool Play(bool, uint32_t, bool, uint32_t) override { return false; }
  bool Stop() override { return false; }
  bool Pause() override { return false; }
  bool GetPosition(uint32_t&) override { return false; }
  bool GetCurrentTrack(uint32_t&) override { return false; }
};

class CNoCdHost : public CCdHost {
 public:
  void PostStopRequest() override {}
};

// Only the letters A to Z are folded, and both texts must end together: "TRUE" matches "true", but
// "true" with a trailing space does not.
bool SameNoCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return false;
  }
  return i == a.size() && !b[i];
}

// Reads the number at `at` of "mm:ss:ff" as the C library's atoi does; 0 past the end.
uint32_t FieldAt(const std::string& text, size_t at) {
  if (at >= text.size()) return 0;
  // The conversion stops at the first non-digit, so "03:25:10" read at 3 gives 25. Negative
  // numbers become 0 before the unsigned cast.
  int v = std::atoi(text.c_str() + at);
  return v < 0 ? 0 : static_cast<uint32_t>(v);
}

// StopAndClose blocks its caller for this long when a fade has run to its end.
constexpr uint32_t kCloseAfterFadeMs = 1000;

}  // namespace

// One object serves all callers and lives until the program ends, so callers must not delete it.
CCdDevice* NoCdDevice() {
  static CNoCdDevice none;
  return &none;
}

CCdHost* NoCdHost() {
  static CNoCdHost none;
  return &none;
}

// A null host or device is replaced here, so later calls through them need no test. The mixer may
// stay null, and the fade methods test for it.
CCdAudio::CCdAudio(CCdHost* host, int32_t driveIndex, uint32_t optionA, uint32_t optionB,
                   CCdDevice* device, CMixer* mixer)
    : m_host(host ? host : NoCdHost()),
      m_device(device ? device : NoCdDevice()),
      m_mixer(mixer),
      m_optionA(optionA),
      m_optionB(optionB),
      m_driveIndex(driveIndex) {
  // Index 2 gives "C:". Outside 0 to 25 the element stays empty, which asks for the default drive.
  if (driveIndex >= 0 && driveIndex <= 25)
    m_driveElement = std::string(1, static_cast<char>('A' + driveIndex)) + ":";
}

void CCdAudio::SetOptions(uint32_t a, uint32_t b) {
  m_optionA = a;
  m_optionB = b;
}

void CCdAudio::SetTrack(int32_t track, uint8_t loop) {
  m_track = track;
  m_loop = loop;
}

bool CCdAudio::OpenDevice() {
  m_alias = "CD" + std::to_string(PlatformTimeMs()) + ":";
  if (!m_device->Open(m_alias, m_driveElement)) return false;
  std::string answer;
  if (!m_device->QueryMediaPresent(answer) || !SameNoCase(answer, "true")) {
    // m_open is not set yet, so CloseDevice would skip the close; the device has to be closed
    // directly.
    m_device->Close();
    return false;
  }
  m_open = true;
  return true;
}

void CCdAudio::CloseDevice() {
  if (m_open) m_device->Close();
  m_open = false;
}

bool CCdAudio::GetTrackRange(uint32_t* from, uint32_t* to, int32_t track) {
  m_device->SetTimeFormat(CdTimeFormat::Tmsf);
  std::string answer;
  if (!m_device->QueryTrackLength(track, answer)) return false;
  // The fields are read at fixed offsets, so each must be two digits wide. "03:01:10" borrows a
  // minute and ends at 02:59:10, while "00:01:40" has nothing to borrow and stays as it is.
  uint32_t minutes = FieldAt(answer, 0), seconds = FieldAt(answer, 3), frames = FieldAt(answer, 6);
  // The end is taken 2 seconds before the track's length; a track shorter than that keeps it.
  if (seconds >= 2) {
    seconds -= 2;
  } else if (minutes != 0) {
    seconds += 58;
    minutes -= 1;
  }
  if (from) *from = MakeTmsf(static_cast<uint32_t>(track), 0, 0, 0);
  if (to) *to = MakeTmsf(static_cast<uint32_t>(track), minutes, seconds, frames);
  return true;
}

void CCdAudio::Play() {
  if (m_track <= 0) return;
  if (m_playing) StopAndClose();
  uint32_t from = 0, to = 0;
  // The order matters: the range can be queried only on an open device, and it leaves the device
  // in TMSF, the format in which Play reads both ends.
  bool ok =
      OpenDevice() && GetTrackRange(&from, &to, m_track) && m_device->Play(true, from, true, to);
  if (!ok) {
    // No disc, or a track that cannot be played: the request is forgotten.
    CloseDevice();
    m_track = 0;
    return;
  }
  m_paused = 0;
  m_playing = 1;
  // m_fadeActive and m_fadingIn are left alone, so a fade-in requested before Play carries on,
  // with its clock starting at the next UpdateFade.
  m_fadingOut = m_fadeDone = m_fadeStarted = 0;
  m_lastLevel = 0;
  m_device->SetTimeFormat(CdTimeFormat::Milliseconds);
  uint32_t position = 0;
  if (m_device->GetPosition(position)) {
    // GetPosition subtracts this to count milliseconds from the start of the track.
    m_startPosition = position;
    m_startValid = 1;
  }
  m_device->SetTimeFormat(CdTimeFormat::Tmsf);
}

void CCdAudio::StopAndClose() {
  if (!m_playing) return;
  bool stopped = m_device->Stop();
  bool closed = m_device->Close();
  // If either call fails, all state is kept and the CD still counts as playing, so a later call
  // can try again.
  if (!stopped || !closed) return;
  m_open = false;
  // m_fadeDone outlives m_fadeActive, which UpdateFade has already cleared by the time the host
  // acts on the stop request.
  if (m_fadeDone)
    if (CPlatformBackend* p = GetPlatform()) p->SleepMs(kCloseAfterFadeMs);
  m_playing = m_paused = 0;
  m_fadeActive = m_fadingOut = m_fadingIn = m_fadeDone = m_fadeStarted = 0;
  m_lastLevel = 0;
  m_startValid = 0;
  m_startPosition = 0;
}

void CCdAudio::Close() {
  if (m_playing) StopAndClose();
}

void CCdAudio::SetPaused(uint8_t pause) {
  if (m_track <= 0) return;
  m_device->SetTimeFormat(CdTimeFormat::Tmsf);
  if (pause) {
    // A paused CD does not count as playing, so OnNotify ignores notifications until it is
    // resumed.
    m_playing = 0;
    m_paused = 1;
    m_device->Pause();
    return;
  }
  uint32_t current = 0;
  if (!m_device->GetCurrentTrack(current)) {
    CloseDevice();
    m_playing = 0;
    return;
  }
  uint32_t from = 0, to = 0;
  // On the requested track, playback goes on from the current position to the track's end. If the
  // device has moved to another track, it restarts at the requested one; without a range it plays
  // on with no limits.
  if (GetTrackRange(&from, &to, m_track))
    m_device->Play(current != static_cast<uint32_t>(m_track), from, true, to);
  else
    m_device->Play(false, 0, false, 0);
  m_playing = 1;
  m_paused = 0;
}

void CCdAudio::OnNotify() {
  if (m_track <= 0 || !m_playing) return;
  uint32_t from = 0, to = 0;
  // Looping replays the range on the device that is already open. If the range cannot be read, the
  // track ends as an unlooped one does.
  if (m_loop && GetTrackRange(&from, &to, m_track)) {
    if (!m_device->Play(true, from, true, to)) {
      CloseDevice();
      m_playing = 0;
    }
    return;
  }
  StopAndClose();
}

bool CCdAudio::FadeOut(uint32_t ms) {
  if (!m_playing) return false;
  // With no CD line to fade, the music stops at once and the request still counts as met.
  if (!m_mixer || !m_mixer->HasLine(CMixer::kCdGroup)) {
    StopAndClose();
    return true;
  }
  StartFade(ms, true);
  return true;
}

// The caller must have checked m_mixer. The level read here is where a fade-out begins and where a
// fade-in ends.
void CCdAudio::StartFade(uint32_t ms, bool out) {
  m_fadeStartLevel = m_mixer->GetLevel(CMixer::kCdGroup);
  m_fadeStartTime = 0;
  m_fadeDuration = ms;
  m_fadeActive = 1;
  m_fadingOut = out ? 1 : 0;
  m_fadingIn = out ? 0 : 1;
  m_fadeDone = m_fadeStarted = 0;
  // No real level equals -1, so the first computed level counts as a change.
  m_lastLevel = -1;
}

bool CCdAudio::FadeIn(uint32_t ms) {
  // A fade-in has to be requested before Play; once the CD is playing it is refused.
  if (m_playing) return false;
  if (!m_mixer || !m_mixer->HasLine(CMixer::kCdGroup)) return true;
  StartFade(ms, false);
  return true;
}

void CCdAudio::UpdateFade(uint32_t now) {
  if (!m_fadeActive) return;
  if (!m_fadeStarted) {
    m_fadeStarted = 1;
    m_fadeStartTime = now;
  }
  // Finishing takes one more call after the last level was set: a fade-out then posts its stop
  // request, and a fade-in sets its full level.
  if (m_fadeDone) {
    if (m_fadingOut)
      m_host->PostStopRequest();
    else if (m_mixer)
      m_mixer->SetLevel(CMixer::kCdGroup, m_fadeStartLevel);
    m_fadeActive = m_fadingOut = m_fadingIn = 0;
    return;
  }
  // Unsigned subtraction stays right when the millisecond counter wraps.
  uint32_t elapsed = now - m_fadeStartTime;
  if (elapsed >= m_fadeDuration) {
    elapsed = m_fadeDuration;
    m_fadeDone = 1;
  }
  // From level 200 over 1000 ms, a fade-out is at 750 * 200 / 1000 = 150 after 250 ms, and a
  // fade-in at 50. The 64-bit product cannot overflow for long fades, and a duration of 0 skips
  // the division.
  int64_t level = 0;
  if (m_fadeDuration != 0) {
    if (m_fadingOut)
      level = int64_t{m_fadeDuration - elapsed} * m_fadeStartLevel / m_fadeDuration;
    else
      level = int64_t{m_fadeStartLevel} * elapsed / m_fadeDuration;
  }
  level = std::clamp<int64_t>(level, 0, m_fadingOut ? 255 : m_fadeStartLevel);
  if (level != m_lastLevel) {
    m_lastLevel = static_cast<int32_t>(level);
    if (m_mixer) m_mixer->SetLevel(CMixer::kCdGroup, static_cast<uint8_t>(level));
  }
}

bool CCdAudio::GetPosition(uint8_t format, uint32_t* ms, uint32_t* f1, uint32_t* f2, uint32_t* f3,
                           uint32_t* f4) {
  // Clearing the outputs first means that a false return leaves zeros in them.
  for (uint32_t* out : {ms, f1, f2, f3, f4})
    if (out) *out = 0;
  if (!m_playing) return false;
  CdTimeFormat tf = format == 0   ? CdTimeFormat::Milliseconds
                    : format == 1 ? CdTimeFormat::Msf
                                  : CdTimeFormat::Tmsf;
  m_device->SetTimeFormat(tf);
  uint32_t position = 0;
  bool ok = m_device->GetPosition(position);
  if (ok) {
    if (format == 0) {
      if (ms) *ms = m_startValid ? position - m_startPosition : 0;
    } else {
      uint32_t* outs[4] = {f1, f2, f3, f4};
      // A position of 0x1E0A0203 gives 3, 2, 10 and 30.
      for (int i = 0; i < 4; ++i)
        if (outs[i]) *outs[i] = (position >> (8 * i)) & 0xFF;
    }
  }
  m_device->SetTimeFormat(CdTimeFormat::Tmsf);
  return ok;
}
