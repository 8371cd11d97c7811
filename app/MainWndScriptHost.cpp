// The program's script host over the application object, the main window and the game clock.
#include "app/MainWndScriptHost.h"

#include "app/CursorSet.h"
#include "app/GameApp.h"
#include "app/GameClock.h"
#include "app/InputState.h"
#include "app/MainWnd.h"
#include "app/MainWndScriptDisplay.h"
#include "files/SaveFile.h"
#include "saves/GameSaves.h"
#include "graphics/Display.h"
#include "platform/MessageQueue.h"
#include "platform/PlatformBackend.h"
#include "platform/PlatformTypes.h"
#include "platform/VirtualKeys.h"
#include "sound/AudioSystem.h"

namespace {

// The choice is made once, while the host is being constructed. A display the window gains later
// is not picked up by GetDisplay, whereas the text service below reads the window's display
// pointer afresh on every call.
std::unique_ptr<CScriptDisplay> MakeDisplay(CMainWnd& window) {
  if (window.m_display) return std::make_unique<CMainWndScriptDisplay>(window, *window.m_display);
  return std::make_unique<CNoScriptDisplay>();
}

}  // namespace

// Like the other void requests of this service that go to the display, it is dropped without any
// sign to the caller when the window has no display.
void CMainWndScriptText::StopMessageText() {
  if (CDisplay* d = m_window.m_display) d->MsgWndStopText();
}

void CMainWndScriptText::SlideMsgWnd(int direction) { m_window.SlideMsgWnd(direction); }

void CMainWndScriptText::MoveTo(int32_t window, int32_t x, int32_t y) {
  if (CDisplay* d = m_window.m_display) d->MsgWndMoveTo(window, x, y);
}

// False covers two cases the caller cannot tell apart: there is no display, or the display
// reported that it could not create the frame.
bool CMainWndScriptText::CreateFrame(int32_t window, const char* frameImage,
                                     const char* buttonImage, const char* maskName,
                                     const char* indicatorImage, const char* autoImage,
                                     const char* skipImage) {
  CDisplay* d = m_window.m_display;
  return d && d->MsgWndCreateFrame(window, frameImage, buttonImage, maskName, indicatorImage,
                                   autoImage, skipImage);
}

void CMainWndScriptText::SetStringRegister(int32_t window, int32_t reg, const char* text,
                                           int32_t length) {
  if (CDisplay* d = m_window.m_display) d->MsgWndSetStringRegister(window, reg, text, length);
}

// Comes from the application's settings and not from the display, so it gives an answer even while
// the window has no display.
int32_t CMainWndScriptText::GetTextSpeed() { return g_theApp.m_textSpeed; }

void CMainWndScriptText::SetTextDelay(int32_t window, int32_t ms) {
  if (CDisplay* d = m_window.m_display) d->MsgWndSetTextDelay(window, ms);
}

void CMainWndScriptText::SetFontHeight(int32_t window, int32_t height) {
  if (CDisplay* d = m_window.m_display) d->MsgWndSetFontHeight(window, height);
}

void CMainWndScriptText::SetFontStyle(int32_t window, int32_t bits) {
  if (CDisplay* d = m_window.m_display) d->MsgWndSetFontStyle(window, bits);
}

void CMainWndScriptText::SetFontFlag(int32_t window, int32_t kind, int32_t value,
                                     int32_t recreate) {
  if (CDisplay* d = m_window.m_display) d->MsgWndSetFontFlag(window, kind, value, recreate);
}

void CMainWndScriptText::SetColour(int32_t window, int32_t kind, uint32_t colour) {
  if (CDisplay* d = m_window.m_display) d->MsgWndSetColour(window, kind, colour);
}

void CMainWndScriptText::ShowWindow(int32_t window, int32_t durationMs) {
  if (CDisplay* d = m_window.m_display) d->ShowMessageWindow(window, durationMs);
}

void CMainWndScriptText::HideWindow(int32_t window, int32_t durationMs) {
  if (CDisplay* d = m_window.m_display) d->HideMessageWindow(window, durationMs);
}

void CMainWndScriptText::OpenText(int32_t window) {
  if (CDisplay* d = m_window.m_display) d->MsgWndOpenText(window);
}

void CMainWndScriptText::CloseText(int32_t window) {
  if (CDisplay* d = m_window.m_display) d->MsgWndCloseText(window);
}

// True means only that the stream was handed to the display; no result of the start itself is
// passed on. The message window is checked as well as the display, because a display can exist
// while there is no message window to show text in.
bool CMainWndScriptText::StartText(int32_t window, const uint8_t* stream, int32_t length) {
  CDisplay* d = m_window.m_display;
  if (!d || !m_window.HasMessageWindow()) return false;
  d->MsgWndStartText(window, stream, length);
  return true;
}

void CMainWndScriptText::UserSlide(int32_t hide) {
  if (CDisplay* d = m_window.m_display) d->MsgWndUserSlide(hide);
}

void CMainWndScriptText::ClearLog() {
  if (CDisplay* d = m_window.m_display) d->MsgWndClearLog();
}

void CMainWndScriptText::SetLogPitch(int32_t pitch, int32_t offset) {
  if (CDisplay* d = m_window.m_display) d->MsgWndSetLogPitch(pitch, offset);
}

void CMainWndScriptText::SetFrameOrigin(int32_t window, int32_t x, int32_t y) {
  if (CDisplay* d = m_window.m_display) d->MsgWndSetFrameOrigin(window, x, y);
}

void CMainWndScriptText::SetLogRect(int32_t window, const SurfaceRect& rect) {
  if (CDisplay* d = m_window.m_display) d->MsgWndSetLogRect(window, rect);
}

void CMainWndScriptText::SetTextArea(int32_t window, int32_t left, int32_t top, int32_t right,
                                     int32_t bottom) {
  if (CDisplay* d = m_window.m_display) d->MsgWndSetTextArea(window, left, top, right, bottom);
}

void CMainWndScriptText::AddVoicePrefix(int32_t character, const char* prefix) {
  if (CDisplay* d = m_window.m_display) d->MsgWndAddVoicePrefix(character, prefix);
}

void CMainWndScriptText::SetDefaultCharacter(int32_t character) {
  if (CDisplay* d = m_window.m_display) d->MsgWndSetDefaultCharacter(character);
}

// Without an input object a key counts as not held, so callers need no check of their own during
// startup or shutdown.
bool CMainWndScriptClickWait::IsKeyHeld(uint32_t vk) { return g_input && g_input->IsPressed(vk); }

bool CMainWndScriptClickWait::TakeFinishedPress(uint32_t vk) {
  return g_input && g_input->TakeFinishedPress(vk);
}

// Alt is asked of the platform directly and not of the input object, so the answer does not depend
// on g_input being there.
bool CMainWndScriptClickWait::IsAltDown() {
  CPlatformBackend* p = GetPlatform();
  return p && p->IsKeyDown(VK_MENU);
}

void CMainWndScriptClickWait::DiscardPresses() {
  if (!g_input) return;
  // The results are ignored on purpose: the calls are made to use up presses of these three keys,
  // so that one finished earlier is not reported by a later TakeFinishedPress. Other keys are left
  // alone.
  for (uint32_t vk : {VK_LBUTTON, VK_RBUTTON, VK_RETURN}) g_input->TakeFinishedPress(vk);
}

void CMainWndScriptClickWait::SetDefaultCursorKind(int32_t kind) {
  if (m_window.m_cursorSet) m_window.m_cursorSet->SetDefaultKind(kind);
}

// Sets two of the three permissions and leaves the menu's as it was.
void CMainWndScriptClickWait::AllowSaveAndLoad() {
  m_window.m_saveAllowed = 1;
  m_window.m_loadAllowed = 1;
}

// Not the exact reverse of AllowSaveAndLoad: loading keeps its permission and the menu loses its
// own. After an allow and then a withdraw, save is 0, load is 1 and menu is 0; a second allow
// brings save back to 1 but leaves menu at 0.
void CMainWndScriptClickWait::WithdrawSaveAndMenu() {
  m_window.m_menuAllowed = 0;
  m_window.m_saveAllowed = 0;
}

// The same value as GetSetting gives for MsgWndCharUnits, with 0 standing for no display.
int32_t CMainWndScriptClickWait::GetCharUnits() {
  return m_window.m_display ? m_window.m_display->MsgWndGetCharUnits() : 0;
}

// Read from the save file header held in memory at each call, so a changed header takes effect at
// the next question.
uint32_t CMainWndScriptClickWait::GetAutoAdvanceWait() { return g_saveFile.m_header.autoAdvanceWait; }

// The array parameter is really a pointer, so the compiler does not check its length; the caller
// must supply six colours.
void CMainWndScriptText::SetChoiceColours(int32_t window, const uint32_t colours[6]) {
  if (CDisplay* d = m_window.m_display) d->MsgWndSetChoiceColours(window, colours);
}

void CMainWndScriptText::AddChoice(int32_t window, int32_t index, const char* text, int32_t x,
                                   int32_t y, int32_t w, int32_t h) {
  if (CDisplay* d = m_window.m_display) d->MsgWndAddChoice(window, index, text, x, y, w, h);
}

void CMainWndScriptText::OpenChoices(int32_t window, int32_t count, int32_t flags) {
  if (CDisplay* d = m_window.m_display) d->MsgWndOpenChoices(window, count, flags);
}

void CMainWndScriptText::CloseChoices(int32_t window) {
  if (CDisplay* d = m_window.m_display) d->MsgWndCloseChoices(window);
}

// Follows the rule of StartText: false means the display was not called at all, and true means
// only that the request was passed on.
bool CMainWndScriptText::ChoiceInput(int32_t window, int32_t variable, int32_t mode) {
  CDisplay* d = m_window.m_display;
  if (!d || !m_window.HasMessageWindow()) return false;
  d->MsgWndChoiceInput(window, variable, mode);
  return true;
}

void CMainWndScriptText::ClearChoices(int32_t window) {
  if (CDisplay* d = m_window.m_display) d->MsgWndClearChoices(window);
}

void CMainWndScriptText::ShuffleChoices(int32_t window) {
  if (CDisplay* d = m_window.m_display) d->MsgWndShuffleChoices(window);
}

void CMainWndScriptText::AddTextButton(int32_t window, const char* label, int32_t x, int32_t y,
                                       int32_t w, int32_t h, uint32_t colour,
                                       uint32_t shadowColour) {
  if (CDisplay* d = m_window.m_display)
    d->MsgWndAddTextButton(window, label, x, y, w, h, colour, shadowColour);
}

void CMainWndScriptText::SetMultiLineSlot(int32_t window, const uint8_t* stream, int32_t length,
                                          int32_t slot) {
  if (CDisplay* d = m_window.m_display) d->MsgWndSetMultiLineSlot(window, stream, length, slot);
}

// Unlike SetMultiLineSlot, which drops its request silently, this reports whether there was a
// display with a message window to take the stream.
bool CMainWndScriptText::StartMultiLine(int32_t window, const uint8_t* stream, int32_t length) {
  CDisplay* d = m_window.m_display;
  if (!d || !m_window.HasMessageWindow()) return false;
  d->MsgWndStartMultiLine(window, stream, length);
  return true;
}

// Members are built in the order the class declares them, not in the order of this list. The
// archive is missing here because it is default-constructed, right after the window reference and
// before m_system, which keeps a reference to it. The system service and the scenario reads below
// therefore share one archive object.
CMainWndScriptHost::CMainWndScriptHost(CMainWnd& window)
    : m_window(window),
      m_display(MakeDisplay(window)),
      m_movie(window),
      m_aviMovie(window),
      m_text(window),
      m_sound(window),
      m_clickWait(window),
      m_system(window, m_archive) {}

// Members go in reverse order of declaration, so the system service is destroyed before the
// archive it refers to.
CMainWndScriptHost::~CMainWndScriptHost() = default;

// Decided at each call, unlike the display, so the saved games are found as soon as the window has
// them. A reference taken earlier would still point at the do-nothing object. The cast gives both
// branches the common base type; the two derived classes have no other type the conditional could
// yield.
CScriptSaves& CMainWndScriptHost::GetSaves() {
  return m_window.m_gameSaves ? static_cast<CScriptSaves&>(*m_window.m_gameSaves) : m_saves;
}

// The archive name is filled in before the open is tried, so the caller has it even when the
// result is false. Folder and name are joined with nothing between them, so the folder must end in
// its own separator: "data/" and "scenes" give "data/scenes", but "data" would give "datascenes".
bool CMainWndScriptHost::PrepareScenarioArchive(std::string& archiveName) {
  archiveName = g_theApp.m_scenarioArchiveName;
  return m_archive.Open(g_theApp.m_scenarioFolder + g_theApp.m_scenarioArchiveName);
}

// Reads from whatever the shared archive has open, so a successful open must come before it.
bool CMainWndScriptHost::ReadScenarioFile(const std::string& name, std::vector<uint8_t>& bytes) {
  return m_archive.ReadFile(name, bytes);
}

// This is the clock's stored time, not a fresh reading of the platform's, so calls made between
// two updates of the clock return the same value.
uint32_t CMainWndScriptHost::GetGameTime() { return g_gameClock.m_now; }

void CMainWndScriptHost::ShowMessage(const char* text, uint32_t flags) {
  m_window.ShowMessage(text, flags);
}

// The close is posted as a message and not carried out here, so the calling script code returns
// before the window acts on it.
void CMainWndScriptHost::PostClose() { PostAppMessage(kMsgClose); }

std::string CMainWndScriptHost::GetStartScenario() { return g_theApp.m_startScenario; }

// Every setting is flattened to an int32_t, and flags become 0 or 1 where they are computed here.
// A 0 can also mean that the display, platform or sound manager behind the value is absent, or
// that the setting is not handled.
int32_t CMainWndScriptHost::GetSetting(ScriptSetting setting) {
  int i = int(setting);
  // The twelve switches must stay consecutive in the enumeration. The enumerator's own value is
  // the array index, with no offset subtracted, so renumbering them changes which element each one
  // reads here and writes in SetSetting.
  if (i >= int(ScriptSetting::OptionSwitch1) && i <= int(ScriptSetting::OptionSwitch12))
    return int32_t(g_theApp.m_optionSwitches[i]);
  const SaveFileHeader& header = g_saveFile.m_header;
  switch (setting) {
    case ScriptSetting::VoiceEnabled: return int32_t(g_theApp.m_voiceEnabled);
    case ScriptSetting::VoiceMode: return g_theApp.m_voiceMode;
    case ScriptSetting::EffectsEnabled: return int32_t(g_theApp.m_effectsEnabled);
    case ScriptSetting::FullScreen: return g_theApp.m_fullScreen;
    case ScriptSetting::Language: return g_language;
    case ScriptSetting::MenuLoadSaveAllowed: return g_theApp.m_menuLoadSaveAllowed;
    case ScriptSetting::BacklogRecording: return g_theApp.m_backlogRecording;
    case ScriptSetting::RightClickHidesText: return g_theApp.m_rightClickHidesText;
    case ScriptSetting::CaptureSaveText: return g_theApp.m_captureSaveText;
    case ScriptSetting::FrameVariant: return g_theApp.m_frameVariant;
    case ScriptSetting::BacklogAllowed: return m_window.m_backlogAllowed;
    case ScriptSetting::VoiceArchiveExists: return g_theApp.VoiceArchiveExists() ? 1 : 0;
    case ScriptSetting::HasSound: return m_window.GetSoundManager() ? 1 : 0;
    case ScriptSetting::EffectSpeed: return header.effectSpeed;
    case ScriptSetting::OptionVar19: return header.optionVar19;
    case ScriptSetting::OptionVar43: return header.optionVar43;
    case ScriptSetting::MsgWndVisibility: return GetMsgWndVisibility();
    // Both keys share one branch, and the inner conditional picks the key to ask for. The outer
    // one applies to the whole "p &&" test, so a missing platform gives 0. The braces confine p;
    // without them the later case labels would jump past its initialisation, which does not
    // compile.
    case ScriptSetting::CtrlDown:
    case ScriptSetting::ShiftDown: {
      CPlatformBackend* p = GetPlatform();
      return p && p->IsKeyDown(setting == ScriptSetting::CtrlDown ? VK_CONTROL : VK_SHIFT) ? 1 : 0;
    }
    case ScriptSetting::FrameMovieRunning:
      return m_window.m_display && m_window.m_display->IsMoviePlaying() ? 1 : 0;
    case ScriptSetting::MsgWndCharUnits:
      return m_window.m_display ? m_window.m_display->MsgWndGetCharUnits() : 0;
    case ScriptSetting::BoxClicked:
      return m_window.m_display ? m_window.m_display->GetScrollBox().m_boxClicked : 0;
    case ScriptSetting::BoxActive:
      return m_window.m_display ? m_window.m_display->GetScrollBox().m_boxActive : 0;
    default: return 0;
  }
}

// Accepts fewer settings than GetSetting reads. Writes to the others, such as FullScreen, Language
// or CtrlDown, end in the default branch and change nothing, without telling the caller.
void CMainWndScriptHost::SetSetting(ScriptSetting setting, int32_t value) {
  int i = int(setting);
  if (i >= int(ScriptSetting::OptionSwitch1) && i <= int(ScriptSetting::OptionSwitch12)) {
    g_theApp.m_optionSwitches[i] = uint32_t(value);
    return;
  }
  switch (setting) {
    case ScriptSetting::VoiceEnabled: g_theApp.m_voiceEnabled = uint32_t(value); break;
    // The byte casts here and below keep only the low eight bits: 256 is stored as 0 and -1 is
    // converted to 255. A value outside 0 to 255 is therefore not read back as it was written.
    case ScriptSetting::VoiceMode: g_theApp.m_voiceMode = uint8_t(value); break;
    case ScriptSetting::MenuLoadSaveAllowed: g_theApp.m_menuLoadSaveAllowed = uint8_t(value); break;
    case ScriptSetting::BacklogRecording: g_theApp.m_backlogRecording = uint8_t(value); break;
    case ScriptSetting::RightClickHidesText: g_theApp.m_rightClickHidesText = uint8_t(value); break;
    case ScriptSetting::CaptureSaveText: g_theApp.m_captureSaveText = uint8_t(value); break;
    case ScriptSetting::FrameVariant: g_theApp.m_frameVariant = uint8_t(value); break;
    case ScriptSetting::BacklogAllowed: m_window.m_backlogAllowed = uint8_t(value); break;
    case ScriptSetting::MsgWndCharUnits:
      // Kept by the display alone: without one the value is lost, and GetSetting goes on returning
      // 0.
      if (m_window.m_display) m_window.m_display->MsgWndSetCharUnits(value);
      break;
    default: break;
  }
}
