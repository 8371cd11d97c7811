// A small screen on the system-screen base for tests: three buttons drawn from a PXQ picture
// with parts (normal, hover, pressed side by side), a PXM hit mask with one more button (70)
// that has no link record, button states composed into a strip, and a record of every button
// drawing and activation. Button 2 closes the screen. The fixture pictures come from the
// screen-picture builder.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tests/support/ScreenFakes.h"
#include "ui/SystemScreen.h"

constexpr uint32_t kTestBackground = 0x203040;
constexpr int32_t kTestCloseButton = 2;
constexpr int32_t kTestUnlinkedButton = 70;

// Where button b (0-2) is drawn and its colour in state s (0 normal, 1 hover, 2 pressed).
SurfaceRect TestButtonRect(int32_t b);
uint32_t TestButtonColour(int32_t b, int32_t s);
SurfaceRect TestUnlinkedRect();

// Adds "screen.pxq" (the buttons' picture) and "screen.pxm" (the mask) to the display's files.
void AddTestScreenFiles(CScreenFakeDisplay& display);

class CTestScreen : public CSystemScreen {
 public:
  explicit CTestScreen(const ScreenServices& services) : CSystemScreen(services) {}

  bool Start() override;
  void OnOpening() override;
  void OnClosing() override;
  int32_t ValidateButton(int32_t button) override;
  void OnActivate(int32_t button) override;
  void DrawButtonNormal(int32_t button, bool withSound) override;
  void DrawButtonHover(int32_t button, bool withSound) override;
  void DrawButtonPressed(int32_t button, bool withSound) override;

  // Drawings and activations in order: "N1", "H1+" (with sound), "P1+", "A1".
  std::vector<std::string> m_log;
  std::set<int32_t> m_rejected;  // ValidateButton answers 255 for these
  int32_t m_openPhase = kPhaseRunning;
  bool m_failStart = false;
  int32_t m_closings = 0;
  ButtonStateTable m_tables[3];

 private:
  void Draw(char tag, int32_t state, int32_t button, bool withSound);
};
