// Display opcodes: VRAM layers, images, transitions, effects and the display of a loaded game.
// Each handler decodes its operands and hands them to the host's display service.
#include <cstdio>
#include <string>

#include "graphics/TransitionClock.h"
#include "platform/ShiftJis.h"
#include "script/ScriptDisplay.h"
#include "script/ScriptEngine.h"

namespace {

// Source slot, rectangle, duration (or destination slot) and destination point: the operands
// after the mode byte of ops 87, 94 and 95.
ScriptTransition ReadTransitionBase(CScriptEngine& e) {
  // Each read moves m_pc on by four bytes, so the statements must stay in stream order; the
  // duration comes before the destination point, unlike in the struct.
  ScriptTransition t;
  t.source = e.ReadValue();
  t.x = e.ReadValue();
  t.y = e.ReadValue();
  t.w = e.ReadValue();
  t.h = e.ReadValue();
  // Kept as read: CmdCopyVram also uses this value as a slot number, which scaling would change.
  t.duration = e.ReadValue();
  t.dx = e.ReadValue();
  t.dy = e.ReadValue();
  return t;
}

// The extra parameters that modes 15-18 (two) and 28-29 (four) carry.
void ReadTransitionExtras(CScriptEngine& e, uint8_t mode, ScriptTransition& t) {
  if (mode >= 15 && mode <= 18) {
    t.p9 = e.ReadValue();
    t.p10 = e.ReadValue();
  } else if (mode == 28 || mode == 29) {
    t.p9 = e.ReadValue();
    t.p10 = e.ReadValue();
    t.p11 = e.ReadValue();
    t.p12 = e.ReadValue();
  }
}

// A dot anywhere in the name counts, not just one before a final suffix.
bool HasExtension(const std::string& name) { return name.find('.') != std::string::npos; }

}  // namespace

// Ctrl skip alone does not count here, since IsSkipping(true) looks at m_skipAll only. GetModeBits
// adds bit 2 while Shift is held without Ctrl skip, so a stored value of 1 is then enough to give
// 3.
bool CScriptEngine::IsSkippingEffects() const {
  // Skip-all, or read-text skip over a read message (both mode bits).
  return IsSkipping(true) || GetModeBits() == 3;
}

int32_t CScriptEngine::ScaleDuration(int32_t duration) const {
  return ScaleEffectDuration(duration, uint8_t(m_host->GetSetting(ScriptSetting::EffectSpeed)),
                             IsSkippingEffects());
}

uint32_t CScriptEngine::CmdSetupVram(int) {
  CScriptDisplay& d = m_host->GetDisplay();
  // Operands go into locals one statement at a time because C++ does not fix the order in which
  // call arguments are evaluated, and each read advances m_pc.
  int32_t slot = ReadValue();
  int32_t w = ReadValue();
  int32_t h = ReadValue();
  // A failed slot setup ends the script, as the next Step sees m_stopRequested and returns 0; a
  // failed picture in CmdLoadImage only shows a message.
  if (!d.SetupVram(slot, w, h)) return StopWithMessage(SjisText("VRAM のセットアップに失敗しました。"));
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdShowVram(int) {
  CScriptDisplay& d = m_host->GetDisplay();
  int32_t slot = ReadValue();
  int32_t x = ReadValue();
  int32_t y = ReadValue();
  d.ShowVram(slot, x, y);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdHideDisplay(int) {
  m_host->GetDisplay().HideDisplay();
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdFillVram(int) {
  CScriptDisplay& d = m_host->GetDisplay();
  int32_t slot = ReadValue();
  // The declarators of one declaration are evaluated left to right, so the three bytes arrive as
  // red, green and blue.
  uint8_t r = ReadU8(), g = ReadU8(), b = ReadU8();
  d.FillVram(slot, r, g, b);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdFadeVram(int) {
  CScriptDisplay& d = m_host->GetDisplay();
  // Skipping effects makes the scaled duration 0, which selects the plain fill below instead of
  // the fade.
  int32_t duration = ScaleDuration(ReadValue());
  int32_t slot = ReadValue();
  uint8_t r = ReadU8(), g = ReadU8(), b = ReadU8();
  // The fade runs to its end inside the call, so the instruction ends with it either way.
  if (duration != 0) d.FadeColor(duration, slot, r, g, b);
  else d.FillVram(slot, r, g, b);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdFadeScreen(int) {
  CScriptDisplay& d = m_host->GetDisplay();
  int32_t duration = ScaleDuration(ReadValue());
  uint8_t r = ReadU8(), g = ReadU8(), b = ReadU8();
  uint8_t flag = ReadU8();
  if (flag == 0) {
    // Slot -1 asks FadeColor to fade towards the colour. Without a duration the shown slot is
    // filled in one go.
    if (duration != 0) d.FadeColor(duration, -1, r, g, b);
    else d.FillVram(d.GetShownSlot(), r, g, b);
    return SkipInstruction();
  }
  // With the flag the music fades out with the picture; the instruction waits for both.
  if (duration != 0 && !IsSkipping(false)) {
    // The sound fade gets the same scaled duration and is begun before the picture fade. Returning
    // 1 without EndInstruction keeps m_state at this opcode, so Step runs nothing further until
    // the fade's end resets the state.
    StopMedia(duration);
    if (d.StartScreenFadeWithMedia(duration, r, g, b)) return 1;
  }
  // Reached with a zero duration, with skip-all or Ctrl skip on, or when the fade did not start:
  // the end result is produced at once, without any fading.
  d.FillVram(d.GetShownSlot(), r, g, b);
  StopMusicNow();
  StopCd(0);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdLoadImage(int) {
  CScriptDisplay& d = m_host->GetDisplay();
  int32_t slot = ReadValue();
  std::string name = ReadLongName();
  if (!d.LoadImageToVram(slot, name)) {
    std::string text = FillShiftJisTemplate(SjisText("%s の読み込みに失敗しました。"), name);
    m_host->ShowMessage(text.c_str(), 0);
  }
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdCopyVram(int) {
  CScriptDisplay& d = m_host->GetDisplay();
  uint8_t mode = ReadU8();
  // The eight base operands are present for every mode, so they are read before the mode is looked
  // at; mode-specific ones follow them.
  ScriptTransition t = ReadTransitionBase(*this);
  // For the copies and blends the duration operand is the destination slot.
  const int32_t dest = t.duration;
  if (mode == 1) {
    d.CopyVramTransparent(t.source, t.x, t.y, t.w, t.h, dest, t.dx, t.dy);
  } else if ((mode >= 2 && mode <= 19) || (mode >= 24 && mode <= 29)) {
    ReadTransitionExtras(*this, mode, t);
    // Effects count from 0 at mode 2, so mode 19 becomes 17 and mode 29 becomes 27.
    t.effect = mode - 2;
    d.Transition(t);
  } else if (mode == 20 || mode == 21) {
    int32_t alpha = ReadValue();
    // From 255 up the source covers fully and a copy does the job; 1 to 254 blends; 0 or less
    // draws nothing, though the operand has been consumed.
    if (alpha >= 255) {
      if (mode == 20) d.CopyVram(t.source, t.x, t.y, t.w, t.h, dest, t.dx, t.dy);
      else d.CopyVramTransparent(t.source, t.x, t.y, t.w, t.h, dest, t.dx, t.dy);
    } else if (alpha >= 1) {
      if (mode == 20) d.BlendVram(t.source, t.x, t.y, t.w, t.h, dest, t.dx, t.dy, alpha);
      else d.AlphaBlendVram(t.source, t.x, t.y, t.w, t.h, dest, t.dx, t.dy, alpha);
    }
  } else {
    // 0, 22, 23 and 30 and above.
    d.CopyVram(t.source, t.x, t.y, t.w, t.h, dest, t.dx, t.dy);
  }
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdFillRect(int) {
  CScriptDisplay& d = m_host->GetDisplay();
  int32_t slot = ReadValue();
  uint8_t r = ReadU8(), g = ReadU8(), b = ReadU8();
  uint8_t invert = ReadU8();
  int32_t x = ReadValue();
  int32_t y = ReadValue();
  int32_t w = ReadValue();
  int32_t h = ReadValue();
  d.FillRectVram(slot, r, g, b, x, y, w, h, invert);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdSetTextSize(int) {
  m_host->GetDisplay().SetTextSize(ReadValue());
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdSetTextStyle(int) {
  CScriptDisplay& d = m_host->GetDisplay();
  uint8_t bits = ReadU8();
  // The shift binds tighter than the mask, so a byte of 2 gives bold 0 and italic 1.
  d.SetTextStyle(bits & 1, bits >> 1 & 1);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdDrawTextStream(int) {
  CScriptDisplay& d = m_host->GetDisplay();
  int32_t slot = ReadValue();
  int32_t x = ReadValue();
  int32_t y = ReadValue();
  // The stream is the rest of the instruction, which lies wholly inside the body.
  d.DrawTextStream(slot, x, y, m_scenarioBuffer.data() + m_pc, int32_t(GetRemaining()));
  // Handing over the stream does not move m_pc; Step sets it to the instruction's end once this
  // returns 1.
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdTransitionWithMusic(int) {
  CScriptDisplay& d = m_host->GetDisplay();
  uint8_t mode = ReadU8();
  ScriptTransition t = ReadTransitionBase(*this);
  ReadTransitionExtras(*this, mode, t);
  t.effect = mode - 2;
  // These two lie behind the extras, so ReadTransitionExtras must consume exactly what the mode
  // carries: with mode 28 they start 16 bytes later than with mode 2. A loop operand of 0 means
  // that the music loops.
  int32_t loop = ReadValue();
  int32_t track = ReadValue();
  // Set before ResumeMedia, which chooses between stream and CD by the media kind.
  if (track > 0) m_mediaKind = 4;
  // The music is started first because TransitionWithMedia returns only when picture and sound are
  // both finished.
  ResumeMedia(t.duration, loop == 0, track);
  d.TransitionWithMedia(t, true, loop == 0, track);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdTransitionStopMusic(int) {
  CScriptDisplay& d = m_host->GetDisplay();
  uint8_t mode = ReadU8();
  ScriptTransition t = ReadTransitionBase(*this);
  ReadTransitionExtras(*this, mode, t);
  t.effect = mode - 2;
  // The fade-out starts before the transition so that they run together. The immediate StopCd
  // comes after both, where it cannot cut the fade short.
  StopMedia(t.duration);
  d.TransitionWithMedia(t, false, false, 0);
  StopCd(0);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdRuleTransition(int) {
  CScriptDisplay& d = m_host->GetDisplay();
  int32_t mode = ReadValue();
  int32_t slot = ReadValue();
  // Both durations are scaled here, whereas the ScriptTransition calls pass theirs on unscaled.
  int32_t duration = ScaleDuration(ReadValue());
  int32_t reverse = ReadValue();
  int32_t second = ScaleDuration(ReadValue());
  std::string name = ReadName();
  // A name without a dot gets the default suffix, so "mask1" is looked up as "mask1.bin".
  if (!HasExtension(name)) name += ".bin";
  d.RuleTransition(mode, slot, duration, reverse, second, name);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdStretchVram(int) {
  CScriptDisplay& d = m_host->GetDisplay();
  uint8_t mode = ReadU8();
  int32_t v[10];
  // Source slot, source x y w h, destination slot, destination x y w h. All ten are read before
  // the mode is tested; a mode above 1 draws nothing and the script goes on.
  for (int32_t& value : v) value = ReadValue();
  // Positions and sizes are script values: their sums saturate instead of overflowing.
  if (mode <= 1)
    d.StretchVram(mode, v[0], RectFromSize(v[1], v[2], v[3], v[4]), v[5],
                   RectFromSize(v[6], v[7], v[8], v[9]));
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdScrollBox(int) {
  CScriptDisplay& d = m_host->GetDisplay();
  uint8_t mode = ReadU8();
  int32_t v[13];  // slot, limit x y w h, box x y w h, start x y, end x y
  for (int32_t& value : v) value = ReadValue();
  // Only the low 16 bits count: 65536 becomes 0 and -1 becomes 65535.
  int32_t duration = ReadValue() & 0xFFFF;
  SurfaceRect limit = RectFromSize(v[1], v[2], v[3], v[4]);
  SurfaceRect box = RectFromSize(v[5], v[6], v[7], v[8]);
  if (d.StartScrollBox(mode, v[0], limit, box, SurfacePoint{v[9], v[10]},
                        SurfacePoint{v[11], v[12]}, duration))
    return 1;  // the scroll box ends the instruction
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdQuake(int) {
  CScriptDisplay& d = m_host->GetDisplay();
  int32_t count = ReadValue();
  int32_t dx = ReadValue();
  int32_t dy = ReadValue();
  int32_t duration = ReadValue();
  if (d.StartQuake(count, dx, dy, duration)) return 1;  // the quake ends the instruction
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdDrawThumbnail(int) {
  CScriptDisplay& d = m_host->GetDisplay();
  int32_t saveSlot = ReadValue();
  int32_t vramSlot = ReadValue();
  int32_t x = ReadValue();
  int32_t y = ReadValue();
  // The range test comes first, so SaveSlotExists is asked only about slots 0 to 59. A slot out of
  // range or without a save draws nothing and is no error.
  if (saveSlot >= 0 && saveSlot < 60 && d.SaveSlotExists(saveSlot))
    d.LoadSaveThumbnail(saveSlot, vramSlot, x, y);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdRestoreDisplay(int) {
  if (!m_loadedVramLog.empty()) {
    m_host->GetDisplay().RestoreVramLog(m_loadedVramLog.data(), m_loadedVramLog.size());
    // The swap frees the memory, which clear() need not do, and must follow the call that reads
    // the block. It also makes the restore happen once for each loaded log.
    std::vector<uint8_t>().swap(m_loadedVramLog);
  }
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdSetImageName(int) {
  // An empty operand clears the name, just as CmdClearImageName does.
  m_host->GetDisplay().SetImageName(ReadLongName());
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdClearImageName(int) {
  m_host->GetDisplay().SetImageName("");
  return SkipInstruction();
}
