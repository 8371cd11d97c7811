// Recording stand-ins for the screen manager's host (cursor, click state, posted moves,
// message-window hover, full repaints, the game state, pauses and timers on a virtual clock),
// for the save slots the screens read and write, and for the movie player.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "screens/ScreenManagerHost.h"
#include "screens/ScreenMovie.h"

class CScreenFakeManagerHost : public CScreenManagerHost {
 public:
  SurfacePoint GetCursorPos() override { return m_cursor; }
  void ResetClickState() override { m_calls.push_back("click reset"); }
  void PostMouseMove(SurfacePoint p) override { m_calls.push_back(Point("move", p)); }
  void ResetMsgWndHover(SurfacePoint p) override { m_calls.push_back(Point("hover", p)); }
  void RepaintAll() override { m_calls.push_back("repaint"); }
  bool IsLoadAllowed() override { return m_loadAllowed != 0; }
  bool IsSaveAllowed() override { return m_saveAllowed != 0; }
  void DisallowLoadAndSave() override { m_loadAllowed = m_saveAllowed = 0; }
  bool IsSaveLoadSwitchOn() override { return m_saveLoadSwitch; }
  bool LogHasTwoPages() override { return m_logTwoPages; }
  bool IsQuickConfirmRequired() override { return m_quickConfirm; }
  void SetVariable(int32_t index, int32_t value) override { m_variables[index] = value; }
  void SetWaitForRelease() override { m_calls.push_back("wait for release"); }
  void PostClose() override { m_calls.push_back("close"); }
  void StopVoice() override { m_calls.push_back("stop voice"); }
  // A pause moves the virtual clock on.
  void Pause(uint32_t ms) override;
  uint32_t StartTimer(uint32_t ms, std::function<void()> fn) override;
  void CancelTimer(uint32_t id) override { m_timers.erase(id); }
  // Moves the virtual clock on and runs the timers that fall due, in the order they are due.
  void AdvanceTime(uint32_t ms);

  static std::string Point(const char* what, SurfacePoint p) {
    return std::string(what) + " " + std::to_string(p.x) + "," + std::to_string(p.y);
  }

  SurfacePoint m_cursor{0, 0};
  std::vector<std::string> m_calls;  // also "pause N"
  uint8_t m_loadAllowed = 1;
  uint8_t m_saveAllowed = 1;
  bool m_saveLoadSwitch = true;
  bool m_logTwoPages = true;
  bool m_quickConfirm = false;
  bool m_timersFail = false;
  std::map<int32_t, int32_t> m_variables;
  uint32_t m_now = 0;
  struct Timer {
    uint32_t due;
    std::function<void()> fn;
  };
  std::map<uint32_t, Timer> m_timers;
  uint32_t m_nextTimer = 1;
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
  void CaptureGameSoundState() override { m_calls.push_back("capture sound"); }

  std::map<int32_t, Slot> m_slots;  // slot -1 may be given too
  std::vector<int32_t> m_thumbnailReads;
  int32_t m_latest = -1;
  std::vector<uint8_t> m_nextThumbnail;
  bool m_saveFails = false;
  bool m_loadFails = false;
  std::vector<std::string> m_calls;  // "save 3", "load 3", "capture sound"
  // The save time of a slot saved without a slot -1; each save moves it on by one second.
  SlotSaveTime m_saveTime{2026, 12, 6, 19, 10, 0, 0, 0};
};

class CScreenFakeMovie : public CScreenMovie {
 public:
  bool IsPlayerIdle() override { return m_idle; }
  bool m_idle = true;
};
