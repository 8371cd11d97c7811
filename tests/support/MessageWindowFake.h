// Test stand-ins for the display's message window and frame-movie player: each call is recorded
// as "Name(arguments)", answers come from fields, and the message window composes an overlay
// picture at its window position like the real window's frame.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/DisplayMessageWindow.h"
#include "graphics/FrameMoviePlayer.h"

// Records calls as text: Name(a,b,...).
class CCallRecord {
 public:
  // Turns each argument into text through the matching Text overload and joins them from left to
  // right, so Log("MoveTo", 0, 10, 20) records MoveTo(0,10,20) and a call without arguments
  // records Update().
  template <typename... Args>
  void Log(const char* name, const Args&... args) {
    std::ostringstream out;
    out << name << '(';
    // Empty before the first argument and a comma from then on. With no arguments the fold below
    // expands to nothing and leaves it unread, hence the cast to void.
    const char* sep = "";
    ((out << sep << Text(args), sep = ","), ...);
    (void)sep;
    out << ')';
    m_calls.push_back(out.str());
  }
  // In order of arrival. Nothing here clears it, so a test that checks a single step has to clear
  // it or look at the tail.
  std::vector<std::string> m_calls;

 private:
  // The unary plus promotes small integers, so a uint8_t of 65 is recorded as 65 and not as the
  // letter A. Strings, points and rectangles go to the overloads below, which win over the
  // template.
  template <typename T>
  static std::string Text(const T& v) {
    std::ostringstream o;
    o << +v;
    return o.str();
  }
  // Streaming a null pointer as text would be undefined, so it gets a word of its own.
  static std::string Text(const char* s) { return s ? s : "null"; }
  // Colons inside a value keep commas for separating arguments: flags 1 at point (5, 7) gives
  // LButtonDown(1,5:7).
  static std::string Text(const SurfacePoint& p) {
    return std::to_string(p.x) + ":" + std::to_string(p.y);
  }
  // Records the four edges, not a width and height.
  static std::string Text(const SurfaceRect& r) {
    return std::to_string(r.left) + ":" + std::to_string(r.top) + ":" + std::to_string(r.right) +
           ":" + std::to_string(r.bottom);
  }
};

// Commands are only recorded and change no answer: Show leaves m_visibility alone and SetCharUnits
// leaves m_charUnits alone, so a test sets the fields itself to simulate the effect.
class CMessageWindowFake : public CDisplayMessageWindow, public CCallRecord {
 public:
  // Composes m_overlay at m_overlayPos (window coordinates), only inside the presented area.
  void Compose(CDibSurface& target, SurfacePoint destPoint, const SurfaceRect& srcRect) override;
  void Show(int32_t window, int32_t durationMs) override { Log("Show", window, durationMs); }
  void Hide(int32_t window, int32_t durationMs) override { Log("Hide", window, durationMs); }
  // State queries like this one leave no record, so the number of times the display polls them
  // does not disturb the expected call list.
  bool IsSliding() override { return m_sliding; }
  // With m_idleTime 500, a limit of 300 answers 300 and a limit of 1000 answers 500.
  uint32_t GetIdleTime(uint32_t limitMs) override { return std::min(m_idleTime, limitMs); }
  void UserSlide(int32_t hide) override { Log("UserSlide", hide); }
  int32_t GetVisibility() override { return m_visibility; }
  void LButtonDown(uint32_t flags, SurfacePoint p) override { Log("LButtonDown", flags, p); }
  void LButtonUp(uint32_t flags, SurfacePoint p) override { Log("LButtonUp", flags, p); }
  void MouseMove(uint32_t flags, SurfacePoint p) override { Log("MouseMove", flags, p); }
  void KeyDown(uint32_t vk) override { Log("KeyDown", vk); }
  void KeyUp(uint32_t vk) override { Log("KeyUp", vk); }
  void ResetMouse(SurfacePoint p) override { Log("ResetMouse", p); }
  void Update() override { Log("Update"); }
  bool IsWaitingForClick() override { return m_waiting; }
  bool IsWaitingForMultiLineClick() override { return m_multiLineWaiting; }
  int32_t GetCharUnits() override { return m_charUnits; }
  void SetCharUnits(int32_t units) override { Log("SetCharUnits", units); }
  void StopText() override { Log("StopText"); }
  void MoveTo(int32_t w, int32_t x, int32_t y) override { Log("MoveTo", w, x, y); }
  // Image names passed as null are recorded as null. No frame is built: GetFrameSurface goes on
  // returning whatever m_overlay holds, even after a successful result.
  bool CreateFrame(int32_t w, const char* frame, const char* button, const char* mask,
                   const char* indicator, const char* autoImage, const char* skip) override {
    Log("CreateFrame", w, frame, button, mask, indicator, autoImage, skip);
    return m_createResult;
  }
  // The fake keeps ownership; the pointer is null without an overlay and goes stale when m_overlay
  // is replaced.
  CDibSurface* GetFrameSurface() override { return m_overlay.get(); }
  // The text is recorded up to its terminator; length is logged beside it but does not cut it.
  void SetStringRegister(int32_t w, int32_t reg, const char* text, int32_t length) override {
    Log("SetStringRegister", w, reg, text, length);
  }
  void SetTextDelay(int32_t w, int32_t ms) override { Log("SetTextDelay", w, ms); }
  void SetFontHeight(int32_t w, int32_t h) override { Log("SetFontHeight", w, h); }
  void SetFontStyle(int32_t w, int32_t bits) override { Log("SetFontStyle", w, bits); }
  void SetFontFlag(int32_t w, int32_t kind, int32_t value, int32_t recreate) override {
    Log("SetFontFlag", w, kind, value, recreate);
  }
  void SetColour(int32_t w, int32_t kind, uint32_t colour) override { Log("SetColour", w, kind, colour); }
  void SetTextArea(int32_t w, int32_t l, int32_t t, int32_t r, int32_t b) override {
    Log("SetTextArea", w, l, t, r, b);
  }
  void SetFrameOrigin(int32_t w, int32_t x, int32_t y) override { Log("SetFrameOrigin", w, x, y); }
  void OpenText(int32_t w) override { Log("OpenText", w); }
  void CloseText(int32_t w) override { Log("CloseText", w); }
  // Only the length is recorded. The bytes are neither read nor kept, so a test cannot check their
  // content here.
  void StartText(int32_t w, const uint8_t*, int32_t length) override { Log("StartText", w, length); }
  void AddVoicePrefix(int32_t c, const char* prefix) override { Log("AddVoicePrefix", c, prefix); }
  void SetDefaultCharacter(int32_t c) override { Log("SetDefaultCharacter", c); }
  void SetMultiLineSlot(int32_t w, const uint8_t*, int32_t length, int32_t slot) override {
    Log("SetMultiLineSlot", w, length, slot);
  }
  void StartMultiLine(int32_t w, const uint8_t*, int32_t length) override {
    Log("StartMultiLine", w, length);
  }
  // Only the first and last of the six colours are recorded, so a difference in the four between
  // them does not show.
  void SetChoiceColours(int32_t w, const uint32_t c[6]) override {
    Log("SetChoiceColours", w, c[0], c[5]);
  }
  void AddChoice(int32_t w, int32_t i, const char* text, int32_t x, int32_t y, int32_t cw,
                 int32_t ch) override {
    Log("AddChoice", w, i, text, x, y, cw, ch);
  }
  void OpenChoices(int32_t w, int32_t count, int32_t flags) override { Log("OpenChoices", w, count, flags); }
  void CloseChoices(int32_t w) override { Log("CloseChoices", w); }
  void ChoiceInput(int32_t w, int32_t var, int32_t mode) override { Log("ChoiceInput", w, var, mode); }
  void ClearChoices(int32_t w) override { Log("ClearChoices", w); }
  void ShuffleChoices(int32_t w) override { Log("ShuffleChoices", w); }
  void AddTextButton(int32_t w, const char* label, int32_t x, int32_t y, int32_t bw, int32_t bh,
                     uint32_t colour, uint32_t shadow) override {
    Log("AddTextButton", w, label, x, y, bw, bh, colour, shadow);
  }
  void SetLogRect(int32_t w, const SurfaceRect& r) override { Log("SetLogRect", w, r); }
  void ClearLog() override { Log("ClearLog"); }
  void SetLogPitch(int32_t pitch, int32_t offset) override { Log("SetLogPitch", pitch, offset); }
  // Counted in m_twoPagesAsked instead of logged, so a test can check how often it was asked
  // without extra entries in m_calls.
  bool LogHasTwoPages() override {
    ++m_twoPagesAsked;
    return m_twoPages;
  }
  void LayoutLog() override { Log("LayoutLog"); }
  int32_t GetLogPageCount() override { return m_pageCount; }
  void GetLogPageVoice(int32_t page, char* out, size_t outSize) override;
  bool GetLogPageCharacter(int32_t page, uint8_t& character) override;
  // Draws nothing. The target surface, the rectangle, both byte pointers and the unnamed number
  // are left out of the record, which keeps page, position, name height and extra, as in
  // DrawLogPage(2,10,20,16,0).
  void DrawLogPage(int32_t page, int32_t x, int32_t y, CDibSurface*, SurfaceRect*, int32_t nameHeight,
                   const uint8_t*, const uint8_t*, int32_t, int32_t extra) override {
    Log("DrawLogPage", page, x, y, nameHeight, extra);
  }

  // Answers.
  bool m_multiLineWaiting = false;
  uint32_t m_idleTime = 0;  // what GetIdleTime answers, at most its limit
  // Creating a frame succeeds unless a test clears m_createResult; the other states start out
  // false.
  bool m_sliding = false, m_waiting = false, m_createResult = true, m_twoPages = false;
  int32_t m_visibility = 0, m_charUnits = 0, m_pageCount = 0;
  std::string m_pageVoice;
  // Given for whichever page is asked, as is m_pageVoice; the page number only shows in the
  // record.
  uint8_t m_pageCharacter = 0;
  // Drawn over presented and captured pictures when set; also the frame surface.
  std::unique_ptr<CDibSurface> m_overlay;
  SurfacePoint m_overlayPos;
  // Counts each Compose call, including those without an overlay or with one outside the presented
  // area.
  uint32_t m_composes = 0;
  uint32_t m_twoPagesAsked = 0;
};

// Has no playback of its own: Start does not set m_playing, and Stop and Close do not clear it. A
// test moves the movie between states by setting the fields.
class CFrameMovieFake : public CFrameMoviePlayer, public CCallRecord {
 public:
  bool Load(const char* name) override {
    Log("Load", name);
    return m_loadResult;
  }
  void Start(uint32_t selector) override { Log("Start", selector); }
  // Records the time it is given, so a test can check which clock value reached the player.
  bool Step(uint32_t now) override {
    Log("Step", now);
    return m_stepResult;
  }
  void DrawFinalFrame() override { Log("DrawFinalFrame"); }
  void Close() override { Log("Close"); }
  void Stop() override { Log("Stop"); }
  bool IsPlaying() override { return m_playing; }
  // The position is written even when no movie plays; the null result is what tells the caller
  // that there is no frame to draw.
  const CDibSurface* GetShownFrame(SurfacePoint& at) override {
    at = m_framePos;
    return m_playing ? m_frame : nullptr;
  }

  bool m_loadResult = true, m_stepResult = false, m_playing = false;
  // Not owned, so the surface must outlive its use through this pointer. While it is null, a
  // playing movie also shows no frame.
  const CDibSurface* m_frame = nullptr;  // what GetShownFrame gives while playing
  SurfacePoint m_framePos{0, 0};
};
