// Sound fixtures for tests: files made at test time by independent encoders (sox, oggenc), a
// small writer of hand-made WAVE images for damaged-file cases, and a sound host with a virtual
// clock that records what the sound manager tells the script.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sound/SoundHost.h"

// Runs a program with an argument vector (no shell); its exit status, or -1.
int RunSoundTool(const std::vector<std::string>& argv);

// A folder for this test program's generated sound files (created on first use).
std::string SoundFixtureDir();

// Makes (once) and reads the file `name` in SoundFixtureDir() by running `argv`, where the
// argument "%out" stands for the file's path. Empty when the tool fails.
std::vector<uint8_t> MakeSoundFixture(const std::string& name,
                                      const std::vector<std::string>& argv);
std::vector<uint8_t> ReadSoundFile(const std::string& path);

// The sample data of a 16-bit PCM WAVE image (the first "data" chunk), as samples.
std::vector<int16_t> WavePcm16(const std::vector<uint8_t>& image);

// A RIFF WAVE image of the given chunks, in order; `riffSize` overrides the RIFF size field
// (-1: the true size).
struct WaveChunk {
  std::string id;
  std::vector<uint8_t> body;
  int64_t declaredSize = -1;  // the size field, when it should lie
};
std::vector<uint8_t> BuildWaveImage(const std::vector<WaveChunk>& chunks, int64_t riffSize = -1);
// A "fmt " body for PCM (16 bytes).
std::vector<uint8_t> PcmFormatBody(uint16_t channels, uint32_t rate, uint16_t bits);

// Root mean square of a run of interleaved samples, as a fraction of full scale.
double SoundRms(const int16_t* samples, size_t count);

class CTestSoundHost : public CSoundHost {
 public:
  uint32_t GetEffectMasterPercent() const override { return effectMaster; }
  uint32_t GetVoiceMasterPercent() const override { return voiceMaster; }
  uint32_t GetMusicMasterPercent() const override { return musicMaster; }
  uint8_t GetEffectLevel() const override { return effectLevel; }
  uint8_t GetVoiceLevel() const override { return voiceLevel; }
  uint8_t GetMusicLevel() const override { return musicLevel; }
  uint32_t GetTime() const override { return now; }
  void SetScriptChannelState(int channel, uint8_t state) override { states[channel] = state; }
  void WaitResumeDelay() override { ++resumeDelays; }
  CArchiveSet* GetEffectArchive() const override { return effects; }
  CArchiveSet* GetVoiceArchive() const override { return voices; }
  CArchiveSet* GetMusicArchive() const override { return music; }

  uint32_t effectMaster = 100, voiceMaster = 100, musicMaster = 100;
  uint8_t effectLevel = 255, voiceLevel = 255, musicLevel = 255;
  uint32_t resumeDelays = 0;
  CArchiveSet* effects = nullptr;
  CArchiveSet* voices = nullptr;
  CArchiveSet* music = nullptr;
  uint32_t now = 1000;
  std::map<int, uint8_t> states;
};
