// A recording fake of what saving and loading games needs from the program: a fixed clock, a
// patterned thumbnail, a VRAM log block and image name the test chooses, an optional sound
// manager, and the messages and refreshes it was asked for.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "saves/SaveGameHost.h"
#include "sound/SoundManager.h"
#include "tests/support/SoundFixtures.h"

class CSaveGameFakeHost : public CSaveGameHost {
 public:
  // `withSound`: a sound manager (never initialised: only its saved state is used).
  explicit CSaveGameFakeHost(bool withSound = false);

  bool MakeThumbnail(uint8_t* out, int32_t vramSlot) override;
  std::vector<uint8_t> SerializeVramLog() override { return m_vramLog; }
  std::string GetImageName() override { return m_imageName; }
  void SetImageName(const std::string& name) override { m_imageName = name; }
  CSoundManager* GetSoundManager() override { return m_sound.get(); }
  void ShowMessage(const char* textSjis, uint32_t flags) override;
  SaveTime GetLocalTime() override { return m_time; }
  void RefreshAfterLoad() override { ++m_refreshes; }

  // The messages shown (UTF-8), joined by '|'.
  std::string Messages() const;

  SaveTime m_time{2024, 5, 3, 17, 21, 4, 9, 250};
  uint8_t m_thumbnailSeed = 7;  // pixel byte i is seed + i (mod 256); the VRAM slot is added
  bool m_hasThumbnail = true;
  std::vector<int32_t> m_thumbnailSlots;  // the VRAM slots asked for
  std::vector<uint8_t> m_vramLog;
  std::string m_imageName;
  std::vector<std::string> m_messages;
  std::vector<uint32_t> m_messageFlags;
  int m_refreshes = 0;
  CTestSoundHost m_soundHost;
  std::unique_ptr<CSoundManager> m_sound;
};

// A VRAM log block of `count` records (picture records in slots 0, 1, … named "BGnn").
std::vector<uint8_t> MakeVramLogBlock(uint32_t count);
