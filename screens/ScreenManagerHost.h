// What the screen manager and its screens take from outside screens/ besides the screens' own
// services: the main window's cursor, click state, repaints and message-window hover when the
// game is given back, the game state the screens read and change (permissions, variables, the
// quick-save option, closing, the voice, pauses and timers), and the save slots.
//
// Seam style: abstract interfaces with a do-nothing object (None()) for an absent service, so
// the manager never tests for null; app/ installs the adapters, tests install recording fakes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "graphics/SurfaceTypes.h"

class CScreenManagerHost {
 public:
  virtual ~CScreenManagerHost() = default;
  static CScreenManagerHost& None();

  // The mouse cursor in client coordinates.
  virtual SurfacePoint GetCursorPos() = 0;
  // Drops the button and Enter presses the script engine has not taken yet.
  virtual void ResetClickState() = 0;
  // Posts a mouse move with no key flags at the point to the main window.
  virtual void PostMouseMove(SurfacePoint point) = 0;
  // The message window's hover for the point.
  virtual void ResetMsgWndHover(SurfacePoint point) = 0;
  // The whole window invalidated without erasing and painted at once.
  virtual void RepaintAll() = 0;

  // --- the game the screens open over ---
  // The main window's load and save permissions.
  virtual bool IsLoadAllowed() = 0;
  virtual bool IsSaveAllowed() = 0;
  // Both permissions taken away: a game is being loaded, the restarted scenario gives them back.
  virtual void DisallowLoadAndSave() = 0;
  // The script's save-and-load switch (on at start).
  virtual bool IsSaveLoadSwitchOn() = 0;
  // The message log holds at least two pages, so the backlog has something to show.
  virtual bool LogHasTwoPages() = 0;
  // Quick save and quick load ask first (the save file's option is off).
  virtual bool IsQuickConfirmRequired() = 0;
  // Game variable `index` := value (nothing for an index the engine does not have).
  virtual void SetVariable(int32_t index, int32_t value) = 0;
  // The click that answered a question does not also end a click wait of the game.
  virtual void SetWaitForRelease() = 0;
  // Asks the main window to close; it asks the quit question first.
  virtual void PostClose() = 0;
  // The voice channel fades out and stops (nothing without sound).
  virtual void StopVoice() = 0;
  // Holds the game thread for ms milliseconds.
  virtual void Pause(uint32_t ms) = 0;
  // Runs fn once after ms milliseconds on another thread; an id above 0, or 0 when no timer
  // could be started. fn must only hand its result over (it races with the game thread).
  virtual uint32_t StartTimer(uint32_t ms, std::function<void()> fn) = 0;
  // Cancels a timer that has not fired; harmless for a fired or unknown id.
  virtual void CancelTimer(uint32_t id) = 0;
};

// The date and time a slot was saved, field by field.
struct SlotSaveTime {
  uint16_t year = 0;
  uint16_t month = 0;
  uint16_t dayOfWeek = 0;
  uint16_t day = 0;
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  uint16_t milliseconds = 0;
};

// Bytes of a slot's two save texts (80 each).
constexpr size_t kSlotTextsSize = 160;

class CScreenSaves {
 public:
  virtual ~CScreenSaves() = default;
  static CScreenSaves& None();

  virtual bool SlotExists(int32_t slot) = 0;
  // Slot -1 is passed through as the engine's own meaning of it.
  virtual bool ReadSlotTime(int32_t slot, SlotSaveTime& out) = 0;
  virtual bool ReadSlotTexts(int32_t slot, uint8_t* out160) = 0;
  // Up to size bytes of the slot's thumbnail pixels (112 x 84, B, G, R, top row first) into
  // out; the number of bytes read (0 for a slot that does not exist).
  virtual size_t ReadSlotThumbnail(int32_t slot, uint8_t* out, size_t size) = 0;
  // The newest of slots 0-49 by its save time; -1 when none is used.
  virtual int32_t FindLatestSlot() = 0;
  // Saves the running game into the slot with a thumbnail of the shown picture; false when it
  // could not be written (the player has been told).
  virtual bool SaveSlot(int32_t slot) = 0;
  // Loads the slot and closes the message window's text and choices; false, with the running
  // game unchanged and the player told, when the slot cannot be loaded.
  virtual bool LoadSlot(int32_t slot) = 0;
  // The sound manager notes the playing music and looping effects for the next save.
  virtual void CaptureGameSoundState() = 0;
};

// The save-slot readers of the save and load screens. False for a slot that does not exist
// (slot -1 is always read). The texts are cut to fit out and always terminated.
bool ReadSlotSaveTime(CScreenSaves& saves, int32_t slot, SlotSaveTime& out);
bool ReadSlotFirstText(CScreenSaves& saves, int32_t slot, char* out, size_t outSize);
bool ReadSlotSecondText(CScreenSaves& saves, int32_t slot, char* out, size_t outSize);
