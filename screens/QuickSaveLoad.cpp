/*
 * Chooses among the quick slots by existence and save time, and runs quick save and quick load
 * either at once or behind the confirm screen. The key handlers test their conditions first, then
 * call QuickSave or QuickLoad directly, or open the confirm screen with the manager as user data,
 * which the callback turns back into a manager before calling the same functions. No choice of
 * slot is kept between calls: the slots are scanned when the save or load really runs, after the
 * player's answer.
 */
#include "screens/QuickSaveLoad.h"

#include "platform/ShiftJis.h"
#include "screens/ConfirmScreen.h"
#include "screens/SystemScreenManager.h"
#include "ui/SystemSounds.h"

namespace {

constexpr uint32_t kAfterSaveMs = 40;

struct SaveKeys {
  uint32_t date = 0;
  uint32_t time = 0;
  uint32_t milliseconds = 0;
};

// The year sits above one byte each for month and day, so a larger number is a later date: 5 March
// 2024 gives 0x07E80305, and 14:30:05 gives 0x0E1E05. The weekday is left out because it says
// nothing about order.
SaveKeys KeysOf(const SlotSaveTime& t) {
  return {(uint32_t{t.year} << 16) + (uint32_t{t.month} << 8) + t.day,
          (uint32_t{t.hour} << 16) + (uint32_t{t.minute} << 8) + t.second, t.milliseconds};
}

bool Older(const SaveKeys& a, const SaveKeys& b) {
  if (a.date != b.date) return a.date < b.date;
  if (a.time != b.time) return a.time < b.time;
  return a.milliseconds < b.milliseconds;
}

CSystemScreenManager* ManagerOf(void* userData) { return static_cast<CSystemScreenManager*>(userData); }

}  // namespace

int32_t PickQuickSlot(CScreenSaves& saves, int32_t mode) {
  if (mode != kPickForSave && mode != kPickForLoad) return -1;
  if (mode == kPickForSave)
    for (int32_t slot = kFirstQuickSlot; slot < kFirstQuickSlot + kQuickSlotCount; ++slot)
      if (!saves.SlotExists(slot)) return slot;
  int32_t best = -1;
  SaveKeys bestKeys;
  if (mode == kPickForSave) bestKeys = {0xFFFFFFFFu, 0xFFFFFFFFu, 0};
  for (int32_t slot = kFirstQuickSlot; slot < kFirstQuickSlot + kQuickSlotCount; ++slot) {
    SlotSaveTime t;
    // An existing slot with an unreadable time is passed over. If all ten are like that, save mode
    // also ends with -1 and QuickSave writes nothing.
    if (!saves.SlotExists(slot) || !saves.ReadSlotTime(slot, t)) continue;
    const SaveKeys keys = KeysOf(t);
    // Only a strictly older (newer) slot replaces the best, so ties keep the lower slot. The
    // first readable slot always counts, even one stamped with the latest possible time.
    const bool better = mode == kPickForSave ? Older(keys, bestKeys) : Older(bestKeys, keys);
    if (best < 0 || better) {
      best = slot;
      bestKeys = keys;
    }
  }
  return best;
}

bool HasQuickSave(CScreenSaves& saves) {
  for (int32_t slot = kFirstQuickSlot; slot < kFirstQuickSlot + kQuickSlotCount; ++slot)
    if (saves.SlotExists(slot)) return true;
  return false;
}

void QuickSave(CSystemScreenManager& manager) {
  CScreenSaves& saves = manager.GetSaves();
  const int32_t slot = PickQuickSlot(saves, kPickForSave);
  if (slot < 0) return;
  // Must come before SaveSlot, since the noted music and looping effects are meant for the next
  // save.
  saves.CaptureGameSoundState();
  saves.SaveSlot(slot);
  // Read after the save, so the thumbnail shown is the one just written and not that of the
  // overwritten game.
  manager.LoadSlotThumbnail(slot);
  manager.GetHost().Pause(kAfterSaveMs);
}

void QuickLoad(CSystemScreenManager& manager) {
  const int32_t slot = PickQuickSlot(manager.GetSaves(), kPickForLoad);
  if (slot < 0) return;
  manager.GetSaves().LoadSlot(slot);
  manager.NotifyGameLoaded();
}

int32_t QuickSaveConfirmCallback(int32_t answer, void* userData) {
  if (CSystemScreenManager* manager = ManagerOf(userData); manager && answer) QuickSave(*manager);
  return 1;
}

int32_t QuickLoadConfirmCallback(int32_t answer, void* userData) {
  CSystemScreenManager* manager = ManagerOf(userData);
  if (!manager) return 1;
  if (answer)
    QuickLoad(*manager);
  else
    manager->GetHost().SetWaitForRelease();
  return 1;
}

bool AskQuickLoad(CSystemScreenManager& manager) {
  manager.SetScreenType(CSystemScreenManager::kConfirm, CConfirmScreen::kTypeQuickLoad);
  return manager.OpenConfirm(SjisText("ロードしますか？"), QuickLoadConfirmCallback, &manager);
}

bool QuickSaveFromKey(CSystemScreenManager& manager) {
  CScreenManagerHost& host = manager.GetHost();
  // All conditions are tested before the decide sound, so a refused key stays silent. The last one
  // keeps a repeated key from opening a second confirm screen over the first.
  if (!host.IsSaveAllowed() || !manager.GetMovie().IsPlayerIdle() ||
      manager.IsScreenActive(CSystemScreenManager::kConfirm))
    return false;
  manager.PlaySystemSound(kSoundDecide, true);
  if (host.IsQuickConfirmRequired()) {
    manager.SetScreenType(CSystemScreenManager::kConfirm, CConfirmScreen::kTypeNotice);
    manager.OpenConfirm(SjisText("セーブを行いました。"), QuickSaveConfirmCallback, &manager);
  } else {
    QuickSave(manager);
  }
  return true;
}

bool QuickLoadFromKey(CSystemScreenManager& manager) {
  CScreenManagerHost& host = manager.GetHost();
  if (!host.IsLoadAllowed() || !host.IsSaveLoadSwitchOn() || !HasQuickSave(manager.GetSaves()) ||
      !manager.GetMovie().IsPlayerIdle() || manager.IsScreenActive(CSystemScreenManager::kConfirm))
    return false;
  manager.PlaySystemSound(kSoundDecide, true);
  if (host.IsQuickConfirmRequired()) {
    AskQuickLoad(manager);
  } else {
    host.DisallowLoadAndSave();
    QuickLoad(manager);
  }
  return true;
}
