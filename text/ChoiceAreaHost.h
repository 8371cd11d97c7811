// What the choice areas need of the main window: the script's variables and flags, the shown
// picture and the VRAM slots, the layout pictures, the cursor and the input state.
//
// Seam: the choice areas declare what they need as this interface; CNoChoiceAreaHost stands in
// without a main window; app/MainWndChoiceAreas.cpp binds it to the main window;
// tests/support/ChoiceAreaFakeHost.h records what the areas drew and set.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "graphics/DibSurface.h"
#include "platform/PlatformTypes.h"

class CChoiceAreaHost {
 public:
  virtual ~CChoiceAreaHost() = default;

  // The script's variables exist (the engine runs).
  virtual bool HasVariables() = 0;
  virtual int32_t GetVariable(int32_t index) = 0;
  virtual void SetVariable(int32_t index, int32_t value) = 0;
  virtual bool GetFlag(int32_t index) = 0;

  // Inverts the rectangle (client coordinates) with the colour on the shown VRAM slot, at the
  // display's origin and without logging; a second call restores it.
  virtual void InvertOnShownSlot(const PlatformRect& rect, uint8_t r, uint8_t g, uint8_t b) = 0;
  // The VRAM slot's surface, or null.
  virtual const CDibSurface* GetVramSurface(int32_t slot) = 0;
  // The 8-bit layout picture (with its extension), or null.
  virtual std::unique_ptr<CDibSurface> LoadLayoutPicture(const std::string& name) = 0;

  virtual PlatformPoint GetCursorClientPos() = 0;
  virtual bool IsAnyScreenOpen() = 0;
  virtual void EndScriptInstruction() = 0;

  // The input state: pressed and released sets, and keys down at this moment.
  virtual bool IsPressed(uint32_t vk) = 0;
  virtual bool IsReleased(uint32_t vk) = 0;
  virtual bool IsKeyDown(uint32_t vk) = 0;
  // Esc went up since the last poll.
  virtual bool IsEscapeReleased() = 0;
  virtual void ClearEscapeReleased() = 0;
  // Empties the pressed and released sets.
  virtual void ClearInputSets() = 0;
};

// No engine, no picture, no input.
class CNoChoiceAreaHost : public CChoiceAreaHost {
 public:
  bool HasVariables() override { return false; }
  int32_t GetVariable(int32_t) override { return 0; }
  void SetVariable(int32_t, int32_t) override {}
  bool GetFlag(int32_t) override { return false; }
  void InvertOnShownSlot(const PlatformRect&, uint8_t, uint8_t, uint8_t) override {}
  const CDibSurface* GetVramSurface(int32_t) override { return nullptr; }
  std::unique_ptr<CDibSurface> LoadLayoutPicture(const std::string&) override { return nullptr; }
  PlatformPoint GetCursorClientPos() override { return {-1, -1}; }
  bool IsAnyScreenOpen() override { return false; }
  void EndScriptInstruction() override {}
  bool IsPressed(uint32_t) override { return false; }
  bool IsReleased(uint32_t) override { return false; }
  bool IsKeyDown(uint32_t) override { return false; }
  bool IsEscapeReleased() override { return false; }
  void ClearEscapeReleased() override {}
  void ClearInputSets() override {}
};
