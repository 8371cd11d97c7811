// The display seam without a display: every operation does nothing.
#include "script/ScriptDisplay.h"

// Stands in for a display so that the opcode handlers take the same path with or without one:
// drawing calls return at once and keep no state. The bool results are what steers the handlers.
// Slot setup and image loading report success, so no script is stopped and no failure message
// appears, while the calls that would start an animation report false, so the handler ends its
// instruction itself.
bool CNoScriptDisplay::SetupVram(int32_t, int32_t, int32_t) { return true; }
void CNoScriptDisplay::ShowVram(int32_t, int32_t, int32_t) {}
void CNoScriptDisplay::HideDisplay() {}
int32_t CNoScriptDisplay::GetShownSlot() { return 0; }
void CNoScriptDisplay::FillVram(int32_t, uint8_t, uint8_t, uint8_t) {}
void CNoScriptDisplay::FadeColor(int32_t, int32_t, uint8_t, uint8_t, uint8_t) {}
bool CNoScriptDisplay::LoadImageToVram(int32_t, const std::string&) { return true; }
void CNoScriptDisplay::CopyVram(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                              int32_t) {}
void CNoScriptDisplay::CopyVramTransparent(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                         int32_t, int32_t) {}
void CNoScriptDisplay::BlendVram(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                               int32_t, int32_t) {}
void CNoScriptDisplay::AlphaBlendVram(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                    int32_t, int32_t) {}
void CNoScriptDisplay::Transition(const ScriptTransition&) {}
void CNoScriptDisplay::FillRectVram(int32_t, uint8_t, uint8_t, uint8_t, int32_t, int32_t, int32_t,
                                  int32_t, int32_t) {}
void CNoScriptDisplay::SetTextSize(int32_t) {}
void CNoScriptDisplay::SetTextStyle(int32_t, int32_t) {}
void CNoScriptDisplay::DrawTextStream(int32_t, int32_t, int32_t, const uint8_t*, int32_t) {}
void CNoScriptDisplay::RuleTransition(int32_t, int32_t, int32_t, int32_t, int32_t,
                                    const std::string&) {}
void CNoScriptDisplay::StretchVram(int32_t, int32_t, const SurfaceRect&, int32_t,
                                 const SurfaceRect&) {}
bool CNoScriptDisplay::StartScrollBox(int32_t, int32_t, const SurfaceRect&, const SurfaceRect&,
                                    SurfacePoint, SurfacePoint, int32_t) {
  // False sends CmdScrollBox on to SkipInstruction; true would leave the engine in this opcode's
  // state with nothing to end it.
  return false;
}
bool CNoScriptDisplay::StartQuake(int32_t, int32_t, int32_t, int32_t) { return false; }
// With no save reported as present, CmdDrawThumbnail does not go on to LoadSaveThumbnail.
bool CNoScriptDisplay::SaveSlotExists(int32_t) { return false; }
void CNoScriptDisplay::LoadSaveThumbnail(int32_t, int32_t, int32_t, int32_t) {}
void CNoScriptDisplay::RestoreVramLog(const uint8_t*, size_t) {}
void CNoScriptDisplay::SetImageName(const std::string&) {}
bool CNoScriptDisplay::StartScreenFadeWithMedia(int32_t, uint8_t, uint8_t, uint8_t) {
  // CmdFadeScreen then takes its immediate path: it fills the slot, stops the music and the CD and
  // ends the instruction.
  return false;
}
void CNoScriptDisplay::TransitionWithMedia(const ScriptTransition&, bool, bool, int32_t) {}
