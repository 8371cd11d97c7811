// Recording fakes of the script engine's family services.
#include "tests/support/ScriptFakes.h"

#include <gtest/gtest.h>

#include "script/ScriptEngine.h"
#include "tools/lib/QsxAssembler.h"

// Builds one line for comparing a whole run in a single check. The separator depends on whether
// `out` is still empty, so there is no leading space, and an empty log gives an empty string.
// HideDisplay followed by SetTextSize with 24 reads "HideDisplay() SetTextSize(24)". Spaces inside
// string arguments are not escaped.
std::string CScriptCallLog::Calls() const {
  std::string out;
  for (const std::string& c : m_calls) out += (out.empty() ? "" : " ") + c;
  return out;
}

// Compares whole entries, arguments included: after ShowVram(1,0,0), asking for "ShowVram" counts
// 0 and asking for "ShowVram(1,0,0)" counts 1. Each comparison adds 0 or 1.
int CScriptCallLog::Count(const std::string& call) const {
  int n = 0;
  for (const std::string& c : m_calls) n += c == call;
  return n;
}

// The call is logged before the answer is given, so a setup told to fail still appears in the log.
bool CRecordingScriptDisplay::SetupVram(int32_t slot, int32_t w, int32_t h) {
  m_log.Log("SetupVram", slot, w, h);
  return m_setupResult;
}

void CRecordingScriptDisplay::ShowVram(int32_t slot, int32_t x, int32_t y) {
  m_log.Log("ShowVram", slot, x, y);
}

void CRecordingScriptDisplay::HideDisplay() { m_log.Log("HideDisplay"); }

// The colour bytes are widened to int because a stream prints uint8_t as a character; 65 would
// otherwise be logged as "A".
void CRecordingScriptDisplay::FillVram(int32_t slot, uint8_t r, uint8_t g, uint8_t b) {
  m_log.Log("FillVram", slot, int(r), int(g), int(b));
}

void CRecordingScriptDisplay::FadeColor(int32_t d, int32_t slot, uint8_t r, uint8_t g, uint8_t b) {
  m_log.Log("FadeColor", d, slot, int(r), int(g), int(b));
}

bool CRecordingScriptDisplay::LoadImageToVram(int32_t slot, const std::string& name) {
  m_log.Log("LoadImageToVram", slot, name);
  return m_loadResult;
}

void CRecordingScriptDisplay::CopyVram(int32_t s, int32_t x, int32_t y, int32_t w, int32_t h,
                                       int32_t d, int32_t dx, int32_t dy) {
  m_log.Log("CopyVram", s, x, y, w, h, d, dx, dy);
}

void CRecordingScriptDisplay::CopyVramTransparent(int32_t s, int32_t x, int32_t y, int32_t w,
                                                  int32_t h, int32_t d, int32_t dx, int32_t dy) {
  m_log.Log("CopyVramTransparent", s, x, y, w, h, d, dx, dy);
}

// Logs the same nine values in the same order as AlphaBlendVram, so only the name tells the two
// apart in a log.
void CRecordingScriptDisplay::BlendVram(int32_t s, int32_t x, int32_t y, int32_t w, int32_t h,
                                        int32_t d, int32_t dx, int32_t dy, int32_t a) {
  m_log.Log("BlendVram", s, x, y, w, h, d, dx, dy, a);
}

void CRecordingScriptDisplay::AlphaBlendVram(int32_t s, int32_t x, int32_t y, int32_t w,
                                             int32_t h, int32_t d, int32_t dx, int32_t dy,
                                             int32_t a) {
  m_log.Log("AlphaBlendVram", s, x, y, w, h, d, dx, dy, a);
}

// Flattens the struct into 13 values with `effect` last. TransitionWithMedia repeats this order
// and appends its own three, so keep both in step when a field is added.
void CRecordingScriptDisplay::Transition(const ScriptTransition& t) {
  m_log.Log("Transition", t.source, t.x, t.y, t.w, t.h, t.dx, t.dy, t.duration, t.p9, t.p10,
            t.p11, t.p12, t.effect);
}

void CRecordingScriptDisplay::FillRectVram(int32_t slot, uint8_t r, uint8_t g, uint8_t b,
                                           int32_t x, int32_t y, int32_t w, int32_t h,
                                           int32_t invert) {
  m_log.Log("FillRectVram", slot, int(r), int(g), int(b), x, y, w, h, invert);
}

void CRecordingScriptDisplay::SetTextSize(int32_t h) { m_log.Log("SetTextSize", h); }

void CRecordingScriptDisplay::SetTextStyle(int32_t bold, int32_t italic) {
  m_log.Log("SetTextStyle", bold, italic);
}

// The stream is copied by its length, not up to a terminator, so zero bytes inside it reach the
// log. The length must not be negative, since size_t would turn it into a huge size.
void CRecordingScriptDisplay::DrawTextStream(int32_t slot, int32_t x, int32_t y,
                                             const uint8_t* stream, int32_t length) {
  m_log.Log("DrawTextStream", slot, x, y,
            std::string(reinterpret_cast<const char*>(stream), size_t(length)));
}

void CRecordingScriptDisplay::RuleTransition(int32_t mode, int32_t slot, int32_t d,
                                             int32_t reverse, int32_t d2,
                                             const std::string& name) {
  m_log.Log("RuleTransition", mode, slot, d, reverse, d2, name);
}

// Each rectangle is logged as its four edges, not as a position and size.
void CRecordingScriptDisplay::StretchVram(int32_t mode, int32_t s, const SurfaceRect& a,
                                          int32_t d, const SurfaceRect& b) {
  m_log.Log("StretchVram", mode, s, a.left, a.top, a.right, a.bottom, d, b.left, b.top, b.right,
            b.bottom);
}

bool CRecordingScriptDisplay::StartScrollBox(int32_t mode, int32_t slot, const SurfaceRect& limit,
                                             const SurfaceRect& box, SurfacePoint start,
                                             SurfacePoint end, int32_t d) {
  m_log.Log("StartScrollBox", mode, slot, limit.left, limit.top, limit.right, limit.bottom,
            box.left, box.top, box.right, box.bottom, start.x, start.y, end.x, end.y, d);
  return m_animationStarts;
}

bool CRecordingScriptDisplay::StartQuake(int32_t count, int32_t dx, int32_t dy, int32_t d) {
  m_log.Log("StartQuake", count, dx, dy, d);
  return m_animationStarts;
}

void CRecordingScriptDisplay::LoadSaveThumbnail(int32_t save, int32_t vram, int32_t x, int32_t y) {
  m_log.Log("LoadSaveThumbnail", save, vram, x, y);
}

// Only the length is logged; the block is not read.
void CRecordingScriptDisplay::RestoreVramLog(const uint8_t*, size_t length) {
  m_log.Log("RestoreVramLog", length);
}

void CRecordingScriptDisplay::SetImageName(const std::string& name) {
  m_log.Log("SetImageName", name);
}

bool CRecordingScriptDisplay::StartScreenFadeWithMedia(int32_t d, uint8_t r, uint8_t g,
                                                       uint8_t b) {
  m_log.Log("StartScreenFadeWithMedia", d, int(r), int(g), int(b));
  return m_mediaFadeStarts;
}

void CRecordingScriptDisplay::TransitionWithMedia(const ScriptTransition& t, bool fadeIn,
                                                  bool loop, int32_t track) {
  m_log.Log("TransitionWithMedia", t.source, t.x, t.y, t.w, t.h, t.dx, t.dy, t.duration, t.p9,
            t.p10, t.p11, t.p12, t.effect, fadeIn, loop, track);
}

// Expected strings in tests hold only what the script's own instructions did. The newline before
// the appended halt keeps it on a line of its own when `source` ends without one.
void RunScriptOps(CScriptTestHost& host, CScriptEngine& engine, const std::string& source) {
  std::string error;
  host.AddFile("START.qsx", BuildQsx(source + "\nhalt\n", &error));
  // A failed ASSERT returns from this function only, which is why it must return void; the calling
  // test carries on after it.
  ASSERT_EQ(error, "");
  // This first pass starts the script. The log is cleared after it and not before, or the calls of
  // the start would lead the results.
  engine.OnIdleWait(host.m_time);
  host.m_log.Clear();
  // The limit of 1000 passes keeps a script that neither halts nor waits from hanging the test.
  // The loop does not advance `m_time` itself, so a timed wait is left to the test.
  for (int i = 0; i < 1000 && !engine.IsStopped(); ++i) {
    if (engine.OnIdleWait(host.m_time)) engine.Step();
    // Checked after each pass, whether or not a step was taken, so a wait ends the run at once.
    if (engine.GetState() >= 0) break;  // halted (255) or waiting in an instruction
  }
}
