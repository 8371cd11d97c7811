// The message window: the box on the game screen in which dialogue is typed. It reads the
// compiled text stream over successive frame ticks (typing, wrapping, pages, colours, registers,
// numbers, voices, click waits), opens, closes and slides, keeps the message log, and is composed
// over the game picture by the display.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/SurfaceTypes.h"
#include "graphics/TextStreamReader.h"
#include "text/MessageButtonLayer.h"
#include "text/MessageFrame.h"
#include "text/MessageLog.h"

class CMessageWindowHost;

// One choice of the window: a text in a rectangle of the window.
struct CMessageChoice {
  uint8_t m_enabled = 0;
  uint8_t m_hover = 0;  // drawn highlighted
  std::string m_text;
  SurfaceRect m_rect{0, 0, 0, 0};  // window coordinates
};

// A text label drawn with the choices; never hit-tested.
struct CMessageTextButton {
  std::string m_label;
  SurfaceRect m_rect{0, 0, 0, 0};  // window coordinates
  uint32_t m_colour = 0;
  uint32_t m_shadowColour = 0;
};

class CMessageWindow : public CMessageLogNames {
 public:
  static constexpr int32_t kCharacterCount = 255;
  static constexpr int32_t kRunBytes = 128;
  static constexpr int32_t kExcerptBytes = 79;
  static constexpr int32_t kVoiceNameBytes = 28;
  static constexpr int32_t kChoiceCount = 32;
  static constexpr int32_t kTextButtonCount = 32;
  static constexpr int32_t kSlotCount = 32;

  // Typing states.
  enum : uint8_t { kIdle = 0, kTyping = 1, kClickWait = 2, kMultiLine = 3, kMultiLineWait = 4 };
  // Reader modes.
  enum : uint8_t { kControlMode = 0, kTextMode = 1, kRegisterMode = 2 };

  // host must outlive the window (null: the do-nothing one). With screen services the window
  // carries the button bar, whose actions go to buttonHost (null: the do-nothing one).
  explicit CMessageWindow(CMessageWindowHost* host = nullptr,
                          const ScreenServices* services = nullptr,
                          CMessageButtonHost* buttonHost = nullptr);
  ~CMessageWindow() override;
  CMessageWindow(const CMessageWindow&) = delete;
  CMessageWindow& operator=(const CMessageWindow&) = delete;

  // --- the window ---
  // The frame's pictures; the text area and log rectangle follow the frame unless the script
  // set them.
  bool CreateFrame(const char* frameImage, const char* buttonImage, const char* maskName,
                   const char* indicatorImage, const char* autoImage, const char* skipImage);
  void SetFrame(int32_t n, bool invalidate);
  void OpenText();
  void CloseText();
  void CloseChoices();
  void Show(int32_t durationMs);
  void Hide(int32_t durationMs);
  void UserSlide(int32_t hide);
  void UpdateSlide();
  bool IsSliding() const { return m_frame.m_slide.active != 0; }
  void ClearPage();
  void ClearTextLayer();
  void SetTextArea(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void SetLogRect(const SurfaceRect& rect);
  // 0 not shown, 1 shown, 2 shown but hidden by the player.
  int32_t GetVisibility() const;
  void Compose(CDibSurface& target, SurfacePoint destPoint, const SurfaceRect& srcRect) {
    m_frame.ComposeOnto(target, destPoint, srcRect);
  }
  // Every frame tick: slides, the button bar, typing by state, the dirty box repainted.
  void Update();
  // How long Update has nothing to do by itself, at most limitMs: the time to the next
  // character while typing, the limit while the text waits for a click or the player hides
  // the window, else 0.
  uint32_t GetIdleTime(uint32_t limitMs) const;
  void OnLButtonDown(uint32_t flags, SurfacePoint screenPoint);
  void OnLButtonUp(uint32_t flags, SurfacePoint screenPoint);
  void OnMouseMove(uint32_t flags, SurfacePoint screenPoint);
  // Arrows move the highlight between the choices, Enter picks the highlighted one.
  void OnKeyDown(uint32_t vk);
  void OnKeyUp(uint32_t vk);

  // --- choices ---
  // Colours 0x00BBGGRR: text, shadow, background, then the same for the highlighted choice.
  void SetChoiceColours(const uint32_t colours[6]);
  // x, y relative to the text area; indices of 32 and above are ignored.
  void AddChoice(int32_t index, const char* text, int32_t x, int32_t y, int32_t w, int32_t h);
  // flags: 2 draw the texts, 4 centre them, 8 a full-width bar behind each.
  void OpenChoices(int32_t count, int32_t flags);
  // mode & 3: 0 wait for a pick (it ends the instruction), 1 start polling, 2 stop, 3 poll
  // into the variable.
  void ChoiceInput(int32_t variable, int32_t mode);
  void ClearChoices();
  void ClearTextButtons();
  // Every enabled choice moves into another one's rectangle (when there are two or more).
  void ShuffleChoices();
  // x, y in window coordinates; at most 32 buttons.
  void AddTextButton(const char* label, int32_t x, int32_t y, int32_t w, int32_t h,
                     uint32_t colour, uint32_t shadowColour);
  void DrawChoice(int32_t index, bool hover);
  void DrawTextButton(int32_t index);
  void DrawChoices();
  void RedrawChoices();
  // The first choice below the count whose rectangle holds the point, enabled or not; the count
  // when none does.
  int32_t HitTestChoice(SurfacePoint screenPoint) const;
  // The choice the arrow key leads to from current (-1: none highlighted), wrapping around.
  int32_t FindChoiceInDirection(int32_t current, uint32_t vk) const;

  // --- multi-line text ---
  // A slot's stream (0-31; others are ignored), typed once the header starts the slots. The
  // streams are copied.
  void SetMultiLineSlot(const uint8_t* stream, int32_t length, int32_t slot);
  // The header stream: it waits for clicks, starts pages, marks the message read, sets the
  // speaker and starts the slots; its end ends the instruction.
  void StartMultiLine(const uint8_t* stream, int32_t length);
  void UpdateMultiLine();
  void UpdateMultiLineWait();
  void EnterMultiLineWait();
  // A click or Ctrl ends the multi-line wait: a new page follows when a slot waited on its line.
  void LeaveMultiLineWait();
  // Each step returns true when it changed something (for the header: when it stopped).
  bool StepHeader();
  bool StepSlotControl(int32_t slot);
  bool StepSlotText(int32_t slot);
  bool StepSlotRegister(int32_t slot);
  void SlotPrintRegister(int32_t slot, int32_t reg);
  void SlotTypeRegister(int32_t slot, int32_t reg);
  void SlotLineComplete(int32_t slot);
  void DrawSlotRun(int32_t x, int32_t y, const char* text, int32_t slot);
  void LogSlots();

  // --- typing ---
  void StartText(const uint8_t* stream, int32_t length);
  void UpdateTyping();
  void StopText();
  void ResumeTyping();
  // Returns whether the window now waits (a hidden frame resumes at once).
  bool EnterClickWait();
  void UpdateClickWait();
  void NewPage();
  uint32_t LineFeed();
  int32_t DrawRun(int32_t x, int32_t y, const char* text, int32_t length);
  void PrintRegister(int32_t n);
  void TypeRegister(int32_t n);
  void InsertNumber(uint16_t variable, uint8_t width, uint8_t zeroPad);
  void MarkMessageRead();
  bool ConsumeHiddenText();
  int32_t CountCharUnits(const char* text, int32_t length) const;
  int32_t CharWidth(const char* text) const;
  bool IsFastForward() const;
  bool IsInstantText() const;
  void AddVoicePrefix(int32_t character, const char* prefix);
  void ClearVoicePrefixes(int32_t character);
  bool IsVoiceEnabled(const char* name) const;
  uint8_t FindCharacter() const;

  // --- the log ---
  void LogAppend(const char* text);
  void LogIndent();
  void LogLineBreak();
  void LogPageBreak();
  bool DrawLogPage(int32_t page, int32_t x, int32_t y, CDibSurface* target, SurfaceRect* outRect,
                   int32_t nameHeight, const uint8_t textColour[3], const uint8_t shadowColour[3],
                   int32_t extraSpacing);
  const char* GetRegister(int32_t n) const override { return m_frame.GetRegister(n); }
  FontRequest MakeNameFont(int32_t height) const override;

  CMessageFrame& GetFrame() { return m_frame; }
  CMessageLog& GetLog() { return m_log; }
  CMessageButtonLayer* GetButtons() { return m_buttons.get(); }

  // --- typing state ---
  uint8_t m_textState = kIdle;
  uint8_t m_streamMode = kControlMode;
  CTextStreamReader m_reader;
  int32_t m_countdown = 0;
  int32_t m_textDelay = 0;
  uint32_t m_typewriter = 1;
  uint32_t m_lastTick = 0;
  int32_t m_penX = 0;
  int32_t m_penY = 0;
  SurfaceRect m_textRect{0, 0, 0, 0};
  int32_t m_lineStart = 0;
  char m_registerText[257] = {};
  const char* m_registerCursor = nullptr;
  uint8_t m_clickWaitsEnabled = 1;
  uint32_t m_charUnits = 0;
  uint8_t m_logIndentPending = 0;
  SurfaceRect m_textArea{16, 16, 16, 16};
  uint8_t m_textAreaSet = 0;
  uint8_t m_logRectSet = 0;
  uint8_t m_wholeAreaDirty = 0;
  int32_t m_speaker = -1;
  char m_voiceName[13] = {};
  char m_saveExcerpt[kExcerptBytes + 1] = {};
  uint8_t m_defaultCharacter = 0;
  // The stream being typed (a copy: the script's buffer may change under it).
  std::vector<uint8_t> m_streamBytes;
  // The stream's end came right after text or a typed register, not after another code.
  uint8_t m_endAfterText = 0;
  // Union of the rectangles drawn in this frame tick (empty: nothing drawn).
  SurfaceRect m_dirty{0, 0, 0, 0};

  // --- window state ---
  uint8_t m_windowState = 0;  // 0 nothing opened yet, 1 text, 2 choices
  uint8_t m_openStates = 0;   // bit 0 text, bit 1 choices
  uint8_t m_mouseCaptured = 0;

  // --- choices ---
  CMessageChoice m_choices[kChoiceCount];
  CMessageTextButton m_textButtons[kTextButtonCount];
  uint32_t m_textButtonCount = 0;
  uint8_t m_choiceCount = 0;
  uint8_t m_drawChoiceTexts = 0;
  uint8_t m_centreChoices = 1;
  uint8_t m_choiceBar = 0;
  uint32_t m_choiceColours[6] = {};
  int32_t m_choiceInputMode = 0;  // 0 no input, 1 waiting, 2 polling
  int32_t m_chosen = -1;          // -2 none
  int32_t m_pressed = -1;
  int32_t m_resultVariable = -1;

  // --- multi-line text ---
  std::vector<uint8_t> m_mlHeaderBytes;
  CTextStreamReader m_mlHeader;
  uint8_t m_mlSlotsActive = 0;
  std::vector<uint8_t> m_mlSlotBytes[kSlotCount];
  CTextStreamReader m_mlStream[kSlotCount];
  uint8_t m_mlMode[kSlotCount] = {};  // reader modes
  int32_t m_mlLineStart[kSlotCount] = {};
  SurfacePoint m_mlPen[kSlotCount] = {};
  std::string m_mlRegister[kSlotCount];  // register text being typed (a copy)
  size_t m_mlRegisterAt[kSlotCount] = {};
  uint8_t m_mlTyped[kSlotCount] = {};
  uint8_t m_mlWaiting[kSlotCount] = {};
  uint8_t m_mlNewPagePending = 0;
  std::string m_mlText[kSlotCount];  // typed since the last log, for the log and save texts

 private:
  void ResetTextRect();
  void FlushRun(char* run, int32_t& bytes, int32_t runStart);
  void AddDirty(const SurfaceRect& r);
  void EndStream();
  // Codes shared by the stream and the multi-line header: the read-message check (0x08), the
  // speaker (0x11) and the voice name (0x13, kept for the log; name holds 29 bytes).
  void ReadMessageCheck(CTextStreamReader& r);
  void ReadSpeaker(CTextStreamReader& r);
  void ReadVoiceName(CTextStreamReader& r, char* name);
  // Runs one control code; false when the step ends.
  bool RunControlCode();
  // Text mode with the frame shown: true to go on with the loop, false to end the step.
  bool TypeBurst(int32_t& typed);
  bool TypeRegisterChars(int32_t& typed);
  // The line feed of a wrap: true when the page filled (the step ends).
  bool WrapLine(char* run, int32_t& bytes, int32_t& runStart);
  // Layout 1 at a space: whether the word behind it overflows the line; then the spaces are
  // consumed.
  bool WordOverflows(const TextStreamChar& c);
  // Closing when no state stays open.
  void CloseWindow();
  void ReleaseCapture();
  // The end of a page of slots: a click wait while slots wait on their lines, the save texts
  // and the log.
  void EndSlotPage();
  bool SlotHasBytes(int32_t slot) const;
  // The header and every slot emptied: the run ended or was stopped.
  void ClearMultiLine();
  // The save texts from the excerpt, as at the end of a stream.
  void PassSaveTexts(bool afterText);
  // The mouse handlers of the choice state.
  void ChoicePress(SurfacePoint screenPoint);
  void ChoiceRelease(SurfacePoint screenPoint);
  void ChoiceHover(SurfacePoint screenPoint);
  // The rectangle a choice's drawing covers (its own or the bar's).
  SurfaceRect ChoiceDrawRect(int32_t index) const;
  // Redraws the choice highlighted or normal and repaints it.
  void SetChoiceHover(int32_t index, bool hover);
  int32_t FirstHighlightedChoice() const;
  // Text position of a label in a rectangle, centred when the window centres choices.
  SurfacePoint ChoiceTextPos(const SurfaceRect& r, const std::string& text) const;

  CMessageWindowHost* m_host;
  CMessageButtonBar m_noBar;
  CMessageLog m_log;
  std::unique_ptr<CMessageButtonLayer> m_buttons;  // null: no button bar
  CMessageFrame m_frame;
  std::vector<std::string> m_voicePrefixes[kCharacterCount];
};
