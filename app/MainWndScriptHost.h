// The program's script host: scenario files from the scenario archive set named by the
// application's settings, the game clock, the main window's messages and settings, and each
// opcode family's service bound to the main window. A family whose services the main window does
// not have yet is served by its do-nothing object.
#pragma once

#include <memory>

#include "app/MainWndAviMovie.h"
#include "app/MainWndMovie.h"
#include "app/MainWndScriptSound.h"
#include "script/ScenarioArchive.h"
#include "script/ScriptHost.h"

class CMainWnd;

// Text: the message window through the display, and the player's hide command.
class CMainWndScriptText final : public CScriptText {
 public:
  explicit CMainWndScriptText(CMainWnd& window) : m_window(window) {}
  void StopMessageText() override;
  void SlideMsgWnd(int direction) override;
  // The choice popup's requests (MainWndPopupHost.cpp).
  void PopupSetMovable(bool movable) override;
  void PopupSetRequestedPos(int32_t x, int32_t y) override;
  void PopupMoveTo(int32_t x, int32_t y) override;
  void PopupSetSize(int32_t width, int32_t height) override;
  void PopupSetScriptVisible(uint8_t visible) override;
  bool PopupSetSkin(uint8_t framed, const std::string& name) override;
  bool PopupLoadItemImage(const std::string& name, uint8_t cellSize) override;
  void PopupSetItem(int32_t item, uint8_t iconRow, int32_t x, int32_t y) override;
  void MoveTo(int32_t window, int32_t x, int32_t y) override;
  bool CreateFrame(int32_t window, const char* frameImage, const char* buttonImage,
                   const char* maskName, const char* indicatorImage, const char* autoImage,
                   const char* skipImage) override;
  void SetStringRegister(int32_t window, int32_t reg, const char* text, int32_t length) override;
  int32_t GetTextSpeed() override;
  void SetTextDelay(int32_t window, int32_t ms) override;
  void SetFontHeight(int32_t window, int32_t height) override;
  void SetFontStyle(int32_t window, int32_t bits) override;
  void SetFontFlag(int32_t window, int32_t kind, int32_t value, int32_t recreate) override;
  void SetColour(int32_t window, int32_t kind, uint32_t colour) override;
  void ShowWindow(int32_t window, int32_t durationMs) override;
  void HideWindow(int32_t window, int32_t durationMs) override;
  void OpenText(int32_t window) override;
  void CloseText(int32_t window) override;
  bool StartText(int32_t window, const uint8_t* stream, int32_t length) override;
  void UserSlide(int32_t hide) override;
  void ClearLog() override;
  void SetLogPitch(int32_t pitch, int32_t offset) override;
  void SetFrameOrigin(int32_t window, int32_t x, int32_t y) override;
  void SetLogRect(int32_t window, const SurfaceRect& rect) override;
  void SetTextArea(int32_t window, int32_t left, int32_t top, int32_t right,
                   int32_t bottom) override;
  void AddVoicePrefix(int32_t character, const char* prefix) override;
  void SetDefaultCharacter(int32_t character) override;
  void SetChoiceColours(int32_t window, const uint32_t colours[6]) override;
  void AddChoice(int32_t window, int32_t index, const char* text, int32_t x, int32_t y, int32_t w,
                 int32_t h) override;
  void OpenChoices(int32_t window, int32_t count, int32_t flags) override;
  void CloseChoices(int32_t window) override;
  bool ChoiceInput(int32_t window, int32_t variable, int32_t mode) override;
  void ClearChoices(int32_t window) override;
  void ShuffleChoices(int32_t window) override;
  void AddTextButton(int32_t window, const char* label, int32_t x, int32_t y, int32_t w,
                     int32_t h, uint32_t colour, uint32_t shadowColour) override;
  void SetMultiLineSlot(int32_t window, const uint8_t* stream, int32_t length,
                        int32_t slot) override;
  bool StartMultiLine(int32_t window, const uint8_t* stream, int32_t length) override;

 private:
  CMainWnd& m_window;
};

// Choice areas and system: the main window's screens, cursor set, choice areas, archive sets,
// permissions, programs and documents (MainWndScriptSystem.cpp).
class CMainWndScriptSystem final : public CScriptSystem {
 public:
  CMainWndScriptSystem(CMainWnd& window, CScenarioArchive& scenarios)
      : m_window(window), m_scenarios(scenarios) {}
  bool IsAnyScreenOpen() override;
  void NotifyScreensGameLoaded() override;
  void ClearCursorOverride() override;
  bool LoadCursor(int32_t kind, const std::string& name) override;
  void SetDefaultCursor(int32_t kind) override;
  void ClipCursor(const int32_t* ltrb) override;
  void MoveCursor(int32_t x, int32_t y) override;
  int32_t GetCursorKind() override;
  void DefineChoiceArea(int32_t area, const ScriptChoiceArea& def) override;
  void LinkChoiceArea(int32_t area, const uint8_t* links) override;
  void BeginChoiceAreas(int32_t areaVariable, int32_t codeVariable, uint8_t count,
                        uint8_t rightCancels) override;
  void PollChoiceArea(int32_t areaVariable, int32_t codeVariable, uint8_t count,
                      uint8_t escapeCancels, uint8_t onRelease) override;
  void ResetChoiceAreas(int32_t defaultArea) override;
  bool LoadChoiceLayout(const std::string& name, int32_t x, int32_t y) override;
  void FreeChoiceLayout() override;
  void SetChoiceArea(const ScriptChoiceRegion& region) override;
  bool AskQuestion(int32_t type, CScriptEngine& engine) override;
  void SetTextLayout(int32_t bytesPerLine, int32_t firstIndentedLine, int32_t indent,
                     int32_t maximumBytes, bool flag) override;
  void DrawTextVram(int32_t slot, int32_t x, int32_t y, const char* text) override;
  void SetScreenType(int32_t screen, int32_t type) override;
  void SetScreenResourceName(int32_t screen, int32_t index, const std::string& text) override;
  bool ReopenArchive(ScriptArchiveKind kind, const std::string& name) override;
  void SetMenuAllowed(bool allowed) override;
  void SetSaveAllowed(bool allowed, bool alsoLoad) override;
  bool StartProgram(const std::string& name) override;
  bool PollProgram() override;
  bool OpenDocument(const std::string& text) override;
  bool OpenSaveScreen() override;
  bool OpenLoadScreen() override;
  bool OpenOptionsScreen() override;
  bool OpenTitleScreen(int32_t variable) override;

 private:
  CMainWnd& m_window;
  CScenarioArchive& m_scenarios;
};

// Click waits: the input state, the Alt key, the cursor set, the window's permissions, the
// message window's length and the save file's auto-advance wait.
class CMainWndScriptClickWait final : public CScriptClickWait {
 public:
  explicit CMainWndScriptClickWait(CMainWnd& window) : m_window(window) {}
  bool IsKeyHeld(uint32_t vk) override;
  bool TakeFinishedPress(uint32_t vk) override;
  bool IsAltDown() override;
  void DiscardPresses() override;
  void SetDefaultCursorKind(int32_t kind) override;
  void AllowSaveAndLoad() override;
  void WithdrawSaveAndMenu() override;
  int32_t GetCharUnits() override;
  uint32_t GetAutoAdvanceWait() override;

 private:
  CMainWnd& m_window;
};

class CMainWndScriptHost final : public CScriptHost {
 public:
  // The window outlives the host: it deletes its script engine before the services the host
  // reaches.
  explicit CMainWndScriptHost(CMainWnd& window);
  ~CMainWndScriptHost() override;

  // Opens "%s%s" of the scenario folder and archive name of the application.
  bool PrepareScenarioArchive(std::string& archiveName) override;
  bool ReadScenarioFile(const std::string& name, std::vector<uint8_t>& bytes) override;
  uint32_t GetGameTime() override;
  void ShowMessage(const char* text, uint32_t flags) override;
  void PostClose() override;
  std::string GetStartScenario() override;
  int32_t GetSetting(ScriptSetting setting) override;
  void SetSetting(ScriptSetting setting, int32_t value) override;

  CScriptDisplay& GetDisplay() override { return *m_display; }
  CScriptMovie& GetMovie() override { return m_movie; }
  CScriptAviMovie& GetAviMovie() override { return m_aviMovie; }
  CScriptText& GetText() override { return m_text; }
  CScriptSound& GetSound() override { return m_sound; }
  CScriptClickWait& GetClickWait() override { return m_clickWait; }
  CScriptSystem& GetSystem() override { return m_system; }
  // The main window's saved games once it has them.
  CScriptSaves& GetSaves() override;

 private:
  CMainWnd& m_window;
  CScenarioArchive m_archive;
  std::unique_ptr<CScriptDisplay> m_display;  // the do-nothing display while there is none
  CMainWndScriptMovie m_movie;
  CMainWndScriptAviMovie m_aviMovie;
  CMainWndScriptText m_text;
  CMainWndScriptSound m_sound;
  CMainWndScriptClickWait m_clickWait;
  CMainWndScriptSystem m_system;
  CNoScriptSaves m_saves;  // before the main window has its saved games
};
