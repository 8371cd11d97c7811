// The script engine: loads QSX scenario files and runs their byte code one instruction per idle
// pass, with wait states, gosub and sub-scenario stacks, variables, flags and read marks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script/FlagBits.h"
#include "script/GrowableBitArray.h"
#include "script/ReadFlagSets.h"
#include "script/ScriptHost.h"
#include "script/ScriptRandom.h"
#include "script/ScriptVars.h"

// A sub-scenario return entry: the calling scenario and the return offset in its body.
struct ScenarioSlot {
  std::string name;
  uint32_t returnOffset = 0;
};

// A program name op 9 may start: letters, digits, '_' and '-' only, not empty.
bool IsBareProgramName(const std::string& name);

class CScriptEngine {
 public:
  static constexpr uint32_t kInitialBufferSize = 256 * 1024;
  static constexpr int kGosubLimit = 1024;
  static constexpr int kScenarioLimit = 17;
  static constexpr int kChannelCount = 41;
  static constexpr int kVoiceChannel = 32;
  static constexpr int32_t kStateReady = -1;
  static constexpr int32_t kStateStart = -2;
  static constexpr int32_t kStateTimedWait = -14;
  // Header type words.
  static constexpr uint16_t kTypeInverted = 0x97D1;
  static constexpr uint16_t kTypeRotated = 0x9597;
  static constexpr uint16_t kTypeKeyed = 0x89CE;
  static constexpr uint16_t kTypeDebug = 0x8DF7;

  // `host` supplies the outside services; null runs with every service absent (CNoScriptHost).
  // The engine does not own the host.
  explicit CScriptEngine(CScriptHost* host = nullptr);
  // The same with a host the engine owns (the program's engine).
  explicit CScriptEngine(std::unique_ptr<CScriptHost> host);
  ~CScriptEngine();
  CScriptEngine(const CScriptEngine&) = delete;
  CScriptEngine& operator=(const CScriptEngine&) = delete;

  bool HasScenarioBuffer() const { return !m_scenarioBuffer.empty(); }

  // Scenario files.
  uint32_t LoadScenario(const std::string& name);

  // The idle loop: OnIdleWait ends a due engine wait and tells whether Step may run; Step runs
  // at most one instruction and returns 0 only when the engine has stopped.
  uint32_t OnIdleWait(uint32_t now);
  uint32_t Step();
  void EndInstruction() { m_state = kStateReady; }
  int32_t GetState() const { return m_state; }
  uint32_t Restart(const std::string& name);
  void PerformPendingCall(const std::string& name);
  void RequestPendingCall(const std::string& name);
  void JumpToLabel(int32_t index);
  void ResetCallStacks();
  uint8_t GetRunEnabled() const { return m_runEnabled; }
  void SetRunEnabled(uint8_t on) { m_runEnabled = on; }
  void SetVariable(int32_t index, int32_t value) { m_vars->Set(index, value); }
  void OnKey(uint32_t, uint32_t, uint32_t) {}
  bool IsStopped() const { return m_stopRequested != 0; }

  // Plain accessors used by the sound, display and movie code.
  uint8_t GetMediaKind() const { return m_mediaKind; }
  int8_t GetAwaitedChannel() const { return m_awaitedChannel; }
  void SetAwaitedChannel(int8_t channel) { m_awaitedChannel = channel; }
  uint8_t GetVoiceState() const { return m_voiceState; }
  void SetVoiceState(uint8_t state) { m_voiceState = state; }
  uint8_t GetChannelState(int channel) const;
  void SetChannelState(int channel, uint8_t state);

  // Skip, auto and mode state (the click-wait family builds on these).
  // plain: skip-all only; otherwise skip-all or Ctrl skip.
  bool IsSkipping(bool plain) const;
  void SetSkipping(uint8_t on);
  void SetReadTextSkip(uint8_t on);
  uint8_t GetModeBits() const;
  void SetModeBits(uint8_t bits);
  uint8_t IsAutoMode() const { return m_autoMode; }
  void SetAutoMode(uint8_t on) { m_autoMode = on; }
  // Read-text skip of a read message: both mode bits; with Shift held (and no Ctrl skip, not
  // plain) already the read bit.
  bool IsSkippingReadText(bool plain) const;
  // Ctrl skip on (read-text skip off) or off (skip-all off too).
  void SetForcedSkip(uint8_t on);
  // Shift skip, only when it changes: on switches skip-all off and stops the voice, off clears
  // read-text skip.
  void SetShiftSkip(uint8_t on);
  // With the "a click stops skipping" switch: skip-all and read-text skip off.
  void CancelSkipByOption();
  // Any skip that ends a click wait at once.
  bool IsSkipActive() const;

  // The system area of the save file (saved-games family).
  uint8_t LoadReadFlags();
  bool LoadMessageFlags();

  // The two save texts that the next save stores, at most 79 bytes each (ScriptSaveTexts.cpp).
  static constexpr uint32_t kSaveTextSize = 80;
  void SetSaveTitle(const char* text);
  // False for a null text.
  bool SetSaveSubtitle(const char* text);
  // Both texts as a save stores them: 2 x 80 bytes, each NUL-padded.
  void GetSaveText(uint8_t* out) const;
  // Both texts at once from those 160 bytes (a load); each ends at its NUL, at most 79 bytes.
  void SetSaveTexts(const uint8_t* texts);

  CScriptVars* GetVars() { return m_vars.get(); }
  CFlagBits* GetFlags() { return m_flags.get(); }
  CFlagBits* GetMessageFlags() { return m_messageFlags.get(); }
  CReadFlagSets* GetReadSets() { return m_readSets.get(); }
  CGrowableBitArray* GetReadBits() { return m_readBits.get(); }
  CScriptRandom& GetRandom() { return m_random; }
  const std::string& GetScenarioName() const { return m_scenarioName; }
  uint32_t GetPcOffset() const { return m_pc; }
  uint32_t GetBodySize() const { return m_bodySize; }
  size_t GetLabelCount() const { return m_labels.size(); }
  uint32_t GetLabelOffset(size_t i) const { return i < m_labels.size() ? m_labels[i] : 0; }
  const uint8_t* GetBody() const { return m_scenarioBuffer.data(); }
  int GetGosubDepth() const { return m_gosubDepth; }
  int GetScenarioDepth() const { return m_scenarioDepth; }

  // Operand decoders. They never read past the current instruction: missing bytes read as 0,
  // a missing string as empty.
  uint8_t ReadU8();
  uint16_t ReadU16();
  uint32_t ReadU32();
  int32_t ReadValue();
  // Names take at most 13 (long names 28) bytes, their NUL included: a name of full length has
  // no NUL, and the byte after it belongs to the next operand.
  std::string ReadName() { return ReadBoundedString(13, false, false); }
  std::string ReadLongName() { return ReadBoundedString(28, false, false); }
  std::string ReadText(uint32_t maximum) { return ReadBoundedString(maximum, true, true); }
  std::string ReadTerminatedString(uint32_t maximum) {
    return ReadBoundedString(maximum, true, true);
  }
  uint32_t MeasureText() const;
  // Bytes of the current instruction not read yet.
  uint32_t GetRemaining() const { return m_pc < m_instructionEnd ? m_instructionEnd - m_pc : 0; }
  uint32_t GetInstructionLength() const { return m_instructionEnd - m_instructionStart; }
  uint32_t GetReturnPoint() const { return m_instructionEnd; }

  // Handler helpers.
  // Ends the instruction and continues with the next one.
  uint32_t SkipInstruction() {
    EndInstruction();
    return 1;
  }
  // Stops the engine with a message (Shift-JIS); the program closes at the next pass.
  uint32_t StopWithMessage(const char* text);
  // Jumps to a label of the loaded scenario: 0 on success; a bad index stops the engine (1).
  uint32_t JumpToLabelChecked(uint32_t index);

  // The handlers, by family. Each is the handler of its opcode's row in the opcode table
  // (ScriptOpTable.cpp); a family's handlers live in the file named with it and reach the
  // outside only through the family's service of the host. Rows of handlers not written yet
  // skip their instruction: giving a row its handler builds the opcode.

  // Control family (ScriptControlOps.cpp)
  uint32_t CmdQuit(int arg);
  uint32_t CmdJumpScenario(int arg);
  uint32_t CmdCallScenario(int arg);
  uint32_t CmdReturnScenario(int arg);
  uint32_t CmdGoto(int arg);
  uint32_t CmdGosub(int arg);
  uint32_t CmdReturn(int arg);
  uint32_t CmdGotoIndexed(int arg);
  uint32_t CmdGosubIndexed(int arg);
  uint32_t CmdHalt(int arg);
  // The no-effect opcodes.
  uint32_t CmdNop(int arg);

  // Variable family (ScriptVariableOps.cpp)
  uint32_t CmdAllocFlags(int arg);
  uint32_t CmdSetFlag(int arg);
  uint32_t CmdSetFlagRange(int arg);
  uint32_t CmdJumpIfFlag(int selector);
  uint32_t CmdCopyFlags(int arg);
  uint32_t CmdDefinePattern(int arg);
  uint32_t CmdJumpIfPattern(int selector);
  uint32_t CmdSetOption(int arg);
  uint32_t CmdJumpIfOption(int arg);
  uint32_t CmdAllocVars(int arg);
  uint32_t CmdSetVar(int arg);
  uint32_t CmdIncVar(int arg);
  uint32_t CmdDecVar(int arg);
  uint32_t CmdEvaluate(int arg);
  uint32_t CmdFillVars(int arg);
  uint32_t CmdMoveVars(int arg);
  uint32_t CmdCompare(int arg);
  uint32_t CmdQueryStatus(int arg);
  uint32_t CmdSetStatus(int arg);
  uint32_t CmdBeginReadCheck(int arg);
  uint32_t CmdMarkRead(int arg);
  uint32_t CmdLoadMessageFlags(int arg);
  uint32_t CmdTestMessageRead(int arg);
  uint32_t CmdGetElapsed(int arg);

  // Display family (ScriptDisplayOps.cpp), through CScriptDisplay
  uint32_t CmdSetupVram(int arg);
  uint32_t CmdShowVram(int arg);
  uint32_t CmdHideDisplay(int arg);
  uint32_t CmdFillVram(int arg);
  uint32_t CmdFadeVram(int arg);
  uint32_t CmdFadeScreen(int arg);
  uint32_t CmdLoadImage(int arg);
  uint32_t CmdCopyVram(int arg);
  uint32_t CmdFillRect(int arg);
  uint32_t CmdSetTextSize(int arg);
  uint32_t CmdSetTextStyle(int arg);
  uint32_t CmdDrawTextStream(int arg);
  uint32_t CmdTransitionWithMusic(int arg);
  uint32_t CmdTransitionStopMusic(int arg);
  uint32_t CmdRuleTransition(int arg);
  uint32_t CmdStretchVram(int arg);
  uint32_t CmdScrollBox(int arg);
  uint32_t CmdQuake(int arg);
  uint32_t CmdDrawThumbnail(int arg);
  uint32_t CmdRestoreDisplay(int arg);
  uint32_t CmdSetImageName(int arg);
  uint32_t CmdClearImageName(int arg);
  // Skip-all or read-text skip over a read message: timed effects take no time.
  bool IsSkippingEffects() const;
  // A duration scaled by the effect speed of the save-file header; 0 while skipping effects.
  int32_t ScaleDuration(int32_t duration) const;

  // Movie family (ScriptMovieOps.cpp), through CScriptMovie
  uint32_t CmdStartMovie(int arg);
  uint32_t CmdDrawMovieFinalFrame(int arg);
  uint32_t CmdLoadMovie(int arg);
  uint32_t CmdReleaseMovie(int arg);
  // Op 243, the AVI movie (ScriptAviOps.cpp), through CScriptAviMovie
  uint32_t CmdPlayAvi(int arg);

  // Text family (ScriptTextOps.cpp), through CScriptText.
  uint32_t CmdSetChoiceColours(int arg);
  uint32_t CmdAddChoice(int arg);
  uint32_t CmdOpenChoices(int arg);
  uint32_t CmdCloseChoices(int arg);
  uint32_t CmdChoiceInput(int arg);
  uint32_t CmdClearChoices(int arg);
  uint32_t CmdShuffleChoices(int arg);
  uint32_t CmdAddTextButton(int arg);
  uint32_t CmdMoveMessageWindow(int arg);
  uint32_t CmdCreateMessageFrame(int arg);
  uint32_t CmdSetStringRegister(int arg);
  uint32_t CmdSetTextDelay(int arg);
  uint32_t CmdSetFontHeight(int arg);
  uint32_t CmdSetFontStyle(int arg);
  uint32_t CmdShowMessageWindow(int arg);
  uint32_t CmdHideMessageWindow(int arg);
  uint32_t CmdMessage(int arg);
  uint32_t CmdTextWithoutVoice(int arg);
  uint32_t CmdUserHideWindow(int arg);
  uint32_t CmdUserShowWindow(int arg);
  uint32_t CmdClearLog(int arg);
  uint32_t CmdSetLogPitch(int arg);
  uint32_t CmdSetFrameOrigin(int arg);
  uint32_t CmdSetLogRect(int arg);
  uint32_t CmdSetTextArea(int arg);
  uint32_t CmdAddVoicePrefixes(int arg);
  uint32_t CmdSetDefaultCharacter(int arg);
  uint32_t CmdSetSaveTitle(int arg);
  uint32_t CmdSetFontFlags(int arg);
  uint32_t CmdSetTextColour(int arg);
  uint32_t CmdMultiLineText(int arg);
  // Hands the rest of the instruction but its last byte to the window as a message; the
  // instruction ends at once when there is no window to type it.
  uint32_t StartMessage(uint8_t window, bool withId, uint32_t id);

  // The choice popup's opcodes of the text family (ScriptPopupOps.cpp), through CScriptText.
  uint32_t CmdSetPopupWindow(int arg);
  uint32_t CmdSetPopupSkin(int arg);
  uint32_t CmdLoadPopupItemImage(int arg);
  uint32_t CmdSetPopupItem(int arg);

  // Sound family (ScriptSoundOps.cpp), through CScriptSound
  uint32_t CmdLoadMusic(int arg);
  uint32_t CmdPlayMusic(int arg);
  uint32_t CmdFadeOutMusic(int arg);
  uint32_t CmdStopMusic(int arg);
  uint32_t CmdLoadEffectChannel(int arg);
  uint32_t CmdPlayEffect(int arg);
  uint32_t CmdReleaseEffectChannel(int arg);
  uint32_t CmdPlayVoice(int arg);
  uint32_t CmdLoadVoice(int arg);
  uint32_t CmdStopVoice(int arg);
  uint32_t CmdWaitVoice(int arg);
  uint32_t CmdStopEffect(int arg);
  uint32_t CmdGetMusicPosition(int arg);
  uint32_t CmdGetChannelPosition(int arg);
  uint32_t CmdGetVoicePosition(int arg);
  uint32_t CmdRememberVoice(int arg);
  uint32_t CmdSetCdOptions(int arg);
  uint32_t CmdPlayCdTrack(int arg);
  uint32_t CmdStopCd(int arg);
  uint32_t CmdSetMasterVolume(int arg);
  uint32_t CmdSetSampleRate(int arg);
  uint32_t CmdRestoreSound(int arg);
  // The text stream's voice code: plays the voice file `name` (".ogg" added when it has no
  // extension) unless voices are off or the engine skips. False without a name.
  bool PlayVoice(const std::string& name);
  // The voice heard is the one remembered by op 127 (or either is unknown).
  bool IsSameVoice() const;
  // The music (stream or CD, by the media kind) starts again with a fade-in of `fade` ms, or
  // stops or fades out; StopCd stops the CD at once (0) or fades it out.
  void ResumeMedia(int32_t fade, bool loop, int32_t track);
  void StopMedia(int32_t fade);
  void StopCd(int32_t fade);
  // The music stopped at once as by op 115.
  void StopMusicNow();
  // Op 180's reload of the effect channels and the music after the output was reopened.
  void ReloadSounds();
  // The frame tick's sound steps: channels and voices that have ended update their states and
  // end the instruction that waits for them. True when the wait cursor must be refreshed.
  bool TickSoundWaits();
  // A click ends the wait for a voice that plays (the same voice) and stops an awaited
  // channel. True when it did either.
  bool ClickEndsSoundWaits();

  // Click-wait family (ScriptClickOps.cpp), through CScriptClickWait.
  static constexpr int32_t kStateClickWait = -10;
  static constexpr int32_t kStateAutoVoiceWait = -11;
  static constexpr int32_t kStateAutoWait = -12;
  static constexpr int32_t kStatePlainClickWait = -13;
  uint32_t CmdWaitClick(int arg);
  uint32_t CmdSetWaitCursors(int arg);
  // The polls of the wait states; each returns 1 when the wait ended.
  uint32_t PollPlainClickWait();
  uint32_t PollAutoWait(uint32_t now);
  uint32_t PollClickWait();
  // A click during this wait: the release of the left button or of Enter (without Alt) whose
  // press the wait has seen, or a whole press made between two looks.
  bool IsClicked();
  void StartAutoDelay();
  void EndClickWait();
  // Ends a click wait now, or makes the next op 141 end at once.
  void AbortWait();
  // Presses from before are forgotten: the wait starts from buttons and Enter as they are.
  void ResetClickState();
  // The press that just worked a button of the message window ends no click wait.
  void SetClickLatch() { m_leftLatch = kLatchTaken; }
  // Whether the engine sits in one of its own waits (click waits, auto advance, timed wait).
  bool IsInEngineWait() const { return m_state <= kStateClickWait && m_state >= kStateTimedWait; }
  // The time at which the wait the engine sits in falls due by itself; false for a wait that
  // only input ends.
  bool GetWaitDueTime(uint32_t& due) const;

  // Choice-area and system family (ScriptSystemOps.cpp), through CScriptSystem.
  uint32_t CmdRunProgram(int arg);
  uint32_t CmdOpenDocument(int arg);
  uint32_t CmdLoadCursor(int arg);
  uint32_t CmdSetCursor(int arg);
  uint32_t CmdClipCursor(int arg);
  uint32_t CmdMoveCursor(int arg);
  uint32_t CmdGetCursor(int arg);
  uint32_t CmdDefineChoiceArea(int arg);
  uint32_t CmdChoiceAreaInput(int arg);
  uint32_t CmdLinkChoiceArea(int arg);
  uint32_t CmdResetChoiceAreas(int arg);
  uint32_t CmdLoadChoiceLayout(int arg);
  uint32_t CmdFreeChoiceLayout(int arg);
  uint32_t CmdSetChoiceArea(int arg);
  uint32_t CmdAskQuestion(int arg);
  uint32_t CmdReopenArchive(int arg);
  uint32_t CmdWait(int arg);
  uint32_t CmdSetTimeBase(int arg);
  uint32_t CmdWaitUntil(int arg);
  uint32_t CmdSetMenuAllowed(int arg);
  uint32_t CmdSetSaveAllowed(int arg);
  // The wait of op 9 while its program runs: 1 when the program has ended.
  uint32_t PollProgramWait();
  static constexpr int32_t kStateProgramRunning = 9;  // op 9's instruction stays running
  // The ops that open screens (ScriptScreenOps.cpp), through CScriptSystem.
  uint32_t CmdOpenSaveLoadScreen(int arg);
  uint32_t CmdOpenOptionsScreen(int arg);
  uint32_t CmdOpenTitleScreen(int arg);

  // Saved-games and system-area family (ScriptSaveOps.cpp), through CScriptSaves.
  uint32_t CmdSaveFlagRange(int arg);
  uint32_t CmdLoadFlagRange(int arg);
  uint32_t CmdAllocSystemArea(int arg);
  uint32_t CmdStoreToSystemArea(int arg);
  uint32_t CmdLoadFromSystemArea(int arg);
  uint32_t CmdSaveLoad(int arg);
  // The confirm screen's answer to the question of op 179: the question's variable receives it
  // and the instruction ends.
  void StoreInputResult(int32_t value);

  // Fields other subsystems read or set.
  int32_t m_stopRequested = 0;
  uint8_t m_pcWasSet = 0;
  int32_t m_state = kStateStart;
  uint32_t m_timeOffset = 0;
  uint32_t m_timeBase = 0;
  // Due time of a timed wait on the game clock; compared wrap-safely with the clock's now.
  uint32_t m_waitUntil = 0;
  std::string m_saveTitle;
  std::string m_saveSubtitle;
  uint8_t m_textDelayOn = 1;
  uint8_t m_skipAll = 0;
  uint8_t m_autoMode = 0;
  uint8_t m_ctrlSkip = 0;
  uint8_t m_modeBits = 0;
  uint8_t m_shiftSkip = 0;
  uint32_t m_pendingReadIndex = 0;
  uint8_t m_readCheckPending = 0;
  uint8_t m_messageFlagsLoaded = 0;
  uint32_t m_messageId = 0;
  uint8_t m_mediaKind = 0;
  uint8_t m_channelState[kChannelCount] = {};
  std::string m_channelName[32];
  std::string m_bgmName;
  uint8_t m_bgmFileOpen = 0;
  int8_t m_awaitedChannel = -1;
  uint8_t m_voiceState = 0;
  uint32_t m_now = 0;
  uint32_t m_autoDue = 0;
  uint32_t m_autoStart = 0;
  uint32_t m_waitArmed = 0;
  int32_t m_storedFlagCount = 0;
  int32_t m_storedVariableCount = 0;
  std::string m_voiceName;
  std::string m_lastVoiceName;
  uint8_t m_pendingCall = 0;
  std::string m_pendingCallName;
  int32_t m_inputResultVariable = 0;
  uint8_t m_runEnabled = 1;
  uint8_t m_saveInClickWait = 1;
  std::vector<uint8_t> m_loadedVramLog;
  int32_t m_cursorWait = 0;
  int32_t m_cursorAuto = 0;
  int32_t m_cursorSkip = 0;
  // Left latch: 0 idle, 1 the press was seen; kLatchTaken the press worked a button.
  static constexpr uint16_t kLatchTaken = 3;
  uint16_t m_leftLatch = 0;
  uint16_t m_enterLatch = 0;
  uint8_t m_abortPending = 0;

 private:
  // `maximum` characters at most; `terminatorAfterMaximum`: a NUL (or CR) right after them is
  // still consumed.
  std::string ReadBoundedString(uint32_t maximum, bool stopAtCr, bool terminatorAfterMaximum);
  bool PushScenario(uint32_t returnOffset);
  uint32_t FailLoad(const std::string& name);
  uint32_t FailStep(const char* what);
  // Op 239 sub-command 3: one of the copies from slots, by its kind byte.
  void CmdCopyFromSlots(CScriptSaves& saves);
  // Op 239 sub-commands 4-8: slot dates and texts, the text box, the screens' types and texts.
  void CmdSaveLoadSystem(uint8_t sub);
  // Sound helpers (ScriptSoundOps.cpp).
  bool IsSkippingVoices() const;
  void StopScriptVoice();
  bool LoadMusicChannel(bool play, bool loop);
  void StorePosition(uint8_t kind, uint16_t index, uint32_t position);

  CScriptHost* m_host;
  std::unique_ptr<CScriptHost> m_ownedHost;
  CScriptRandom m_random;

  std::vector<uint8_t> m_scenarioBuffer;  // the body at its start, 4 zero bytes behind it
  uint32_t m_bodySize = 0;
  std::vector<uint32_t> m_labels;  // offsets into the body
  uint32_t m_pc = 0;
  uint32_t m_instructionStart = 0;
  uint32_t m_instructionEnd = 0;
  std::string m_scenarioName;  // full name with extension

  uint32_t m_gosubStack[kGosubLimit] = {};
  uint16_t m_gosubDepth = 0;
  uint8_t m_scenarioDepth = 0;
  ScenarioSlot m_scenarioStack[kScenarioLimit];

  std::unique_ptr<CScriptVars> m_vars;
  std::unique_ptr<CFlagBits> m_flags;
  std::unique_ptr<CGrowableBitArray> m_readBits;
  std::unique_ptr<CFlagBits> m_messageFlags;
  std::unique_ptr<CReadFlagSets> m_readSets;
};
