// A recording host for the choice areas: variables and flags in maps, VRAM slots a test
// fills, a layout picture to hand out, a scripted cursor and input state, and a log of the
// inversions drawn and instructions ended.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "text/ChoiceAreaHost.h"

class CChoiceAreaFakeHost final : public CChoiceAreaHost {
 public:
  bool HasVariables() override { return m_hasVariables; }
  int32_t GetVariable(int32_t index) override {
    auto it = m_vars.find(index);
    return it == m_vars.end() ? 0 : it->second;
  }
  void SetVariable(int32_t index, int32_t value) override { m_vars[index] = value; }
  bool GetFlag(int32_t index) override { return m_flags.count(index) != 0; }
  void InvertOnShownSlot(const PlatformRect& r, uint8_t red, uint8_t green, uint8_t blue) override {
    m_log.push_back("Invert(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                    std::to_string(r.right) + "," + std::to_string(r.bottom) + "," +
                    std::to_string(red) + "," + std::to_string(green) + "," + std::to_string(blue) + ")");
    ++m_inverted[{r.left, r.top}];
  }
  const CDibSurface* GetVramSurface(int32_t slot) override {
    auto it = m_slots.find(slot);
    return it == m_slots.end() ? nullptr : it->second.get();
  }
  std::unique_ptr<CDibSurface> LoadLayoutPicture(const std::string& name) override {
    m_loadedNames.push_back(name);
    return std::move(m_layoutPicture);
  }
  PlatformPoint GetCursorClientPos() override { return m_cursor; }
  bool IsAnyScreenOpen() override { return m_screenOpen; }
  void EndScriptInstruction() override { ++m_ended; }
  bool IsPressed(uint32_t vk) override { return m_pressed.count(vk) != 0; }
  bool IsReleased(uint32_t vk) override { return m_released.count(vk) != 0; }
  bool IsKeyDown(uint32_t vk) override { return m_down.count(vk) != 0; }
  bool IsEscapeReleased() override { return m_escapeReleased; }
  void ClearEscapeReleased() override { m_escapeReleased = false; }
  void ClearInputSets() override {
    m_pressed.clear();
    m_released.clear();
  }

  // Times an inversion was drawn at (left, top); even counts leave the picture as it was.
  int InversionsAt(int32_t left, int32_t top) const {
    auto it = m_inverted.find({left, top});
    return it == m_inverted.end() ? 0 : it->second;
  }

  bool m_hasVariables = true;
  std::map<int32_t, int32_t> m_vars;
  std::set<int32_t> m_flags;
  std::map<int32_t, std::unique_ptr<CDibSurface>> m_slots;
  std::unique_ptr<CDibSurface> m_layoutPicture;
  std::vector<std::string> m_loadedNames;
  PlatformPoint m_cursor{-1, -1};
  bool m_screenOpen = false;
  int m_ended = 0;
  std::set<uint32_t> m_pressed, m_released, m_down;
  bool m_escapeReleased = false;
  std::vector<std::string> m_log;
  std::map<std::pair<int32_t, int32_t>, int> m_inverted;
};
