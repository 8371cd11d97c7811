#include "sound/Mixer.h"

#include "platform/PlatformBackend.h"
#include "sound/SoundHost.h"

namespace {

// Open fails here, which alone keeps CMixer from calling the other methods.
class CNoMixerDevice : public CMixerDevice {
 public:
  bool Open() override { return false; }
  void Close() override {}
  bool HasWaveVolume() override { return false; }
  bool HasSynthVolume() override { return false; }
  bool FindVolumeControl(MixerComponent, MixerControlInfo&) override { return false; }
  bool ReadValue(uint32_t, uint32_t&) override { return false; }
  bool WriteValue(uint32_t, uint32_t) override { return false; }
};

constexpr uint32_t kSettleMs = 20;

}  // namespace

// All callers share this one static object, so nobody may delete it.
CMixerDevice* NoMixerDevice() {
  static CNoMixerDevice none;
  return &none;
}

// raw must lie within the line's range. For 0 to 65535, raw 32768 gives 32768 x 255 / 65535 = 127,
// rounded down. An empty range gives 0 instead of a division by zero.
uint8_t CMixer::RawToLevel(const MixerLine& line, uint32_t raw) {
  if (line.maximum == line.minimum) return 0;
  uint64_t level = (uint64_t{raw} - line.minimum) * 255 / (uint64_t{line.maximum} - line.minimum);
  return static_cast<uint8_t>(level);
}

// The 64-bit product keeps a wide range from overflowing. Rounding down can cost a step on a
// narrow range: for 0 to 100, level 128 becomes raw 50, which reads back as 127.
uint32_t CMixer::LevelToRaw(const MixerLine& line, uint8_t level) {
  return line.minimum +
         static_cast<uint32_t>((uint64_t{line.maximum} - line.minimum) * level / 255);
}

CMixer::CMixer(CSoundHost* host, CMixerDevice* device)
    : m_host(host), m_device(device ? device : NoMixerDevice()) {
  m_open = m_device->Open();
  if (!m_open) return;
  // The order fixes the line numbers, and kCdGroup counts on the disc, auxiliary and digital lines
  // being 2, 3 and 4.
  const MixerComponent components[kLineCount] = {
      MixerComponent::WaveOut, MixerComponent::Synthesizer, MixerComponent::CompactDisc,
      MixerComponent::Auxiliary, MixerComponent::Digital};
  for (int i = 0; i < kLineCount; ++i) {
    if ((i == 0 && !m_device->HasWaveVolume()) || (i == 1 && !m_device->HasSynthVolume())) continue;
    MixerControlInfo info;
    if (!m_device->FindVolumeControl(components[i], info)) continue;
    MixerLine& line = m_lines[i];
    line.controlId = info.id;
    line.items = info.items;
    line.minimum = info.minimum;
    line.maximum = info.maximum;
    uint32_t value = 0;
    // A value that cannot be read leaves savedValue at -1. Usable then refuses the line, so
    // nothing is written that could not be put back.
    if (m_device->ReadValue(info.id, value)) line.savedValue = value;
  }
}

CMixer::~CMixer() {
  if (!m_open) return;
  // The system's own levels go back as they were found; the wave line is never written.
  for (int i = 1; i < kLineCount; ++i)
    if (Usable(i))
      m_device->WriteValue(static_cast<uint32_t>(m_lines[i].controlId),
                           static_cast<uint32_t>(m_lines[i].savedValue));
  m_device->Close();
}

bool CMixer::HasLine(int line) const {
  if (!m_open || line < 0 || line >= kLineCount) return false;
  for (int i = FirstLine(line); i <= LastLine(line); ++i)
    if (Usable(i)) return true;
  return false;
}

uint8_t CMixer::ReadLevel(int line) const {
  uint32_t value = 0;
  if (m_lines[line].controlId < 0 ||
      !m_device->ReadValue(static_cast<uint32_t>(m_lines[line].controlId), value))
    return 0;
  return RawToLevel(m_lines[line], value);
}

uint8_t CMixer::GetSavedLevel(int line) const {
  if (!m_open || line < 0 || line >= kLineCount) return 0;
  uint8_t level = 0;
  // The first line of the group with a level above 0 speaks for it; 0 can mean silent as well as
  // unknown.
  for (int i = FirstLine(line); i <= LastLine(line) && level == 0; ++i)
    if (m_lines[i].savedValue >= 0)
      level = RawToLevel(m_lines[i], static_cast<uint32_t>(m_lines[i].savedValue));
  return level;
}

uint8_t CMixer::GetLevel(int line) const {
  if (!m_open || line < 0 || line >= kLineCount) return 0;
  uint8_t level = 0;
  for (int i = FirstLine(line); i <= LastLine(line) && level == 0; ++i) level = ReadLevel(i);
  return level;
}

bool CMixer::WriteRaw(int line, uint32_t raw) {
  return m_device->WriteValue(static_cast<uint32_t>(m_lines[line].controlId), raw);
}

bool CMixer::SetLevel(int line, uint8_t level) {
  if (line == 0) return true;
  if (line < 0 || line >= kLineCount) return false;
  if (line == 1) {
    // The wish is stored before mute and master change it and before the open check, so the
    // unscaled level is remembered even without a mixer.
    m_synthLevel = level;
    if (m_synthMute) level = 0;
  } else if (line == kCdGroup) {
    m_cdLevel = level;
    if (m_cdMute) level = 0;
  }
  uint32_t master = m_host ? m_host->GetMusicMasterPercent() : 100;
  if (master > 100) master = 100;
  // Level 200 with the master at 50 percent is written as 100.
  level = static_cast<uint8_t>(master * level / 100);
  if (!m_open) return false;
  bool written = false;
  for (int i = FirstLine(line); i <= LastLine(line); ++i)
    if (Usable(i) && WriteRaw(i, LevelToRaw(m_lines[i], level))) written = true;
  // The mixer takes a moment to settle after a write.
  if (CPlatformBackend* p = GetPlatform()) p->SleepMs(kSettleMs);
  return written;
}

bool CMixer::WriteSavedValue(int line, uint8_t group) {
  if (line == 0) return true;
  if (!m_open || line < 0 || line >= kLineCount) return false;
  int last = line == kCdGroup && group ? 4 : line;
  bool written = false;
  for (int i = line; i <= last; ++i)
    if (Usable(i) && WriteRaw(i, static_cast<uint32_t>(m_lines[i].savedValue))) written = true;
  return written;
}

bool CMixer::SetSavedLevel(int line, uint8_t level) {
  if (line == 0) return true;
  if (!m_open || line < 0 || line >= kLineCount) return false;
  bool written = false;
  for (int i = FirstLine(line); i <= LastLine(line); ++i) {
    // Only the control is required here, not a saved value, so a successful write makes a line
    // usable whose first read failed. The new value is also what the destructor will write.
    if (m_lines[i].controlId < 0) continue;
    uint32_t raw = LevelToRaw(m_lines[i], level);
    if (WriteRaw(i, raw)) {
      m_lines[i].savedValue = raw;  // a failed write keeps the old value
      written = true;
    }
  }
  return written;
}

uint8_t CMixer::RereadLevel(int line) {
  if (line == 0) return 1;
  if (!m_open || line < 0 || line >= kLineCount) return 0;
  uint8_t level = 0;
  for (int i = FirstLine(line); i <= LastLine(line); ++i) {
    MixerLine& l = m_lines[i];
    // The old value is forgotten first, so a failed read makes the line unusable until a later
    // read or SetSavedLevel succeeds. All lines of the group are read, even after a level has been
    // found.
    l.savedValue = -1;
    uint32_t value = 0;
    if (l.controlId >= 0 && m_device->ReadValue(static_cast<uint32_t>(l.controlId), value)) {
      l.savedValue = value;
      if (level == 0) level = RawToLevel(l, value);
    }
  }
  return level;
}

void CMixer::SetCdMute(uint8_t mute) {
  // An unchanged state returns here and saves the write and its settling wait.
  if (mute == m_cdMute) return;
  // The flag must change before SetLevel, which reads it to choose between 0 and the remembered
  // level.
  m_cdMute = mute;
  SetLevel(kCdGroup, m_cdLevel);
}
