// What saving and loading a game needs from the running program: the picture for the
// thumbnail, the VRAM log, the shown picture's name, the sound manager, the player's messages,
// the clock and the message window after a load. The main window's adapter in app/ binds it;
// CAbsentSaveGameHost stands in where there is no program (every service absent), and tests
// use a recording fake.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "saves/SaveRecord.h"

class CSoundManager;

// Message-box flag for the stop icon; 0 shows the box with the game title and an OK button.
constexpr uint32_t kSaveMessageStopIcon = 0x10;

class CSaveGameHost {
 public:
  virtual ~CSaveGameHost() = default;

  // Fills kSaveThumbnailPixelSize bytes (B, G, R, top row first) from a VRAM slot, -1 the
  // shown picture. False leaves them as they were.
  virtual bool MakeThumbnail(uint8_t* out, int32_t vramSlot) = 0;
  // The display's VRAM operation log as a stored block; empty when the log is empty.
  virtual std::vector<uint8_t> SerializeVramLog() = 0;
  // The name of the picture shown, stored with a save (at most 259 bytes).
  virtual std::string GetImageName() = 0;
  virtual void SetImageName(const std::string& name) = 0;
  // The sound manager; null when the program has no sound.
  virtual CSoundManager* GetSoundManager() = 0;
  // Tells the player (Shift-JIS text, kSaveMessageStopIcon or 0).
  virtual void ShowMessage(const char* textSjis, uint32_t flags) = 0;
  virtual SaveTime GetLocalTime() = 0;
  // After a load has restarted the engine: the message window's text and choices close and
  // the click wait ends.
  virtual void RefreshAfterLoad() = 0;
};

class CAbsentSaveGameHost final : public CSaveGameHost {
 public:
  bool MakeThumbnail(uint8_t*, int32_t) override { return false; }
  std::vector<uint8_t> SerializeVramLog() override { return {}; }
  std::string GetImageName() override { return {}; }
  void SetImageName(const std::string&) override {}
  CSoundManager* GetSoundManager() override { return nullptr; }
  void ShowMessage(const char*, uint32_t) override {}
  SaveTime GetLocalTime() override { return GetLocalSaveTime(); }
  void RefreshAfterLoad() override {}
};
