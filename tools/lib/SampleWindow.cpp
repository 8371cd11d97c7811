/*
 * Paints the message window's pictures pixel by pixel, encodes them into an in-memory set of
 * files, and runs the engine's own window code over that set to put a finished window onto a
 * picture. ComposeWindow is where it all meets: the window asks its host and display for pictures
 * by name, and both fetch them from the one shared CWindowFiles. The rectangles from ButtonRect
 * and IndicatorRect place the drawn parts, and the hit mask is built from the same button
 * rectangles, so a layout change there moves what is seen and what is clicked together.
 */
#include "tools/lib/SampleWindow.h"

#include <cstring>
#include <map>
#include <memory>

#include "graphics/ImageDecoder.h"
#include "text/MessageButtonLayer.h"
#include "text/MessageWindow.h"
#include "text/MessageWindowHost.h"
#include "tools/lib/ScreenPictureBuilder.h"
#include "tools/lib/TextStreamWriter.h"
#include "ui/ScreenServices.h"

namespace sample_window {

namespace {

constexpr int32_t kStrip = 34;  // the clear rows above the pane
// The tab picture ends at column 150, before the first button at column 166.
constexpr int32_t kTabWidth = 150;
constexpr int32_t kButtonW = 53, kButtonH = 26;
const Rgb kEdge{200, 210, 240};

// The mix position counts from the pane's top: 0 of 136 at row 34, 135 of 136 at row 169.
// DrawIndicator calls this too, so its cells match the pane behind them.
Rgb PaneColour(int32_t y) { return Mix(Rgb{20, 30, 70}, Rgb{40, 50, 110}, y - kStrip, kFrameHeight - kStrip); }

SamplePicture DrawFrame() {
  // The pane, three quarters opaque with a light border, under the clear strip.
  SamplePicture p = MakePicture("MSGFRAME.pxq", kFrameWidth, kFrameHeight);
  p.withAlpha = true;
  for (int32_t y = 0; y < p.height; ++y)
    for (int32_t x = 0; x < p.width; ++x) {
      // Alpha 0 lets the screen show through around the name tab and the buttons.
      if (y < kStrip) {
        Put(p, x, y, Rgb{0, 0, 0}, 0);
        continue;
      }
      // The top border is counted from the strip, so it fills rows 34 to 36. It is fully opaque,
      // while the pane inside has alpha 190.
      bool border = x < 3 || y < kStrip + 3 || x >= p.width - 3 || y >= p.height - 3;
      Put(p, x, y, border ? kEdge : PaneColour(y), border ? 255 : 190);
    }
  return p;
}

SamplePicture DrawTab(int32_t speaker) {
  // The name tab above the pane's left end; clear for the narration.
  std::string name = "FW00" + std::to_string(speaker) + ".pxq";
  SamplePicture p = MakePicture(name.c_str(), kTabWidth, kStrip);
  p.withAlpha = true;
  // Every pixel starts clear, and an empty name leaves the whole picture that way.
  FillRect(p, 0, 0, kTabWidth, kStrip, Rgb{0, 0, 0}, 0);
  const char* who = SpeakerName(speaker);
  if (*who) {
    // The bottom is 37 in a picture of 34 rows, so the lower edge lies outside it and the tab
    // looks joined to the pane.
    SurfaceRect tab{16, 2, 16 + 124, kStrip + 3};
    Rgb colour = speaker == 1 ? Rgb{170, 60, 110} : Rgb{50, 110, 160};
    FrameRect(p, tab, colour, kEdge, 3);
    DrawLabelCentred(p, {tab.left, tab.top + 2, tab.right, kStrip}, who, 20, Rgb{255, 255, 255},
                     true);
  }
  return p;
}

// One button picture in a state: 0 normal, 1 hover, 2 pressed (also skip or auto while on),
// 3 disabled.
void DrawButton(SamplePicture& p, int32_t x, int32_t y, int32_t button, int32_t state) {
  // The three tables are indexed by the state, which must be 0 to 3.
  const Rgb fills[4] = {{40, 52, 104}, {72, 96, 170}, {230, 180, 70}, {44, 44, 56}};
  const Rgb texts[4] = {{235, 240, 255}, {255, 255, 255}, {40, 30, 10}, {110, 110, 120}};
  const Rgb edges[4] = {kEdge, {255, 255, 255}, {255, 230, 160}, {90, 90, 100}};
  FrameRect(p, {x, y, x + kButtonW, y + kButtonH}, fills[state], edges[state], 2);
  // The label is centred in a box one row lower than the button: 25 rows high, so a 12-pixel label
  // starts at (25 - 12) / 2 = 6, seven rows below the button's top.
  SurfaceRect r{x, y + 1, x + kButtonW, y + kButtonH};
  int32_t w = LabelWidth(ButtonLabel(button), 12);
  DrawLabel(p, r.left + (r.Width() - w) / 2, r.top + (r.Height() - 12) / 2, ButtonLabel(button),
            12, texts[state], false, state != 2 && state != 3);
}

SamplePicture DrawButtons() {
  // Ten columns, a row per state and a row of hover overlays; part 1 + 4b + s draws button b in
  // state s and part 41 + b its overlay, both at the button's place on the frame.
  SamplePicture p = MakePicture("MSGBTN.pxq", kButtonW * kButtonCount, kButtonH * 5);
  p.withAlpha = true;
  p.withParts = true;
  FillRect(p, 0, 0, p.width, p.height, Rgb{0, 0, 0}, 0);
  // An empty entry takes number 0, so that the real parts count from 1.
  p.parts.push_back(ImagePartEntry{});
  for (int32_t b = 0; b < kButtonCount; ++b)
    for (int32_t s = 0; s < 4; ++s) DrawButton(p, b * kButtonW, s * kButtonH, b, s);
  // One band of white at alpha 60 serves as the overlay for all ten columns.
  FillRect(p, 0, 4 * kButtonH, p.width, kButtonH, Rgb{255, 255, 255}, 60);
  // The target is in frame coordinates, the source is a cell of this picture.
  auto part = [](const SurfaceRect& at, int32_t srcX, int32_t srcY) {
    return ImagePartEntry{int16_t(at.left), int16_t(at.top), int16_t(srcX), int16_t(srcY),
                          int16_t(kButtonW), int16_t(kButtonH)};
  };
  // The order of these two loops makes the numbering: buttons outside, states inside. Button 2 in
  // hover is part 1 + 8 + 1 = 10, and its overlay from the next loop is part 43. Swapping the
  // loops would show the wrong button or state.
  for (int32_t b = 0; b < kButtonCount; ++b)
    for (int32_t s = 0; s < 4; ++s) p.parts.push_back(part(ButtonRect(b), b * kButtonW, s * kButtonH));
  for (int32_t b = 0; b < kButtonCount; ++b)
    p.parts.push_back(part(ButtonRect(b), b * kButtonW, 4 * kButtonH));
  return p;
}

SamplePicture DrawIndicator() {
  // Five cells: part 1 the still triangle, parts 2-5 the triangle bobbing down and up, each on
  // the pane's own pixels so that drawing a cell leaves the pane as it was around it.
  SurfaceRect at = IndicatorRect();
  const int32_t w = at.Width(), h = at.Height();
  SamplePicture p = MakePicture("MSGWAIT.pxq", w * 5, h);
  p.withAlpha = true;
  p.withParts = true;
  p.parts.push_back(ImagePartEntry{});
  // The rows by which each cell's triangle is lowered; the first belongs to the still one. The
  // largest, 4, still leaves the triangle inside the 12-row cell.
  const int32_t drops[5] = {2, 0, 2, 4, 2};
  for (int32_t cell = 0; cell < 5; ++cell) {
    // The row is turned back into a frame row before its colour is taken, and 190 is the pane's
    // own alpha; with other values the cell would show as a box.
    for (int32_t y = 0; y < h; ++y) FillRect(p, cell * w, y, w, 1, PaneColour(at.top + y), 190);
    Rgb c = cell == 0 ? Rgb{150, 160, 200} : Rgb{255, 236, 150};
    // Each row starts one pixel further in and is two narrower: 12 wide at the top, 2 wide at row
    // 5, and nothing at row 6.
    for (int32_t row = 0; row < 7; ++row)
      FillRect(p, cell * w + 1 + row, drops[cell] + row, 12 - 2 * row, 1, c, 255);
    p.parts.push_back(ImagePartEntry{int16_t(at.left), int16_t(at.top), int16_t(cell * w), 0,
                                     int16_t(w), int16_t(h)});
  }
  return p;
}

// The window's files as the game ships them, decoded as the engine decodes them.
class CWindowFiles {
 public:
  CWindowFiles() {
    for (const SamplePicture& p : DrawWindowPictures()) m_files[p.name] = EncodeSamplePicture(p);
    m_files["MSGMASK.pxm"] = MakeButtonMask();
  }
  // A name without a dot means a PXQ picture, so "MSGBTN" finds "MSGBTN.pxq". An unknown name
  // gives null. Each call decodes afresh, and the caller owns the surface.
  std::unique_ptr<CDibSurface> Load(std::string name) const {
    if (name.find('.') == std::string::npos) name += ".pxq";
    auto it = m_files.find(name);
    if (it == m_files.end()) return nullptr;
    CImageDecoder decoder;
    // The ending chooses the decoder; the length test keeps the subtraction from wrapping on short
    // names.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".pxm") == 0)
      return decoder.LoadTaggedImage(it->second.data(), it->second.size());
    return decoder.DecodePxq(it->second.data(), it->second.size());
  }

 private:
  std::map<std::string, std::vector<uint8_t>> m_files;
};

// Built on the first call and kept, so the pictures are drawn and encoded once however many
// windows are composed.
const CWindowFiles& WindowFiles() {
  static const CWindowFiles files;
  return files;
}

class CComposeHost : public CMessageWindowHost {
 public:
  std::unique_ptr<CDibSurface> LoadSurface(const char* name, bool) override {
    return WindowFiles().Load(name);
  }
};

class CComposeDisplay final : public CScreenDisplay {
 public:
  // Holds a reference to the caller's pointer, not the pointer itself: the window needs the
  // display at its construction, so the display has to exist first and sees the window once the
  // pointer is set.
  explicit CComposeDisplay(CMessageWindow*& window) : m_window(window) {}
  std::unique_ptr<CDibSurface> CaptureScreen() override { return nullptr; }
  CDibSurface* GetFrameSurface() override {
    // The surface stays owned by the window's frame; null until there is a window.
    return m_window ? m_window->GetFrame().m_frameSurface.get() : nullptr;
  }
  CDibSurface* GetVram(int32_t) override { return nullptr; }
  std::unique_ptr<CDibSurface> LoadPicture(const char* name) override {
    return WindowFiles().Load(name);
  }
  std::unique_ptr<CDibSurface> LoadPxm(const char* name) override {
    return WindowFiles().Load(name);
  }
  bool CrossfadeToScreen(const CDibSurface&, CDibSurface&, const SurfaceRect&, SurfacePoint,
                         int32_t, bool) override {
    return false;
  }
  bool DrawText(CDibSurface&, SurfacePoint, const char*, const ScreenTextStyle&,
                SurfaceRect&) override {
    return false;
  }
  bool DrawLogPage(int32_t, SurfacePoint, CDibSurface&, const LogPageStyle&,
                   SurfaceRect&) override {
    return false;
  }

 private:
  CMessageWindow*& m_window;
};

// The game's state as the buttons read it at a dialogue wait.
class CComposeButtons final : public CMessageButtonHost {
 public:
  explicit CComposeButtons(bool quickSave) : m_quickSave(quickSave) {}
  bool IsSaveLoadPermitted() override { return true; }
  bool IsLoadAllowed() override { return true; }
  bool IsSaveAllowed() override { return true; }
  bool HasQuickSave() override { return m_quickSave; }

 private:
  bool m_quickSave;
};

}  // namespace

const char* SpeakerName(int32_t speaker) {
  switch (speaker) {
    case 1: return "ミナ";
    case 2: return "ハル";
    default: return "";
  }
}

// Counts back from the right: button 9 spans 661 to 714, six short of the frame's edge, and button
// 0 starts at 166, with gaps of two between. Rows 5 to 30 lie within the clear strip. The number
// is not checked.
SurfaceRect ButtonRect(int32_t button) {
  int32_t x = kFrameWidth - 6 - (kButtonCount - button) * (kButtonW + 2) + 2;
  return {x, 5, x + kButtonW, 5 + kButtonH};
}

// Adds the window's position, so button 0 at (166, 5) becomes (206, 425).
SurfaceRect ButtonScreenRect(int32_t button) {
  SurfaceRect r = ButtonRect(button);
  return {r.left + kWindowPos.x, r.top + kWindowPos.y, r.right + kWindowPos.x,
          r.bottom + kWindowPos.y};
}

const char* ButtonLabel(int32_t button) {
  static const char* const labels[kButtonCount] = {"終了",   "タイトル", "設定",   "履歴",
                                                   "スキップ", "オート",   "ロード", "セーブ",
                                                   "Ｑロード", "Ｑセーブ"};
  // A number outside the row gives an empty label instead of reading past the table.
  return button >= 0 && button < kButtonCount ? labels[button] : "";
}

SurfaceRect IndicatorRect() { return {kFrameWidth - 24, kFrameHeight - 22, kFrameWidth - 10, kFrameHeight - 10}; }

std::vector<SamplePicture> DrawWindowPictures() {
  return {DrawFrame(), DrawTab(1), DrawTab(2), DrawTab(kNarrator), DrawButtons(), DrawIndicator()};
}

// The mask covers the whole screen, not just the frame, so it fits only a window standing at
// kWindowPos, where ComposeWindow moves it. Pixels outside the buttons keep 255.
std::vector<uint8_t> MakeButtonMask() {
  CHitMaskBuilder mask;
  for (int32_t b = 0; b < kButtonCount; ++b) mask.AddButton(ButtonScreenRect(b), uint8_t(b));
  return mask.BuildPxm();
}

// The picture must hold 800 * 600 * 4 bytes. It is written only at the very end, so an early
// return leaves it as it was.
void ComposeWindow(std::vector<uint8_t>& bgrx, const std::string& line, const BarState& bar) {
  CComposeHost host;
  CMessageWindow* windowRef = nullptr;
  CComposeDisplay display(windowRef);
  ScreenServices services = ScreenServices::Make(&display, nullptr, nullptr, nullptr);
  CComposeButtons buttons(bar.quickSave);
  CMessageWindow window(&host, &services, &buttons);
  // Set before CreateFrame, so that the display can already hand out the frame surface if it is
  // asked during the set-up.
  windowRef = &window;
  if (!window.CreateFrame("MSGFRAME", "MSGBTN", "MSGMASK.pxm", "MSGWAIT", nullptr, nullptr)) return;
  window.GetFrame().MoveTo(kWindowPos.x, kWindowPos.y);
  window.SetTextArea(kTextArea.left, kTextArea.top, kTextArea.right, kTextArea.bottom);
  window.GetFrame().SetFontHeight(kFontHeight);
  window.OpenText();
  auto type = [&](const std::string& readable) {
    CompiledText text = CompileTextUtf8(readable);
    window.StartText(text.stream.data(), static_cast<int32_t>(text.stream.size()));
    // Updates the window until the text is typed out; the limit ends the loop even if the state
    // never leaves kTyping.
    for (int i = 0; i < 100000 && window.m_textState == CMessageWindow::kTyping; ++i) window.Update();
  };
  // An earlier page, so that the log holds two pages as it does in the game by then.
  if (bar.twoLogPages) type("{page}……");
  type(line);
  window.Update();
  CDibSurface screen;
  if (!screen.Create32Bit(800, 600)) return;
  // Rows go through GetRow in both directions, so the copy does not depend on how the surface
  // orders them in memory.
  for (int32_t y = 0; y < 600; ++y)
    std::memcpy(screen.GetRow(y), &bgrx[size_t(y) * 800 * 4], 800 * 4);
  window.Compose(screen, {0, 0}, {0, 0, 800, 600});
  for (int32_t y = 0; y < 600; ++y)
    std::memcpy(&bgrx[size_t(y) * 800 * 4], screen.GetRow(y), 800 * 4);
}

}  // namespace sample_window
