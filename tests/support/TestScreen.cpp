/*
 * Builds a three-button screen whose places, colours and callbacks a test can predict.
 * AddTestScreenFiles must put the picture and the mask into the display before Start loads them by
 * name. Start then links the buttons and builds their state tables, which Draw later uses.
 * Drawings and activations go to m_log in the order they happen.
 */
#include "tests/support/TestScreen.h"

#include "tools/lib/ScreenPictureBuilder.h"

SurfaceRect TestButtonRect(int32_t b) { return {100 + b * 100, 500, 140 + b * 100, 530}; }

// Button 0 in state 0 is 0x404011 and button 2 in state 2 is 0xC0C011; no sum carries into the
// next byte, so the nine colours differ.
uint32_t TestButtonColour(int32_t b, int32_t s) {
  return 0x400000u * static_cast<uint32_t>(b + 1) + 0x004000u * static_cast<uint32_t>(s + 1) + 0x11;
}

SurfaceRect TestUnlinkedRect() { return {600, 100, 640, 130}; }

void AddTestScreenFiles(CScreenFakeDisplay& display) {
  // Parts 3b + s: button b in state s, each 40x30, side by side in the picture.
  CScreenPictureBuilder picture(120, 90, 0, 0);
  for (int32_t b = 0; b < 3; ++b)
    for (int32_t s = 0; s < 3; ++s)
      picture.AddPart(TestButtonRect(b).left, TestButtonRect(b).top, {s * 40, b * 30, s * 40 + 40, b * 30 + 30},
                      TestButtonColour(b, s));
  display.m_files["screen.pxq"] = picture.BuildPxq();
  CHitMaskBuilder mask;
  for (int32_t b = 0; b < 3; ++b) mask.AddButton(TestButtonRect(b), static_cast<uint8_t>(b));
  mask.AddButton(TestUnlinkedRect(), kTestUnlinkedButton);
  display.m_files["screen.pxm"] = mask.BuildPxm();
}

bool CTestScreen::Start() {
  // The steps run from left to right and stop at the first failure, so the mask is not loaded when
  // the picture is missing.
  if (m_failStart || !CSystemScreen::Start() || !AttachSharedLayer(0, kLayerCapturedScreen) ||
      !LoadImageLayer(1, "screen.pxq") || !LoadHitMask("screen.pxm") || !CreateLayer(2, 200, 120)) {
    Reset();
    return false;
  }
  // Links: 0 <-> 1 <-> 2 left and right; up and down stay.
  SetButtonLinks(0, 0, 0, 2, 1, 0, 0, 2, 1);
  SetButtonLinks(1, 1, 1, 0, 2, 1, 1, 0, 2);
  SetButtonLinks(2, 2, 2, 1, 0, 2, 2, 1, 0);
  for (int32_t b = 0; b < 3; ++b) {
    m_tables[b] = {};
    // Button 2 takes parts 6, 7 and 8, which relies on the order in which AddTestScreenFiles added
    // them.
    SetButtonStateParts(m_tables[b], 0, 1, 3 * b, 3 * b + 1, 3 * b + 2, -1);
    if (!BuildButtonStates(2, m_tables[b])) {
      Reset();
      return false;
    }
  }
  return true;
}

void CTestScreen::OnOpening() {
  CSystemScreen::OnOpening();
  m_idle = 0;
  // Set after the base call, so m_openPhase decides the phase whatever the base left there.
  m_phase = m_openPhase;
}

void CTestScreen::OnClosing() {
  ++m_closings;
  m_idle = 1;
  CSystemScreen::OnClosing();
}

int32_t CTestScreen::ValidateButton(int32_t button) {
  return m_rejected.count(button) ? kNoButton : button;
}

void CTestScreen::OnActivate(int32_t button) {
  m_log.push_back("A" + std::to_string(button));
  if (button == kTestCloseButton) m_phase = kPhaseClosing;
}

void CTestScreen::Draw(char tag, int32_t state, int32_t button, bool withSound) {
  m_log.push_back(tag + std::to_string(button) + (withSound ? "+" : ""));
  // The unlinked button 70 is logged but has no table, so nothing is drawn for it; the check keeps
  // the index inside m_tables.
  if (button >= 0 && button < 3) DrawSprite(0, m_tables[button].states[state]);
}

void CTestScreen::DrawButtonNormal(int32_t button, bool withSound) { Draw('N', 0, button, withSound); }
void CTestScreen::DrawButtonHover(int32_t button, bool withSound) { Draw('H', 1, button, withSound); }
void CTestScreen::DrawButtonPressed(int32_t button, bool withSound) { Draw('P', 2, button, withSound); }
