// Recording stand-ins for the screen manager's host (cursor, click state, posted moves,
// message-window hover, full repaints) and for the save slots the screens read.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "screens/ScreenManagerHost.h"

class CScreenFakeManagerHost : public CScreenManagerHost {
 public:
  SurfacePoint GetCursorPos() override { return m_cursor; }
  void ResetClickState() override { m_calls.push_back("click reset"); }
  void PostMouseMove(SurfacePoint p) override { m_calls.push_back(Point("move", p)); }
  void ResetMsgWndHover(SurfacePoint p) override { m_calls.push_back(Point("hover", p)); }
  void RepaintAll() override { m_calls.push_back("repaint"); }

  static std::string Point(const char* what, SurfacePoint p) {
    return std::string(what) + " " + std::to_string(p.x) + "," + std::to_string(p.y);
  }

  SurfacePoint m_cursor{0, 0};
  std::vector<std::string> m_calls;
};

class CScreenFakeSaves : public CScreenSaves {
 public:
  struct Slot {
    SlotSaveTime time;
    std::vector<uint8_t> texts;      // up to 160 bytes
    std::vector<uint8_t> thumbnail;  // as many bytes as the file gives
  };
  bool SlotExists(int32_t slot) override { return m_slots.count(slot) != 0; }
  bool ReadSlotTime(int32_t slot, SlotSaveTime& out) override;
  bool ReadSlotTexts(int32_t slot, uint8_t* out160) override;
  size_t ReadSlotThumbnail(int32_t slot, uint8_t* out, size_t size) override;
  int32_t FindLatestSlot() override { return m_latest; }
  // A save stores slot -1's texts and time with m_nextThumbnail, unless m_saveFails.
  bool SaveSlot(int32_t slot) override;
  bool LoadSlot(int32_t slot) override;

  std::map<int32_t, Slot> m_slots;  // slot -1 may be given too
  std::vector<int32_t> m_thumbnailReads;
  int32_t m_latest = -1;
  std::vector<uint8_t> m_nextThumbnail;
  bool m_saveFails = false;
  bool m_loadFails = false;
  std::vector<std::string> m_calls;  // "save 3", "load 3"
};
