// Click-wait opcodes: waiting for the player after a message, auto advance, the skip modes that
// end the wait at once, and the cursors shown meanwhile.
#include <algorithm>

#include "script/ScriptEngine.h"

namespace {

constexpr uint32_t kVkLeftButton = 1;
constexpr uint32_t kVkEnter = 13;

// Wrap-safe: the game clock is a u32 millisecond count.
bool IsDue(uint32_t now, uint32_t due) { return static_cast<int32_t>(now - due) >= 0; }

}  // namespace

bool CScriptEngine::IsSkippingReadText(bool plain) const {
  if (plain || !m_shiftSkip || m_ctrlSkip) return GetModeBits() == 3;
  return (GetModeBits() & 1) != 0;
}

void CScriptEngine::SetForcedSkip(uint8_t on) {
  m_ctrlSkip = on;
  if (on == 1) m_modeBits &= uint8_t(~2u);
  else m_skipAll = 0;
}

void CScriptEngine::SetShiftSkip(uint8_t on) {
  if (m_shiftSkip == on) return;
  m_shiftSkip = on;
  if (on == 1) {
    m_skipAll = 0;
    m_host->GetSound().StopChannel(kVoiceChannel, false);
  } else {
    m_modeBits &= uint8_t(~2u);
  }
}

void CScriptEngine::CancelSkipByOption() {
  if (m_host->GetSetting(OptionSwitch(11)) == 0) return;
  m_skipAll = 0;
  m_modeBits &= uint8_t(~2u);
}

bool CScriptEngine::IsSkipActive() const { return GetModeBits() == 3 || IsSkipping(false); }

void CScriptEngine::ResetClickState() {
  m_host->GetClickWait().DiscardPresses();
  m_leftLatch = 0;
  m_enterLatch = 0;
}

void CScriptEngine::EndClickWait() {
  m_abortPending = 0;
  m_host->GetClickWait().WithdrawSaveAndMenu();
  EndInstruction();
}

void CScriptEngine::AbortWait() {
  if ((m_state <= kStateClickWait && m_state >= kStatePlainClickWait) || m_state == 141)
    EndInstruction();
  else
    m_abortPending = 1;
}

void CScriptEngine::StartAutoDelay() {
  CScriptClickWait& cw = m_host->GetClickWait();
  uint32_t units = uint32_t(std::max<int32_t>(cw.GetCharUnits(), 20));
  uint32_t wait = cw.GetAutoAdvanceWait();
  m_autoStart = m_host->GetGameTime();
  m_autoDue = wait == 0 ? m_autoStart : m_autoStart + units / 2 * wait * 20 / 2;
}

bool CScriptEngine::IsClicked() {
  CScriptClickWait& cw = m_host->GetClickWait();
  bool click = false;

  // Enter: the release after a press seen without Alt; Alt+Enter never counts.
  uint16_t enterBefore = m_enterLatch;
  if (cw.IsKeyHeld(kVkEnter)) {
    if (cw.IsAltDown()) m_enterLatch = 2;
    else if (m_enterLatch == 0) m_enterLatch = 1;
  } else {
    bool finished = cw.TakeFinishedPress(kVkEnter);
    if (enterBefore == 1 || (enterBefore == 0 && finished && !cw.IsAltDown())) click = true;
    m_enterLatch = 0;
  }

  // Left button: the release after a press seen during this wait. A press that worked one of
  // the message window's buttons is let go without a click.
  if (cw.IsKeyHeld(kVkLeftButton)) {
    if (m_leftLatch == 0) m_leftLatch = 1;
  } else {
    bool finished = cw.TakeFinishedPress(kVkLeftButton);
    if (m_leftLatch == 1 || (m_leftLatch == 0 && finished)) click = true;
    m_leftLatch = 0;
  }

  if (!click) return false;
  m_leftLatch = 0;
  m_enterLatch = 0;
  return true;
}

uint32_t CScriptEngine::CmdWaitClick(int) {
  CScriptClickWait& cw = m_host->GetClickWait();
  uint8_t mode = ReadU8();
  ReadU32();  // not used
  m_leftLatch = 0;
  m_enterLatch = 0;
  m_autoDue = 0;
  ResetClickState();
  if (m_abortPending) {
    m_host->SetSetting(ScriptSetting::BacklogRecording, 1);
    ResetClickState();
    EndClickWait();
    return 1;
  }
  if (mode == 0) {
    cw.SetDefaultCursorKind(m_cursorWait);
    m_state = kStatePlainClickWait;
    return 1;
  }
  if (m_saveInClickWait) cw.AllowSaveAndLoad();
  m_host->SetSetting(ScriptSetting::BacklogRecording, 1);
  if (IsSkipActive()) {
    cw.SetDefaultCursorKind(m_cursorSkip);
    EndClickWait();
    return 1;
  }
  if (!m_autoMode) {
    cw.SetDefaultCursorKind(m_cursorWait);
    m_state = kStateClickWait;
  } else {
    StartAutoDelay();
    cw.SetDefaultCursorKind(m_cursorAuto);
    m_state = m_voiceState == 0 ? kStateAutoWait : kStateAutoVoiceWait;
  }
  // A button still held from before does not end the wait.
  m_waitArmed = 1;
  return 1;
}

uint32_t CScriptEngine::CmdSetWaitCursors(int) {
  m_cursorWait = ReadValue();
  m_cursorAuto = ReadValue();
  m_cursorSkip = ReadValue();
  ReadU32();  // not used
  return SkipInstruction();
}

uint32_t CScriptEngine::PollPlainClickWait() {
  // Clicks on a window the player hid are not for the wait.
  if (m_host->GetSetting(ScriptSetting::MsgWndVisibility) == 2) {
    ResetClickState();
    return 0;
  }
  if (!IsClicked()) return 0;
  EndClickWait();
  return 1;
}

uint32_t CScriptEngine::PollClickWait() {
  CScriptClickWait& cw = m_host->GetClickWait();
  if (m_host->GetSetting(ScriptSetting::MsgWndVisibility) == 2) {
    ResetClickState();
    return 0;
  }
  if (IsSkipActive()) {
    cw.SetDefaultCursorKind(m_cursorSkip);
    EndClickWait();
    return 1;
  }
  if (m_autoMode) {
    cw.SetDefaultCursorKind(m_cursorAuto);
    if (m_voiceState == 0) {
      StartAutoDelay();
      m_state = kStateAutoWait;
    } else {
      m_state = kStateAutoVoiceWait;  // the due time is not renewed
    }
    m_waitArmed = 1;
    return 0;
  }
  if (m_waitArmed) {
    if (!cw.IsKeyHeld(kVkLeftButton)) {
      // The release of the held button is not a click.
      cw.TakeFinishedPress(kVkLeftButton);
      m_leftLatch = 0;
      m_waitArmed = 0;
    }
    return 0;
  }
  if (!IsClicked()) return 0;
  EndClickWait();
  return 1;
}

uint32_t CScriptEngine::PollAutoWait(uint32_t now) {
  CScriptClickWait& cw = m_host->GetClickWait();
  CScriptSound& sound = m_host->GetSound();
  if (m_host->GetSetting(ScriptSetting::MsgWndVisibility) == 2) {
    ResetClickState();
    return 0;
  }
  // With voices on and the seventh switch off the auto wait runs on though auto is off.
  bool keepsAuto = m_host->GetSetting(ScriptSetting::VoiceEnabled) != 0 &&
                   m_host->GetSetting(OptionSwitch(6)) == 0;
  if (!keepsAuto && !m_autoMode) {
    cw.SetDefaultCursorKind(m_cursorWait);
    m_state = kStateClickWait;
    m_waitArmed = 1;
  }
  if (IsSkipActive()) {
    cw.SetDefaultCursorKind(m_cursorSkip);
    EndClickWait();
    return 1;
  }
  if (!m_waitArmed) {
    if (IsClicked()) {
      EndClickWait();
      return 1;
    }
    if (IsDue(now, m_autoDue)) {
      if (!sound.HasSoundManager()) {
        EndClickWait();
        return 1;
      }
      if (!sound.IsPlaying(kVoiceChannel)) {
        SetChannelState(kVoiceChannel, 1);
        EndClickWait();
        return 1;
      }
    }
  } else if (!cw.IsKeyHeld(kVkLeftButton)) {
    // The held button went up: the delay starts again from now.
    uint32_t at = m_host->GetGameTime();
    m_autoDue = m_autoDue - m_autoStart + at;
    m_autoStart = at;
    cw.TakeFinishedPress(kVkLeftButton);
    m_leftLatch = 0;
    m_waitArmed = 0;
  }
  return 0;
}

bool CScriptEngine::GetWaitDueTime(uint32_t& due) const {
  switch (m_state) {
    case kStateTimedWait: due = m_waitUntil; return true;
    case kStateAutoWait:
    case kStateAutoVoiceWait: due = m_autoDue; return true;
    default: return false;
  }
}
