/*
 * Plays the part of a CD drive and a mixer from plain fields that a test sets beforehand and reads
 * afterwards. The CD fake answers from its disc, track and position fields and logs what it was
 * asked to do; most of its calls fail until Open. The mixer fake keeps one control per component,
 * found by component or by id.
 */
#include "CdMixerFakes.h"

bool CFakeCdDevice::Open(const std::string& alias, const std::string& driveElement) {
  lastAlias = alias;
  lastDrive = driveElement;
  open = true;
  return true;
}

bool CFakeCdDevice::Close() {
  closes++;
  open = false;
  return true;
}

bool CFakeCdDevice::QueryMediaPresent(std::string& answer) {
  // The answer is filled in even when the drive is closed and the call returns false.
  answer = disc ? "TRUE" : "false";
  return open;
}

bool CFakeCdDevice::QueryTrackLength(int track, std::string& answer) {
  auto it = trackLengths.find(track);
  if (!open || it == trackLengths.end()) return false;
  answer = it->second;
  return true;
}

bool CFakeCdDevice::SetTimeFormat(CdTimeFormat f) {
  format = f;
  return open;
}

bool CFakeCdDevice::Play(bool hasFrom, uint32_t from, bool hasTo, uint32_t to) {
  if (!open) return false;
  // Only requests to an open drive are logged, whereas Stop and Pause count every call.
  plays.push_back({hasFrom, from, hasTo, to});
  return true;
}

bool CFakeCdDevice::Stop() {
  stops++;
  return open;
}

bool CFakeCdDevice::Pause() {
  pauses++;
  return open;
}

bool CFakeCdDevice::GetPosition(uint32_t& position) {
  if (!open) return false;
  position = format == CdTimeFormat::Milliseconds ? positionMs : positionTmsf;
  return true;
}

bool CFakeCdDevice::GetCurrentTrack(uint32_t& track) {
  track = currentTrack;
  return open;
}

void CFakeMixerDevice::AddLine(MixerComponent component, uint32_t minimum, uint32_t maximum,
                               uint32_t value) {
  Control c;
  c.info.id = static_cast<uint32_t>(component) + 100;
  c.info.items = 0;
  c.info.minimum = minimum;
  c.info.maximum = maximum;
  c.value = value;
  // Adding a component again replaces its control and value.
  controls[component] = c;
}

uint32_t CFakeMixerDevice::ValueOf(MixerComponent component) const {
  auto it = controls.find(component);
  // A missing line reads as 0, the same as a line whose value is 0.
  return it == controls.end() ? 0 : it->second.value;
}

bool CFakeMixerDevice::FindVolumeControl(MixerComponent component, MixerControlInfo& info) {
  auto it = controls.find(component);
  if (it == controls.end()) return false;
  info = it->second.info;
  return true;
}

bool CFakeMixerDevice::ReadValue(uint32_t controlId, uint32_t& value) {
  for (auto& [component, c] : controls)
    if (c.info.id == controlId) {
      value = c.value;
      return true;
    }
  return false;
}

bool CFakeMixerDevice::WriteValue(uint32_t controlId, uint32_t value) {
  for (auto& [component, c] : controls)
    if (c.info.id == controlId) {
      // Stored as given, without limiting it to the control's minimum and maximum, so a test sees
      // the exact value written.
      c.value = value;
      writes.push_back({controlId, value});
      return true;
    }
  return false;
}
