// What the choice-area and system opcodes and the engine need of the main window: cursors,
// choice areas, the system screens, the yes/no question, archive sets, permissions, other
// programs and documents (ops 9, 10, 128-140, 142, 179, 229, 230, 233, 239-241, 244, 245, 250,
// 251).
//
// Seam: the script engine declares what it needs as this interface; CNoScriptSystem stands in
// while the services are absent (handlers never test for null); app/MainWndScriptHost binds it
// to the main window; tests/support/ScriptFakes.h records its calls.
#pragma once

#include <cstdint>
#include <string>

// One choice area as op 132 defines it: the rectangle in client coordinates, the variable
// (uses-variable non-zero) or flag whose value makes it available, and its highlight colour.
struct ScriptChoiceArea {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  uint8_t usesVariable = 0;
  uint16_t index = 0;
  uint8_t red = 0, green = 0, blue = 0;
};

// Op 140's painted region of the layout mask.
struct ScriptChoiceRegion {
  int32_t slot = 0, left = 0, top = 0, width = 0, height = 0, startX = 0, startY = 0;
  int32_t value = 0, onlyWhereDrawn = 0;
};

// The archive sets op 240 reopens, by the kind byte of the instruction.
enum class ScriptArchiveKind : uint8_t { Scenario, Image, Effect, Data, Voice, Music };

class CScriptEngine;

class CScriptSystem {
 public:
  virtual ~CScriptSystem() = default;

  // While a system screen is open the engine neither waits nor steps.
  virtual bool IsAnyScreenOpen() = 0;
  // The start scenario has been loaded.
  virtual void NotifyScreensGameLoaded() = 0;
  // Drops a cursor the script set, back to the default kind.
  virtual void ClearCursorOverride() = 0;

  // --- cursors (ops 128-131, 142); points and rectangles in client coordinates ---
  virtual bool LoadCursor(int32_t kind, const std::string& name) = 0;
  virtual void SetDefaultCursor(int32_t kind) = 0;
  // Confines the mouse to the rectangle (kept by the main window), or frees it (null).
  virtual void ClipCursor(const int32_t* ltrb) = 0;
  virtual void MoveCursor(int32_t x, int32_t y) = 0;
  // The kind of the cursor shown last.
  virtual int32_t GetCursorKind() = 0;

  // --- choice areas (ops 132-140); area numbers are 0-63 ---
  virtual void DefineChoiceArea(int32_t area, const ScriptChoiceArea& def) = 0;
  // The eight link values as bytes (255 for none); the record becomes present.
  virtual void LinkChoiceArea(int32_t area, const uint8_t* links) = 0;
  // The waiting form: the script's instruction ends when an area is picked.
  virtual void BeginChoiceAreas(int32_t areaVariable, int32_t codeVariable, uint8_t count,
                                uint8_t rightCancels) = 0;
  virtual void PollChoiceArea(int32_t areaVariable, int32_t codeVariable, uint8_t count,
                              uint8_t escapeCancels, uint8_t onRelease) = 0;
  // -1 keeps the default area.
  virtual void ResetChoiceAreas(int32_t defaultArea) = 0;
  virtual bool LoadChoiceLayout(const std::string& name, int32_t x, int32_t y) = 0;
  virtual void FreeChoiceLayout() = 0;
  virtual void SetChoiceArea(const ScriptChoiceRegion& region) = 0;

  // --- the question (op 179): opens the confirm screen of that type; its answer reaches the
  //     engine through StoreInputResult. False when the screen cannot open. ---
  virtual bool AskQuestion(int32_t type, CScriptEngine& engine) = 0;

  // --- op 239, sub-commands 6-8 ---
  virtual void SetTextLayout(int32_t bytesPerLine, int32_t firstIndentedLine, int32_t indent,
                             int32_t maximumBytes, bool flag) = 0;
  virtual void DrawTextVram(int32_t slot, int32_t x, int32_t y, const char* text) = 0;
  virtual void SetScreenType(int32_t screen, int32_t type) = 0;
  virtual void SetScreenResourceName(int32_t screen, int32_t index, const std::string& text) = 0;

  // --- op 240: the set is closed and opened again on the folder of its kind plus name, which
  //     has been checked; false when the new set has no part. Music: the music file closes
  //     first. ---
  virtual bool ReopenArchive(ScriptArchiveKind kind, const std::string& name) = 0;

  // --- ops 244 and 245 ---
  virtual void SetMenuAllowed(bool allowed) = 0;
  virtual void SetSaveAllowed(bool allowed, bool alsoLoad) = 0;

  // --- op 9: starts the program mapped to the bare name; false when the name has no mapping
  //     or the program could not be started (the message has been shown). While it runs the
  //     engine asks PollProgram each pass; true when it has ended and the window is back. ---
  virtual bool StartProgram(const std::string& name) = 0;
  virtual bool PollProgram() = 0;
  // --- op 10: opens an address or a document of the game folder; false when refused. ---
  virtual bool OpenDocument(const std::string& text) = 0;
  // --- ops 229, 230, 233: the system screens; false when the screen did not open (not built,
  //     or its pictures are missing) ---
  virtual bool OpenSaveScreen() = 0;
  virtual bool OpenLoadScreen() = 0;
  virtual bool OpenOptionsScreen() = 0;
  // The title writes its result into the variable when it closes.
  virtual bool OpenTitleScreen(int32_t variable) = 0;
};

// Without a main window: no screen, no cursor, no areas; questions, programs and documents
// cannot start; a reopened archive has no part.
class CNoScriptSystem : public CScriptSystem {
 public:
  bool IsAnyScreenOpen() override { return false; }
  void NotifyScreensGameLoaded() override {}
  void ClearCursorOverride() override {}
  bool LoadCursor(int32_t, const std::string&) override { return false; }
  void SetDefaultCursor(int32_t) override {}
  void ClipCursor(const int32_t*) override {}
  void MoveCursor(int32_t, int32_t) override {}
  int32_t GetCursorKind() override { return 0; }
  void DefineChoiceArea(int32_t, const ScriptChoiceArea&) override {}
  void LinkChoiceArea(int32_t, const uint8_t*) override {}
  void BeginChoiceAreas(int32_t, int32_t, uint8_t, uint8_t) override {}
  void PollChoiceArea(int32_t, int32_t, uint8_t, uint8_t, uint8_t) override {}
  void ResetChoiceAreas(int32_t) override {}
  bool LoadChoiceLayout(const std::string&, int32_t, int32_t) override { return false; }
  void FreeChoiceLayout() override {}
  void SetChoiceArea(const ScriptChoiceRegion&) override {}
  bool AskQuestion(int32_t, CScriptEngine&) override { return false; }
  void SetTextLayout(int32_t, int32_t, int32_t, int32_t, bool) override {}
  void DrawTextVram(int32_t, int32_t, int32_t, const char*) override {}
  void SetScreenType(int32_t, int32_t) override {}
  void SetScreenResourceName(int32_t, int32_t, const std::string&) override {}
  bool ReopenArchive(ScriptArchiveKind, const std::string&) override { return false; }
  void SetMenuAllowed(bool) override {}
  void SetSaveAllowed(bool, bool) override {}
  bool StartProgram(const std::string&) override { return false; }
  bool PollProgram() override { return true; }
  bool OpenDocument(const std::string&) override { return false; }
  bool OpenSaveScreen() override { return false; }
  bool OpenLoadScreen() override { return false; }
  bool OpenOptionsScreen() override { return false; }
  bool OpenTitleScreen(int32_t) override { return false; }
};
