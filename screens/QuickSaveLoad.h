// Quick save and quick load: the ten quick slots 50-59 form a ring ordered by save time. Quick
// save fills the first empty one, then overwrites the oldest; quick load loads the newest.
// Unless the player switched confirmations off, quick save first shows the notice (the save is
// made when it closes) and quick load asks, both on the confirm screen.
#pragma once

#include <cstdint>

class CScreenSaves;
class CSystemScreenManager;

constexpr int32_t kFirstQuickSlot = 50;
constexpr int32_t kQuickSlotCount = 10;
constexpr int32_t kPickForSave = 1;
constexpr int32_t kPickForLoad = 0;

// Save mode: the first empty quick slot, else the oldest by (date, time, milliseconds). Load
// mode: the newest. Ties go to the lowest slot in both modes. -1 when there is none (or for any
// other mode); a slot whose time cannot be read takes no part.
int32_t PickQuickSlot(CScreenSaves& saves, int32_t mode);
bool HasQuickSave(CScreenSaves& saves);

// The game sound state noted, the game saved into the picked slot (thumbnail of the shown
// picture), that slot's thumbnail refreshed, then a 40 ms pause. Nothing without a slot.
void QuickSave(CSystemScreenManager& manager);
// The newest quick slot loaded; the screens are told of the load whatever its result.
void QuickLoad(CSystemScreenManager& manager);

// Answers of the confirm screen with the manager as user data; both return 1 and do nothing
// without it. Yes saves / loads; no to the load question keeps its click from the game.
int32_t QuickSaveConfirmCallback(int32_t answer, void* manager);
int32_t QuickLoadConfirmCallback(int32_t answer, void* manager);

// The quick-load question (confirm type 4); false when it did not open.
bool AskQuickLoad(CSystemScreenManager& manager);

// F3 and F4 released while no screen is open. F3 needs saving allowed, F4 loading allowed, the
// script's save-and-load switch and a quick save; both need the movie player idle and the
// confirm screen closed. Then the decide sound and the notice / question, or the save / load at
// once when confirmations are off. False when the conditions refused the key.
bool QuickSaveFromKey(CSystemScreenManager& manager);
bool QuickLoadFromKey(CSystemScreenManager& manager);
