// Music levels of the system mixer's source lines (wave output, synthesizer, and the CD group:
// CD, auxiliary and digital lines), with the values found at start put back at the end. This
// platform has no system mixer: the mixer device is absent unless a test supplies one, so no
// line is usable, no level is written and no wait is made.
#pragma once

#include <cstdint>

class CSoundHost;

// Source lines by component, in line order.
enum class MixerComponent { WaveOut, Synthesizer, CompactDisc, Auxiliary, Digital };

struct MixerControlInfo {
  uint32_t id = 0;
  uint32_t items = 0;
  uint32_t minimum = 0;
  uint32_t maximum = 0;
};

// Seam: the system's mixer, as the engine uses it. The absent device has no lines.
class CMixerDevice {
 public:
  virtual ~CMixerDevice() = default;
  // False when no mixer can be opened.
  virtual bool Open() = 0;
  virtual void Close() = 0;
  // Whether the wave output and the synthesizer report a volume control of their own.
  virtual bool HasWaveVolume() = 0;
  virtual bool HasSynthVolume() = 0;
  // The volume control of the source line of `component`; false when there is none.
  virtual bool FindVolumeControl(MixerComponent component, MixerControlInfo& info) = 0;
  virtual bool ReadValue(uint32_t controlId, uint32_t& value) = 0;
  virtual bool WriteValue(uint32_t controlId, uint32_t value) = 0;
};

// The absent mixer of this platform.
CMixerDevice* NoMixerDevice();

struct MixerLine {
  int64_t controlId = -1;  // -1: the line cannot be used
  uint32_t items = 0;
  uint32_t minimum = 0;
  uint32_t maximum = 0;
  int64_t savedValue = -1;  // -1: none
};

class CMixer {
 public:
  static constexpr int kLineCount = 5;
  static constexpr int kCdGroup = 2;  // line 2 in every operation means lines 2, 3 and 4

  // `host` gives the music master percentage; `device` null means the absent mixer.
  CMixer(CSoundHost* host, CMixerDevice* device);
  ~CMixer();
  CMixer(const CMixer&) = delete;
  CMixer& operator=(const CMixer&) = delete;

  bool HasLine(int line) const;
  uint8_t GetSavedLevel(int line) const;
  uint8_t GetLevel(int line) const;
  // Writes `level` scaled by the music master percentage (0 while that line group is muted).
  bool SetLevel(int line, uint8_t level);
  bool WriteSavedValue(int line, uint8_t group);
  bool SetSavedLevel(int line, uint8_t level);
  uint8_t RereadLevel(int line);
  void SetCdMute(uint8_t mute);

  uint8_t GetCdLevel() const { return m_cdLevel; }
  const MixerLine& GetLine(int line) const { return m_lines[line]; }

  // Level 0-255 of a raw control value of the line, and the raw value of a level.
  static uint8_t RawToLevel(const MixerLine& line, uint32_t raw);
  static uint32_t LevelToRaw(const MixerLine& line, uint8_t level);

 private:
  bool Usable(int line) const {
    return m_open && m_lines[line].controlId >= 0 && m_lines[line].savedValue >= 0;
  }
  bool WriteRaw(int line, uint32_t raw);
  uint8_t ReadLevel(int line) const;
  // Lines of a request: the CD group for line 2, else the line alone.
  int FirstLine(int line) const { return line; }
  int LastLine(int line) const { return line == kCdGroup ? 4 : line; }

  CSoundHost* m_host;
  CMixerDevice* m_device;
  bool m_open = false;
  MixerLine m_lines[kLineCount];
  uint8_t m_cdMute = 0;
  uint8_t m_synthMute = 0;
  uint8_t m_cdLevel = 0;
  uint8_t m_synthLevel = 0;
};
