// In-memory stand-ins for a CD drive and a system mixer, so the CD player's and the mixer's
// arithmetic (track ranges, raw values and levels, fades) can be tested where neither exists.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sound/CdAudio.h"
#include "sound/Mixer.h"

class CFakeCdDevice : public CCdDevice {
 public:
  bool Open(const std::string& alias, const std::string& driveElement) override;
  bool Close() override;
  bool QueryMediaPresent(std::string& answer) override;
  bool QueryTrackLength(int track, std::string& answer) override;
  bool SetTimeFormat(CdTimeFormat format) override;
  bool Play(bool hasFrom, uint32_t from, bool hasTo, uint32_t to) override;
  bool Stop() override;
  bool Pause() override;
  bool GetPosition(uint32_t& position) override;
  bool GetCurrentTrack(uint32_t& track) override;

  struct PlayRequest {
    bool hasFrom;
    uint32_t from;
    bool hasTo;
    uint32_t to;
  };

  bool disc = true;
  std::map<int, std::string> trackLengths;  // "mm:ss:ff"
  uint32_t positionMs = 0;
  uint32_t positionTmsf = 0;
  uint32_t currentTrack = 1;
  bool open = false;
  std::string lastAlias, lastDrive;
  CdTimeFormat format = CdTimeFormat::Tmsf;
  std::vector<PlayRequest> plays;
  int stops = 0, closes = 0, pauses = 0;
};

class CFakeMixerDevice : public CMixerDevice {
 public:
  bool Open() override { return present; }
  void Close() override { closed = true; }
  bool HasWaveVolume() override { return waveVolume; }
  bool HasSynthVolume() override { return synthVolume; }
  bool FindVolumeControl(MixerComponent component, MixerControlInfo& info) override;
  bool ReadValue(uint32_t controlId, uint32_t& value) override;
  bool WriteValue(uint32_t controlId, uint32_t value) override;

  struct Control {
    MixerControlInfo info;
    uint32_t value = 0;
  };
  // Adds a line's control; its id is the component's number + 100.
  void AddLine(MixerComponent component, uint32_t minimum, uint32_t maximum, uint32_t value);
  uint32_t ValueOf(MixerComponent component) const;

  bool present = true;
  bool waveVolume = true;
  bool synthVolume = true;
  bool closed = false;
  std::map<MixerComponent, Control> controls;
  std::vector<std::pair<uint32_t, uint32_t>> writes;  // control id, value
};

class CRecordingCdHost : public CCdHost {
 public:
  void PostStopRequest() override { stopRequests++; }
  int stopRequests = 0;
};
