/*
 * Provides the do-nothing host, save slots and movie player, and the readers that fetch one slot's
 * time or texts through CScreenSaves. The two text readers share ReadSlotText and differ only in
 * the offset into the 160-byte block.
 */
#include "screens/ScreenManagerHost.h"

#include <cstring>

#include "screens/ScreenMovie.h"

namespace {

class CNoScreenManagerHost final : public CScreenManagerHost {
 public:
  SurfacePoint GetCursorPos() override { return {}; }
  void ResetClickState() override {}
  void PostMouseMove(SurfacePoint) override {}
  void ResetMsgWndHover(SurfacePoint) override {}
  void RepaintAll() override {}
  bool IsLoadAllowed() override { return false; }
  bool IsSaveAllowed() override { return false; }
  void DisallowLoadAndSave() override {}
  bool IsSaveLoadSwitchOn() override { return false; }
  bool LogHasTwoPages() override { return false; }
  bool IsQuickConfirmRequired() override { return true; }
  void SetVariable(int32_t, int32_t) override {}
  void SetWaitForRelease() override {}
  void PostClose() override {}
  void StopVoice() override {}
  void Pause(uint32_t) override {}
  // The function is dropped without being run; 0 tells the caller that no timer was started.
  uint32_t StartTimer(uint32_t, std::function<void()>) override { return 0; }
  void CancelTimer(uint32_t) override {}
};

class CNoScreenSaves final : public CScreenSaves {
 public:
  bool SlotExists(int32_t) override { return false; }
  bool ReadSlotTime(int32_t, SlotSaveTime&) override { return false; }
  bool ReadSlotTexts(int32_t, uint8_t*) override { return false; }
  size_t ReadSlotThumbnail(int32_t, uint8_t*, size_t) override { return 0; }
  int32_t FindLatestSlot() override { return -1; }
  bool SaveSlot(int32_t) override { return false; }
  bool LoadSlot(int32_t) override { return false; }
  void CaptureGameSoundState() override {}
};

bool ReadSlotText(CScreenSaves& saves, int32_t slot, size_t offset, char* out, size_t outSize) {
  if (!out || outSize == 0) return false;
  // Emptied before the slot is looked at, so any later failure still leaves a terminated string in
  // out.
  out[0] = 0;
  if (slot != -1 && !saves.SlotExists(slot)) return false;
  uint8_t block[kSlotTextsSize] = {};
  if (!saves.ReadSlotTexts(slot, block)) return false;
  // Each text is at most 80 bytes with its terminator; one that lacks it stops at 79.
  const char* text = reinterpret_cast<const char*>(block + offset);
  size_t n = strnlen(text, kSlotTextsSize / 2 - 1);
  // Keeps one byte for the terminator: with outSize 16, a text of 40 bytes is cut to 15.
  if (n > outSize - 1) n = outSize - 1;
  std::memcpy(out, text, n);
  out[n] = 0;
  return true;
}

}  // namespace

CScreenManagerHost& CScreenManagerHost::None() {
  static CNoScreenManagerHost none;
  return none;
}

CScreenSaves& CScreenSaves::None() {
  static CNoScreenSaves none;
  return none;
}

bool ReadSlotSaveTime(CScreenSaves& saves, int32_t slot, SlotSaveTime& out) {
  if (slot != -1 && !saves.SlotExists(slot)) return false;
  return saves.ReadSlotTime(slot, out);
}

bool ReadSlotFirstText(CScreenSaves& saves, int32_t slot, char* out, size_t outSize) {
  return ReadSlotText(saves, slot, 0, out, outSize);
}

bool ReadSlotSecondText(CScreenSaves& saves, int32_t slot, char* out, size_t outSize) {
  return ReadSlotText(saves, slot, kSlotTextsSize / 2, out, outSize);
}

namespace {

class CNoScreenMovie final : public CScreenMovie {
 public:
  // True rather than false, because quick save and quick load refuse their keys while the player
  // is busy; an absent player must not block them.
  bool IsPlayerIdle() override { return true; }
};

}  // namespace

CScreenMovie& CScreenMovie::None() {
  static CNoScreenMovie none;
  return none;
}
