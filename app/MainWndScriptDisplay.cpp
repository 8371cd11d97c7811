// The program's display service for the script engine, over the main window.
#include "app/MainWndScriptDisplay.h"

#include <algorithm>
#include <cstring>

#include "app/MainWnd.h"
#include "graphics/Display.h"
#include "platform/PlatformBackend.h"
#include "script/ScriptEngine.h"
#include "sound/CdAudio.h"
#include "sound/AudioSystem.h"
#include "sound/SoundManager.h"

void CMainWndScriptDisplay::RepaintWindow() {
  if (m_window.m_closing) return;
  PlatformRect all{0, 0, 800, 600};
  m_window.RepaintNow(&all, false);
}

bool CMainWndScriptDisplay::IsMediaFadeRunning(bool fadeIn) {
  CScriptEngine* engine = m_window.m_scriptEngine;
  if (!engine) return false;
  switch (engine->GetMediaKind()) {
    case 2: {
      CSoundManager* sound = m_window.GetSoundManager();
      if (!sound) return false;
      return fadeIn ? sound->GetFadeInFlag(33) : sound->GetFadeOutFlag(33);
    }
    case 4: {
      // The CD fades in and out through the mixer, by the same flag both ways.
      CCdAudio* cd = m_window.GetCdAudio();
      return cd && cd->IsFading();
    }
    default:
      // Nothing else fades: waiting on would hold the game for good.
      return false;
  }
}

bool CMainWndScriptDisplay::SetupVram(int32_t slot, int32_t width, int32_t height) {
  return m_display.SetupVram(slot, width, height) != 0;
}

void CMainWndScriptDisplay::ShowVram(int32_t slot, int32_t x, int32_t y) {
  m_display.ShowVram(slot, x, y);
}

void CMainWndScriptDisplay::HideDisplay() { m_display.HideDisplay(); }

int32_t CMainWndScriptDisplay::GetShownSlot() { return m_display.GetShownSlot(); }

void CMainWndScriptDisplay::FillVram(int32_t slot, uint8_t r, uint8_t g, uint8_t b) {
  m_display.FillVram(slot, r, g, b);
}

void CMainWndScriptDisplay::FadeColor(int32_t duration, int32_t slot, uint8_t r, uint8_t g,
                                      uint8_t b) {
  m_display.FadeColor(duration, slot, r, g, b);
}

bool CMainWndScriptDisplay::LoadImageToVram(int32_t slot, const std::string& name) {
  return m_display.LoadImageToVram(slot, name.c_str()) != 0;
}

void CMainWndScriptDisplay::CopyVram(int32_t source, int32_t x, int32_t y, int32_t w, int32_t h,
                                     int32_t dest, int32_t dx, int32_t dy) {
  m_display.CopyVram(source, x, y, w, h, dest, dx, dy);
}

void CMainWndScriptDisplay::CopyVramTransparent(int32_t source, int32_t x, int32_t y, int32_t w,
                                                int32_t h, int32_t dest, int32_t dx, int32_t dy) {
  m_display.CopyVramTransparent(source, x, y, w, h, dest, dx, dy);
}

void CMainWndScriptDisplay::BlendVram(int32_t source, int32_t x, int32_t y, int32_t w, int32_t h,
                                      int32_t dest, int32_t dx, int32_t dy, int32_t alpha) {
  m_display.BlendVram(source, x, y, w, h, dest, dx, dy, alpha);
}

void CMainWndScriptDisplay::AlphaBlendVram(int32_t source, int32_t x, int32_t y, int32_t w,
                                           int32_t h, int32_t dest, int32_t dx, int32_t dy,
                                           int32_t opacity) {
  m_display.AlphaBlendVram(source, x, y, w, h, dest, dx, dy, opacity);
}

void CMainWndScriptDisplay::Transition(const ScriptTransition& t) {
  m_display.Transition(t.source, t.x, t.y, t.w, t.h, t.dx, t.dy, t.duration, t.p9, t.p10, t.p11,
                       t.p12, t.effect);
}

void CMainWndScriptDisplay::FillRectVram(int32_t slot, uint8_t r, uint8_t g, uint8_t b, int32_t x,
                                         int32_t y, int32_t w, int32_t h, int32_t invert) {
  m_display.FillRectVram(slot, r, g, b, x, y, w, h, invert);
}

void CMainWndScriptDisplay::SetTextSize(int32_t height) { m_display.SetTextSize(height); }

void CMainWndScriptDisplay::SetTextStyle(int32_t bold, int32_t italic) {
  m_display.SetTextStyle(bold, italic);
}

void CMainWndScriptDisplay::DrawTextStream(int32_t slot, int32_t x, int32_t y,
                                           const uint8_t* stream, int32_t length) {
  m_display.DrawTextStream(slot, x, y, stream, length);
}

void CMainWndScriptDisplay::RuleTransition(int32_t mode, int32_t slot, int32_t duration,
                                           int32_t reverse, int32_t secondDuration,
                                           const std::string& maskName) {
  m_display.RuleTransition(mode, slot, duration, reverse, secondDuration, maskName.c_str());
}

void CMainWndScriptDisplay::StretchVram(int32_t mode, int32_t source, const SurfaceRect& sourceRect,
                                        int32_t dest, const SurfaceRect& destRect) {
  m_display.StretchVram(mode, source, sourceRect, dest, destRect);
}

bool CMainWndScriptDisplay::StartScrollBox(int32_t mode, int32_t slot, const SurfaceRect& limit,
                                           const SurfaceRect& box, SurfacePoint start,
                                           SurfacePoint end, int32_t duration) {
  return m_display.StartScrollBox(mode, slot, &limit, &box, &start, &end, duration);
}

bool CMainWndScriptDisplay::StartQuake(int32_t count, int32_t dx, int32_t dy, int32_t duration) {
  return m_display.StartQuake(count, dx, dy, duration);
}

void CMainWndScriptDisplay::LoadSaveThumbnail(int32_t saveSlot, int32_t vramSlot, int32_t x,
                                              int32_t y) {
  m_display.LoadSaveThumbnail(saveSlot, vramSlot, x, y);
}

void CMainWndScriptDisplay::RestoreVramLog(const uint8_t* block, size_t length) {
  m_display.RestoreVramLog(block, length);
}

void CMainWndScriptDisplay::SetImageName(const std::string& name) {
  char* out = m_window.m_imageName;
  size_t n = std::min(name.size(), sizeof m_window.m_imageName - 1);
  std::memcpy(out, name.data(), n);
  out[n] = '\0';
}

bool CMainWndScriptDisplay::StartScreenFadeWithMedia(int32_t duration, uint8_t r, uint8_t g,
                                                     uint8_t b) {
  m_window.m_menuAllowedAfterFade = m_window.m_menuAllowed;
  m_window.m_menuAllowed = 0;
  m_window.m_mediaFadePending = 1;
  if (CSoundManager* sound = m_window.GetSoundManager())
    sound->FadeOutChannel(33, uint32_t(duration));
  // The fade runs here on the game thread, the one thread that draws and presents; the frame
  // tick ends the instruction once the music has stopped too.
  m_window.m_effectThreadBusy = 1;
  m_display.FadeColorNoLog(duration, -1, r, g, b);
  RepaintWindow();
  m_window.m_effectThreadBusy = 0;
  return true;
}

void CMainWndScriptDisplay::TransitionWithMedia(const ScriptTransition& t, bool fadeIn, bool loop,
                                                int32_t track) {
  (void)loop;
  (void)track;
  // The engine has started the music's fade (in or out).
  Transition(t);
  // After a fade-out the CD is closed as soon as the picture is done: only the stream's
  // fade-out is waited for.
  if (!fadeIn)
    if (CCdAudio* cd = m_window.GetCdAudio()) cd->StopAndClose();
  // The frame tick keeps the fade going until it is over, on this thread. A hidden window does
  // not tick, so the fade could not end: then it is left to the normal frame loop.
  CPlatformBackend* p = GetPlatform();
  while (p && !m_window.m_closing && m_window.IsVisibleAndNotMinimized() &&
         IsMediaFadeRunning(fadeIn)) {
    m_window.TickFrame(p->GetTimeMs());
    p->SleepMs(10);
  }
  RepaintWindow();
}
