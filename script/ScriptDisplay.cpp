// The display seam without a display: every operation does nothing.
#include "script/ScriptDisplay.h"

CScriptDisplay::~CScriptDisplay() = default;
bool CScriptDisplay::SetupVram(int32_t, int32_t, int32_t) { return true; }
void CScriptDisplay::ShowVram(int32_t, int32_t, int32_t) {}
void CScriptDisplay::HideDisplay() {}
int32_t CScriptDisplay::GetShownSlot() { return 0; }
void CScriptDisplay::FillVram(int32_t, uint8_t, uint8_t, uint8_t) {}
void CScriptDisplay::FadeColor(int32_t, int32_t, uint8_t, uint8_t, uint8_t) {}
bool CScriptDisplay::LoadImageToVram(int32_t, const std::string&) { return true; }
void CScriptDisplay::CopyVram(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                              int32_t) {}
void CScriptDisplay::CopyVramTransparent(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                         int32_t, int32_t) {}
void CScriptDisplay::BlendVram(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                               int32_t, int32_t) {}
void CScriptDisplay::AlphaBlendVram(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                    int32_t, int32_t) {}
void CScriptDisplay::Transition(const ScriptTransition&) {}
void CScriptDisplay::FillRectVram(int32_t, uint8_t, uint8_t, uint8_t, int32_t, int32_t, int32_t,
                                  int32_t, int32_t) {}
void CScriptDisplay::SetTextSize(int32_t) {}
void CScriptDisplay::SetTextStyle(int32_t, int32_t) {}
void CScriptDisplay::DrawTextStream(int32_t, int32_t, int32_t, const uint8_t*, int32_t) {}
void CScriptDisplay::RuleTransition(int32_t, int32_t, int32_t, int32_t, int32_t,
                                    const std::string&) {}
void CScriptDisplay::StretchVram(int32_t, int32_t, const SurfaceRect&, int32_t,
                                 const SurfaceRect&) {}
bool CScriptDisplay::StartScrollBox(int32_t, int32_t, const SurfaceRect&, const SurfaceRect&,
                                    SurfacePoint, SurfacePoint, int32_t) {
  return false;
}
bool CScriptDisplay::StartQuake(int32_t, int32_t, int32_t, int32_t) { return false; }
bool CScriptDisplay::SaveSlotExists(int32_t) { return false; }
void CScriptDisplay::LoadSaveThumbnail(int32_t, int32_t, int32_t, int32_t) {}
void CScriptDisplay::RestoreVramLog(const uint8_t*, size_t) {}
void CScriptDisplay::SetImageName(const std::string&) {}
void CScriptDisplay::StartMovie(int32_t) {}
void CScriptDisplay::DrawMovieFinalFrame() {}
void CScriptDisplay::LoadMovie(const std::string&) {}
void CScriptDisplay::ReleaseMovie() {}
bool CScriptDisplay::StartScreenFadeWithMedia(int32_t, uint8_t, uint8_t, uint8_t) {
  return false;
}
void CScriptDisplay::StopMediaNow() {}
void CScriptDisplay::TransitionWithMedia(const ScriptTransition&, bool, bool, int32_t) {}
