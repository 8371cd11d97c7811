// A message-window host for tests: settable clock, keys, settings and engine state, pictures by
// name, and a log of the calls the window made.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "script/ScriptRandom.h"
#include "text/MessageWindowHost.h"

// The window's questions are answered from public fields, which a test may change between two
// calls. Actions mostly end up as text lines in m_calls, where Calls and Count find them;
// SetModeBits, SetSaveTitle and SetSaveSubtitle change a field without a line, so those are
// checked through the field.
class CFakeMessageWindowHost : public CMessageWindowHost {
 public:
  // A 32-bit picture of the size, filled with the colour and opaque alpha, served under name.
  void AddPicture(const std::string& name, int32_t width, int32_t height, uint8_t r, uint8_t g,
                  uint8_t b);
  // Calls whose name starts with prefix, in order.
  std::vector<std::string> Calls(const std::string& prefix) const;
  // The match is on plain text: Count("SetVariable 1") also counts writes to variable 10, while
  // "SetVariable 1 " with the closing space does not. An empty prefix counts the whole log.
  size_t Count(const std::string& prefix) const { return Calls(prefix).size(); }

  uint32_t GetGameTime() override { return m_time; }
  bool IsCtrlDown() override { return m_ctrl; }
  bool IsLeftButtonDown() override { return m_leftDown; }
  bool IsRightButtonDown() override { return m_rightDown; }
  SurfacePoint GetCursorPos() override { return m_cursor; }
  bool IsSyntheticClick() override { return m_synthetic; }
  void SetMouseCapture(bool capture) override { Log(capture ? "Capture" : "ReleaseCapture"); }
  int32_t GetLanguage() override { return m_language; }
  int32_t GetFixedPitch() override { return m_fixedPitch; }
  int32_t GetTextSpeed() override { return m_textSpeed; }
  bool IsBacklogRecording() override { return m_backlog; }
  bool IsCaptureSaveText() override { return m_captureSaveText; }
  int32_t GetVoiceMode() override { return m_voiceMode; }
  int32_t GetFrameVariant() override { return m_frameVariant; }
  int32_t GetEffectSpeed() override { return m_effectSpeed; }
  // The array covers 0 to 254; a negative index or 255 reads as no flags instead of going past its
  // ends.
  uint8_t GetVoiceFlags(int32_t c) override { return c >= 0 && c < 255 ? m_voiceFlags[c] : 0; }
  bool GetFontFace(std::string& face, uint32_t& charset) override {
    face = "Test";
    charset = 128;
    return true;
  }
  // m_ctrlSkip matters only when plain is false: with it on and m_skipAll off, IsSkipping(false)
  // is true and IsSkipping(true) is false. The key state in m_ctrl plays no part.
  bool IsSkipping(bool plain) override { return plain ? m_skipAll : (m_skipAll || m_ctrlSkip); }
  // Compares the whole byte, so 3 passes but 7 does not, although it has the same low bits. The
  // argument is ignored.
  bool IsSkippingReadText(bool) override { return m_modeBits == 3; }
  uint8_t GetModeBits() override { return m_modeBits; }
  void SetModeBits(uint8_t bits) override { m_modeBits = bits; }
  bool HasReadSets() override { return m_hasReadSets; }
  bool TestMessageRead() override { return m_messageRead; }
  // TestMessageRead answers true from here on, until the test resets m_messageRead.
  void SetMessageRead() override {
    m_messageRead = true;
    Log("SetMessageRead");
  }
  void EndInstruction() override { Log("EndInstruction"); }
  void SetRunEnabled(uint8_t on) override {
    m_runEnabled = on;
    // to_string takes the byte as an int, so 1 is logged as the digit 1 and not as a character
    // code.
    Log("SetRunEnabled " + std::to_string(on));
  }
  int32_t GetVariable(int32_t index) override {
    // Looking up with find keeps a read from adding an entry, so m_variables holds just what was
    // written to it.
    auto it = m_variables.find(index);
    return it == m_variables.end() ? 0 : it->second;
  }
  void SetVariable(int32_t index, int32_t value) override {
    m_variables[index] = value;
    Log("SetVariable " + std::to_string(index) + " " + std::to_string(value));
  }
  uint32_t Random() override { return m_random.Next(); }
  // The word is not evaluated: the result is 0 whatever it holds, and the log line shows which
  // word was asked for.
  int32_t EvaluateValue(uint32_t word) override {
    Log("EvaluateValue " + std::to_string(word));
    return 0;
  }
  void PlayVoice(const char* name) override { Log(std::string("PlayVoice ") + name); }
  void SetSaveTitle(const char* text) override { m_saveTitle = text; }
  void SetSaveSubtitle(const char* text) override { m_saveSubtitle = text; }
  bool HasSoundManager() override { return m_hasSound; }
  bool IsVoicePlaying() override { return m_voicePlaying; }
  bool IsWaitSoundPlaying() override { return m_waitSound; }
  void StopVoiceChannel() override { Log("StopVoiceChannel"); }
  void SetCursorOverride(int32_t kind) override { Log("SetCursorOverride " + std::to_string(kind)); }
  void ClearCursorOverride() override { Log("ClearCursorOverride"); }
  bool IsAnyScreenOpen() override { return m_screenOpen; }
  void OnAdvanceClick() override { Log("OnAdvanceClick"); }
  std::unique_ptr<CDibSurface> LoadSurface(const char* name, bool quiet) override;
  void RepaintNow(const SurfaceRect& r) override {
    // The log line carries no coordinates, so the rectangle is kept here; the nth "RepaintNow"
    // line belongs to the nth entry as long as a test clears both lists together.
    m_repaints.push_back(r);
    Log("RepaintNow");
  }

  // Stands still unless the test changes it, so timed behaviour needs this field moved on by hand.
  uint32_t m_time = 1000;
  bool m_ctrl = false;
  bool m_leftDown = false;
  bool m_rightDown = false;
  SurfacePoint m_cursor{0, 0};
  bool m_synthetic = false;
  int32_t m_language = 0;
  int32_t m_fixedPitch = 0;
  int32_t m_textSpeed = 0;
  bool m_backlog = true;
  bool m_captureSaveText = false;
  int32_t m_voiceMode = 0;
  int32_t m_frameVariant = 0;
  int32_t m_effectSpeed = 0;
  uint8_t m_voiceFlags[255] = {};
  bool m_skipAll = false;
  bool m_ctrlSkip = false;
  uint8_t m_modeBits = 0;
  bool m_hasReadSets = false;
  bool m_messageRead = false;
  uint8_t m_runEnabled = 1;
  std::map<int32_t, int32_t> m_variables;
  CScriptRandom m_random{1};
  std::string m_saveTitle;
  std::string m_saveSubtitle;
  bool m_hasSound = false;
  bool m_voicePlaying = false;
  bool m_waitSound = false;
  bool m_screenOpen = false;
  std::vector<SurfaceRect> m_repaints;
  // Grows in call order and is not emptied by the class; a test of a single step clears it first
  // or compares counts.
  std::vector<std::string> m_calls;

 private:
  void Log(const std::string& call) { m_calls.push_back(call); }
  struct Picture {
    int32_t width, height;
    uint8_t r, g, b;
  };
  std::map<std::string, Picture> m_pictures;
};
