// The script's choice-area and system service over the main window.
#include <memory>

#include "app/CursorSet.h"
#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "app/MainWndScriptHost.h"
#include "files/ArchiveSet.h"
#include "graphics/Display.h"
#include "graphics/ImageArchive.h"
#include "platform/PlatformBackend.h"
#include "script/ScriptEngine.h"
#include "text/ChoiceAreas.h"

namespace {

// Carries out the script's cursor, choice, screen, text, archive and program requests on objects
// reached through the main window. Most methods pass their arguments straight on. The cursor set,
// the display and the platform are tested for null and the request is dropped without them, while
// the choice areas are used untested and must exist before the script issues a choice command. A
// question takes two steps: AskQuestion opens the confirm screen, and the answer returns through a
// callback into the script engine.
constexpr int32_t kConfirmScreen = 3;

// The confirm screen's answer to a script's question.
int32_t AnswerQuestionCallback(int32_t answer, void* engine) {
  // The void pointer is the engine that AskQuestion handed over as callback data, so that engine
  // must still exist when the answer arrives.
  if (engine) static_cast<CScriptEngine*>(engine)->StoreInputResult(answer);
  return 1;
}

// Closes the set and opens it again on base; false when the new set has no part.
bool ReopenSet(CArchiveSet* set, const std::string& base, uint32_t cache) {
  // The old parts are closed before the new ones are tried, so a failed reopen does not bring the
  // previous archive back. The count is asked only after Open succeeds; a set that opens with no
  // part still counts as a failure.
  if (!set) return false;
  set->Close();
  return set->Open(base.c_str(), cache, 0) && set->GetCount() > 0;
}

}  // namespace

bool CMainWndScriptSystem::IsAnyScreenOpen() { return m_window.IsAnyScreenOpen(); }

void CMainWndScriptSystem::NotifyScreensGameLoaded() { m_window.NotifyScreensGameLoaded(); }

bool CMainWndScriptSystem::OpenSaveScreen() { return m_window.OpenSaveScreen(); }
bool CMainWndScriptSystem::OpenLoadScreen() { return m_window.OpenLoadScreen(); }
bool CMainWndScriptSystem::OpenOptionsScreen() { return m_window.OpenOptionsScreen(); }
bool CMainWndScriptSystem::OpenTitleScreen(int32_t variable) { return m_window.OpenTitleScreen(variable); }

void CMainWndScriptSystem::ClearCursorOverride() {
  if (m_window.m_cursorSet) m_window.m_cursorSet->ClearOverride();
}

bool CMainWndScriptSystem::LoadCursor(int32_t kind, const std::string& name) {
  return m_window.m_cursorSet && m_window.m_cursorSet->LoadFromArchive(kind, name);
}

void CMainWndScriptSystem::SetDefaultCursor(int32_t kind) {
  if (m_window.m_cursorSet) m_window.m_cursorSet->SetDefaultKind(kind);
}

void CMainWndScriptSystem::ClipCursor(const int32_t* ltrb) {
  // The window owns the rectangle on the heap. The previous one is freed first and the pointer
  // cleared, so a null ltrb leaves null behind, and that null is what the platform receives.
  delete m_window.m_clipRect;
  m_window.m_clipRect = nullptr;
  if (ltrb) m_window.m_clipRect = new PlatformRect{ltrb[0], ltrb[1], ltrb[2], ltrb[3]};
  if (CPlatformBackend* p = GetPlatform()) p->ClipCursor(m_window.m_clipRect);
}

void CMainWndScriptSystem::MoveCursor(int32_t x, int32_t y) {
  if (CPlatformBackend* p = GetPlatform()) p->WarpCursor(PlatformPoint{x, y});
}

int32_t CMainWndScriptSystem::GetCursorKind() {
  // Kinds are counted from slot 14: shown slot 14 gives 0 and slot 17 gives 3. Without a cursor
  // set the answer is also 0.
  return m_window.m_cursorSet ? m_window.m_cursorSet->m_shownSlot - 14 : 0;
}

void CMainWndScriptSystem::DefineChoiceArea(int32_t area, const ScriptChoiceArea& def) {
  m_window.m_choiceAreas->DefineArea(area, def);
}

void CMainWndScriptSystem::LinkChoiceArea(int32_t area, const uint8_t* links) {
  m_window.m_choiceAreas->LinkArea(area, links);
}

void CMainWndScriptSystem::BeginChoiceAreas(int32_t areaVariable, int32_t codeVariable,
                                            uint8_t count, uint8_t rightCancels) {
  m_window.m_choiceAreas->Begin(areaVariable, codeVariable, count, rightCancels);
}

void CMainWndScriptSystem::PollChoiceArea(int32_t areaVariable, int32_t codeVariable,
                                          uint8_t count, uint8_t escapeCancels,
                                          uint8_t onRelease) {
  m_window.m_choiceAreas->Poll(areaVariable, codeVariable, count, escapeCancels, onRelease);
}

void CMainWndScriptSystem::ResetChoiceAreas(int32_t defaultArea) {
  m_window.m_choiceAreas->Reset(defaultArea);
}

bool CMainWndScriptSystem::LoadChoiceLayout(const std::string& name, int32_t x, int32_t y) {
  return m_window.m_choiceAreas->LoadLayout(name, x, y);
}

void CMainWndScriptSystem::FreeChoiceLayout() { m_window.m_choiceAreas->FreeLayout(); }

void CMainWndScriptSystem::SetChoiceArea(const ScriptChoiceRegion& region) {
  m_window.m_choiceAreas->SetRegion(region);
}

bool CMainWndScriptSystem::AskQuestion(int32_t type, CScriptEngine& engine) {
  // A second question is refused while the confirm screen is open. The test comes before
  // SetScreenType, so a refused call leaves the type of the open screen as it is.
  if (m_window.IsScreenOpen(kConfirmScreen)) return false;
  m_window.SetScreenType(kConfirmScreen, type);
  // The engine travels as the callback's data pointer and comes back to AnswerQuestionCallback,
  // which stores the answer in it.
  return m_window.OpenConfirmScreen("", AnswerQuestionCallback, &engine);
}

void CMainWndScriptSystem::SetTextLayout(int32_t bytesPerLine, int32_t firstIndentedLine,
                                         int32_t indent, int32_t maximumBytes, bool flag) {
  if (CDisplay* d = m_window.m_display)
    d->SetTextLayout(bytesPerLine, firstIndentedLine, indent, maximumBytes, flag);
}

void CMainWndScriptSystem::DrawTextVram(int32_t slot, int32_t x, int32_t y, const char* text) {
  if (CDisplay* d = m_window.m_display) d->DrawTextVram(slot, x, y, text);
}

void CMainWndScriptSystem::SetScreenType(int32_t screen, int32_t type) {
  m_window.SetScreenType(screen, type);
}

void CMainWndScriptSystem::SetScreenResourceName(int32_t screen, int32_t index,
                                                 const std::string& text) {
  m_window.SetScreenResourceName(screen, index, text.c_str());
}

// The script gives only a name; the folder comes from the application settings for that kind. With
// a data folder of ".\" and the name "SE2", the effect set opens on ".\SE2". Scenarios go through
// their own object instead of ReopenSet, so the part count is not tested for them here.
bool CMainWndScriptSystem::ReopenArchive(ScriptArchiveKind kind, const std::string& name) {
  const CGameApp& app = g_theApp;
  switch (kind) {
    case ScriptArchiveKind::Scenario:
      return m_scenarios.Open(app.m_scenarioFolder + name);
    case ScriptArchiveKind::Image:
      return ReopenSet(m_window.m_imageArchive, app.m_dataFolder + name, 10);
    case ScriptArchiveKind::Effect:
      return ReopenSet(m_window.m_effectArchive, app.m_dataFolder + name, 3);
    case ScriptArchiveKind::Voice:
      return ReopenSet(m_window.m_voiceArchive, app.m_voiceFolder + name, 0);
    case ScriptArchiveKind::Music:
      return ReopenSet(m_window.m_musicArchive, app.m_musicFolder + name, 0);
    case ScriptArchiveKind::Data:
    // Data shares its branch with default, so a kind value outside the enumerators also reopens
    // the data archive.
    default:
      return ReopenSet(m_window.m_dataArchive, app.m_dataFolder + name, 3);
  }
}

void CMainWndScriptSystem::SetMenuAllowed(bool allowed) { m_window.m_menuAllowed = allowed ? 1 : 0; }

void CMainWndScriptSystem::SetSaveAllowed(bool allowed, bool alsoLoad) {
  m_window.m_saveAllowed = allowed ? 1 : 0;
  // Loading can only be switched on here: (false, true) forbids saving but permits loading, and
  // alsoLoad false leaves the load permission untouched.
  if (alsoLoad) m_window.m_loadAllowed = 1;
}

bool CMainWndScriptSystem::StartProgram(const std::string& name) {
  return m_window.RunMappedProgram(name);
}

bool CMainWndScriptSystem::PollProgram() { return m_window.PollRunningProgram(); }

bool CMainWndScriptSystem::OpenDocument(const std::string& text) { return m_window.OpenDocument(text); }
