// Music from audio tracks of a CD: one track at a time, looping, pause and resume, and fades
// through the mixer's CD group. This platform has no CD device: the absent device opens
// nothing, so play requests are forgotten and every query answers "not playing".
#pragma once

#include <cstdint>
#include <string>

class CMixer;

enum class CdTimeFormat { Milliseconds = 0, Msf = 1, Tmsf = 2 };

// A track position in TMSF form: track, minutes, seconds and frames, lowest byte first.
inline uint32_t MakeTmsf(uint32_t t, uint32_t m, uint32_t s, uint32_t f) {
  return (t & 0xFF) | ((m & 0xFF) << 8) | ((s & 0xFF) << 16) | ((f & 0xFF) << 24);
}

// Seam: the CD audio device, as the engine uses it. The absent device never opens.
class CCdDevice {
 public:
  virtual ~CCdDevice() = default;
  // Opens the drive (`driveElement` "X:", or empty for the default drive) under `alias`.
  virtual bool Open(const std::string& alias, const std::string& driveElement) = 0;
  virtual bool Close() = 0;
  // The answer to "media present" ("true" when a disc is in).
  virtual bool QueryMediaPresent(std::string& answer) = 0;
  // The answer to "length track N" in minutes, seconds and frames, "mm:ss:ff".
  virtual bool QueryTrackLength(int track, std::string& answer) = 0;
  virtual bool SetTimeFormat(CdTimeFormat format) = 0;
  // Plays from `from` (or the current position) to `to` (or the end) in the time format;
  // the device reports the end through the owner's notification.
  virtual bool Play(bool hasFrom, uint32_t from, bool hasTo, uint32_t to) = 0;
  virtual bool Stop() = 0;
  virtual bool Pause() = 0;
  // The position in the current time format.
  virtual bool GetPosition(uint32_t& position) = 0;
  virtual bool GetCurrentTrack(uint32_t& track) = 0;
};

// The absent CD device of this platform.
CCdDevice* NoCdDevice();

// Seam: what the CD player asks of its owner. The do-nothing host ignores the request.
class CCdHost {
 public:
  virtual ~CCdHost() = default;
  // A fade-out has ended: the owner stops and closes the CD (StopAndClose) on its own turn.
  virtual void PostStopRequest() = 0;
};
CCdHost* NoCdHost();

class CCdAudio {
 public:
  // `device` null means the absent device; `mixer` null means no CD mixer group.
  CCdAudio(CCdHost* host, int32_t driveIndex, uint32_t optionA, uint32_t optionB,
           CCdDevice* device = nullptr, CMixer* mixer = nullptr);

  void SetOptions(uint32_t a, uint32_t b);
  void SetTrack(int32_t track, uint8_t loop);
  void Play();
  void StopAndClose();
  void Close();
  void SetPaused(uint8_t pause);
  // The device reported that a play request ended.
  void OnNotify();
  bool FadeOut(uint32_t ms);
  bool FadeIn(uint32_t ms);
  void UpdateFade(uint32_t now);
  bool IsPlaying() const { return m_playing != 0; }
  bool IsFading() const { return m_fadeActive != 0; }
  // format 0: ms since the track started into `ms`; 1 (MSF) and 2 (TMSF): the four bytes of
  // the position into f1-f4, lowest first. False (all 0) unless playing.
  bool GetPosition(uint8_t format, uint32_t* ms, uint32_t* f1, uint32_t* f2, uint32_t* f3,
                   uint32_t* f4);

  // From and to of a track in TMSF: its start to 2 seconds before its end.
  bool GetTrackRange(uint32_t* from, uint32_t* to, int32_t track);

  int32_t GetTrack() const { return m_track; }
  bool IsPaused() const { return m_paused != 0; }
  uint32_t GetOptionA() const { return m_optionA; }
  uint32_t GetOptionB() const { return m_optionB; }

 private:
  bool OpenDevice();
  // Starts a fade of the CD group from its level now; its clock starts at the next tick.
  void StartFade(uint32_t ms, bool out);
  void CloseDevice();

  CCdHost* m_host;
  CCdDevice* m_device;
  CMixer* m_mixer;
  bool m_open = false;
  uint8_t m_loop = 0;
  uint32_t m_optionA;
  uint32_t m_optionB;
  int32_t m_track = 0;
  uint8_t m_playing = 0;
  uint8_t m_startValid = 0;
  uint32_t m_startPosition = 0;
  uint8_t m_paused = 0;
  uint8_t m_fadeStartLevel = 0;
  uint32_t m_fadeStartTime = 0;
  uint32_t m_fadeDuration = 0;
  uint8_t m_fadeActive = 0;
  uint8_t m_fadingOut = 0;
  uint8_t m_fadingIn = 0;
  uint8_t m_fadeDone = 0;
  uint8_t m_fadeStarted = 0;
  int32_t m_lastLevel = 0;
  std::string m_driveElement;
  int32_t m_driveIndex;
  std::string m_alias;
};
