// What the display reads from and tells the running game: pictures and data files of its
// archives, the picture name the main window keeps, the script's variables, skipping and the end
// of the current instruction, the game clock, and the save file its thumbnails come from.
// (Seam style: see graphics/DisplayWindow.h.)
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/DibSurface.h"

class CSaveFile;

class CDisplayGame {
 public:
  virtual ~CDisplayGame() = default;

  // A picture of the image archive; unless quiet, a missing one is reported to the player.
  virtual std::unique_ptr<CDibSurface> LoadSurface(const char* name, bool quiet) = 0;
  // Name of the picture the main window keeps as the shown one (empty: none).
  virtual const char* GetShownImageName() = 0;
  // The whole file of the data archive into out; false when there is none.
  virtual bool LoadDataFile(const char* name, std::vector<uint8_t>& out) = 0;
  // A script variable's value (0 without a script engine).
  virtual int32_t GetScriptVariable(int32_t index) = 0;
  // True while the script skips (effects then take no time).
  virtual bool IsScriptSkipping() = 0;
  // Ends the script instruction that waits for the display.
  virtual void EndInstruction() = 0;
  // The game clock in ms.
  virtual uint32_t GetGameTime() = 0;
  // The save-file container (the effect speed of its header, the thumbnails of its slots);
  // null when there is none.
  virtual CSaveFile* GetSaveFile() = 0;
};

// No game: no pictures or files, variables 0, no skipping, clock at 0, no save file.
class CNoDisplayGame : public CDisplayGame {
 public:
  std::unique_ptr<CDibSurface> LoadSurface(const char*, bool) override { return nullptr; }
  const char* GetShownImageName() override { return ""; }
  bool LoadDataFile(const char*, std::vector<uint8_t>&) override { return false; }
  int32_t GetScriptVariable(int32_t) override { return 0; }
  bool IsScriptSkipping() override { return false; }
  void EndInstruction() override {}
  uint32_t GetGameTime() override { return 0; }
  CSaveFile* GetSaveFile() override { return nullptr; }
};
