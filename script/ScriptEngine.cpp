// Script engine core: construction, scenario loading, the step loop, waits and operand decoding.
#include "script/ScriptEngine.h"

#include <cstdio>
#include <ctime>

#include "files/FileSource.h"
#include "platform/ShiftJis.h"
#include "res/Resources.h"
#include "script/ScenarioCheck.h"
#include "script/ScriptBlockFile.h"
#include "script/ScriptOpTable.h"

namespace {

// One of the engine's own message templates (one %s) with a Shift-JIS name.
std::string FormatMessage(const char* utf8Template, const std::string& name) {
  // The template is converted to Shift-JIS before the name goes in, so both parts share one
  // encoding.
  return FillShiftJisTemplate(SjisText(utf8Template), name);
}

}  // namespace

CScriptEngine::CScriptEngine(CScriptHost* host)
    : m_host(host), m_random(uint32_t(std::time(nullptr))) {
  if (!m_host) {
    m_ownedHost = std::make_unique<CNoScriptHost>();
    m_host = m_ownedHost.get();
  }
  // This makes HasScenarioBuffer true before any scenario is loaded, while m_bodySize stays 0 so
  // that no byte of it can run as code.
  m_scenarioBuffer.assign(kInitialBufferSize, 0);
  m_vars = std::make_unique<CScriptVars>();
  m_flags = std::make_unique<CFlagBits>();
  m_readBits = std::make_unique<CGrowableBitArray>();
  m_messageFlags = std::make_unique<CFlagBits>();
  m_readSets = std::make_unique<CReadFlagSets>();
  std::string archiveName;
  if (!m_host->PrepareScenarioArchive(archiveName)) {
    m_stopRequested = 1;
    m_host->ShowMessage(FormatMessage(LoadResourceString(kIdsArchiveUnusable), archiveName).c_str(), 0);
    // A stopped engine keeps nothing: the main window sees no buffer and does not start.
    std::vector<uint8_t>().swap(m_scenarioBuffer);
  }
}

// The delegated constructor only borrows the pointer, and ownership moves afterwards. For a null
// host it has already put a CNoScriptHost into m_ownedHost; without the test the move would
// destroy that one and leave m_host dangling.
CScriptEngine::CScriptEngine(std::unique_ptr<CScriptHost> host) : CScriptEngine(host.get()) {
  if (host) m_ownedHost = std::move(host);
}

CScriptEngine::~CScriptEngine() = default;

// A number outside 0 to 40 reads as 0, so the -1 of "no awaited channel" can be passed in.
uint8_t CScriptEngine::GetChannelState(int channel) const {
  return channel >= 0 && channel < kChannelCount ? m_channelState[channel] : 0;
}

void CScriptEngine::SetChannelState(int channel, uint8_t state) {
  if (channel >= 0 && channel < kChannelCount) m_channelState[channel] = state;
}

bool CScriptEngine::IsSkipping(bool plain) const {
  return plain ? m_skipAll != 0 : (m_skipAll != 0 || m_ctrlSkip != 0);
}

// Switching on with 1 drops read-text skip, and SetModeBits drops skip-all when bit 2 comes in.
// Switching off leaves the mode bits as they are.
void CScriptEngine::SetSkipping(uint8_t on) {
  m_skipAll = on;
  if (on == 1) m_modeBits &= uint8_t(~2u);
}

void CScriptEngine::SetReadTextSkip(uint8_t on) {
  m_modeBits = uint8_t((m_modeBits & ~2u) | (on ? 2u : 0u));
}

// The Shift bit is mixed in on reading and not stored, so releasing Shift needs no restoring here.
uint8_t CScriptEngine::GetModeBits() const {
  return uint8_t(m_modeBits | (m_shiftSkip && !m_ctrlSkip ? 2u : 0u));
}

void CScriptEngine::SetModeBits(uint8_t bits) {
  if (bits & 2) m_skipAll = 0;
  m_modeBits = bits;
}

uint8_t CScriptEngine::LoadReadFlags() { return m_host->GetSaves().LoadReadFlags(*m_readSets) ? 1 : 0; }

bool CScriptEngine::LoadMessageFlags() {
  m_host->GetSaves().LoadMessageFlags(*m_messageFlags);
  return true;
}

uint32_t CScriptEngine::FailLoad(const std::string& name) {
  m_stopRequested = 1;
  m_host->ShowMessage(FormatMessage("%s の読み込みに失敗しました。", name).c_str(), 0);
  return 0;
}

uint32_t CScriptEngine::LoadScenario(const std::string& requested) {
  std::string name = requested;
  AppendDefaultExtension(name, ".qsx");

  std::vector<uint8_t> file;
  if (!m_host->ReadScenarioFile(name, file)) return FailLoad(name);
  // The upper bound keeps the size plus the four slack bytes within 32 bits.
  if (file.size() < 10 || file.size() > 0x7FFFFFF0u) return FailLoad(name);
  uint32_t size = uint32_t(file.size());

  // From here on the previous scenario is gone, so a later failure leaves an empty body and a
  // stopped engine.
  std::vector<uint8_t>().swap(m_scenarioBuffer);
  m_bodySize = 0;
  // Tells Step that m_pc belongs to the new scenario; otherwise it would overwrite it with the end
  // of the instruction that asked for the load.
  m_pcWasSet = 1;
  file.resize(size_t(size) + 4, 0);

  // Must look at the bytes as they are in the file, before the loops below decode them in place.
  bool isSigned = g_scenarioCheck.IsSigned(file.data(), size);
  if (!CheckScenarioFile(name.c_str(), file.data(), size)) {
    m_host->ShowMessage(SjisText("このシナリオは実行できません。"), kScriptMessageStopIcon);
    m_stopRequested = 1;
    return 0;
  }

  // The body offset also bounds the label table; a header that does not fit is unreadable.
  uint32_t h = ReadLe32(file.data());
  if (size < 12 || h < 12 || h > size || (h - 12) % 4 != 0) return FailLoad(name);

  // The type word has its high byte first, unlike the little-endian numbers around it: bytes 97 D1
  // give kTypeInverted.
  uint16_t type = uint16_t(file[4] << 8 | file[5]);
  uint8_t key = file[6];
  // The 12 header bytes are not encoded; the label table and the body behind them are.
  uint8_t* p = file.data() + 12;
  uint8_t* end = file.data() + size + 4;
  switch (type) {
    case kTypeInverted:
      for (; p < end; ++p) *p = uint8_t(~*p);
      break;
    case kTypeRotated:
      // Rotates each byte right by two bits: 0x05 becomes 0x41.
      for (; p < end; ++p) *p = uint8_t((*p >> 2) | (*p << 6));
      break;
    case kTypeKeyed:
      for (; p < end; ++p) *p ^= key;
      break;
    case kTypeDebug:
      m_host->ShowMessage(SjisText("デバッグモードのシナリオは実行できません。"),
                          kScriptMessageStopIcon);
      return FailLoad(name);
    default:
      return FailLoad(name);
  }

  // A body offset of 20 gives (20 - 12) / 4 = 2 labels. The table can be read only after decoding.
  m_labels.resize((h - 12) / 4);
  for (size_t i = 0; i < m_labels.size(); ++i) m_labels[i] = ReadLe32(file.data() + 12 + 4 * i);

  uint32_t messageCount = ReadLe32(file.data() + 8);
  // Labels and m_pc count from the body's start, so everything in front is removed, after the
  // labels and the message count have been taken from it.
  file.erase(file.begin(), file.begin() + h);  // the body, with the 4 slack bytes behind it
  m_scenarioBuffer.swap(file);
  m_bodySize = size - h;
  // The signature trailer stays in the buffer but is not part of the code.
  if (isSigned) m_bodySize = m_bodySize > kScenarioSignatureSize ? m_bodySize - kScenarioSignatureSize : 0;

  m_pc = 0;
  m_scenarioName = name;
  m_host->GetText().StopMessageText();
  if (m_readSets) m_readSets->Select(name, messageCount);
  return 1;
}

uint32_t CScriptEngine::StopWithMessage(const char* text) {
  m_stopRequested = 1;
  m_host->ShowMessage(text, 0);
  EndInstruction();
  return 1;
}

uint32_t CScriptEngine::FailStep(const char* what) {
  return StopWithMessage(FormatMessage(what, m_scenarioName).c_str());
}

// Success returns 0 so that Step leaves m_pc at the label; a nonzero result would move it to the
// instruction's end. An offset equal to m_bodySize is accepted here and stops the engine at the
// next Step.
uint32_t CScriptEngine::JumpToLabelChecked(uint32_t index) {
  if (index >= m_labels.size() || m_labels[index] > m_bodySize)
    return FailStep("%s のラベル番号が範囲外です。");
  m_pc = m_labels[index];
  EndInstruction();
  return 0;
}

// Unlike JumpToLabelChecked, this ignores a bad index and does not end the running instruction.
void CScriptEngine::JumpToLabel(int32_t index) {
  if (index >= 0 && size_t(index) < m_labels.size() && m_labels[size_t(index)] <= m_bodySize)
    m_pc = m_labels[size_t(index)];
}

void CScriptEngine::ResetCallStacks() {
  m_gosubDepth = 0;
  m_scenarioDepth = 0;
}

// Saves the caller by name, as its body is dropped when the callee loads. With all 17 entries in
// use the engine stops and nothing is pushed.
bool CScriptEngine::PushScenario(uint32_t returnOffset) {
  if (m_scenarioDepth >= kScenarioLimit) {
    StopWithMessage(SjisText("スタックオーバーフロー"));
    return false;
  }
  m_scenarioStack[m_scenarioDepth].name = m_scenarioName;
  m_scenarioStack[m_scenarioDepth].returnOffset = returnOffset;
  ++m_scenarioDepth;
  return true;
}

// Step calls this between instructions, so m_pc already points at the one to return to.
void CScriptEngine::PerformPendingCall(const std::string& name) {
  if (PushScenario(m_pc)) LoadScenario(name);
}

// There is room for one request: a second one before the next free Step replaces the first.
void CScriptEngine::RequestPendingCall(const std::string& name) {
  m_pendingCallName = name;
  m_pendingCall = 1;
}

uint32_t CScriptEngine::Restart(const std::string& name) {
  if (m_voiceState != 0) {
    m_host->GetSound().StopChannel(kVoiceChannel, true);
    m_voiceState = 0;
    m_channelState[kVoiceChannel] = 0;
  }
  // The awaited channel is cleared along with its sound, so that no wait of the old scenario
  // carries over into the new one.
  if (m_awaitedChannel >= 0) {
    m_host->GetSound().StopChannel(m_awaitedChannel, false);
    SetChannelState(m_awaitedChannel, 0);
    m_awaitedChannel = -1;
  }
  m_host->GetSystem().ClearCursorOverride();
  ResetCallStacks();
  uint32_t r = LoadScenario(name);
  EndInstruction();
  return r;
}

uint32_t CScriptEngine::OnIdleWait(uint32_t now) {
  m_now = now;
  if (m_host->GetSystem().IsAnyScreenOpen()) return 0;
  switch (m_state) {
    case kStateTimedWait:
      // The signed difference survives the clock's wrap: with a due time of 5 and now at
      // 0xFFFFFFFE it is -7, so the wait goes on.
      if (int32_t(now - m_waitUntil) < 0) return 0;
      EndInstruction();
      return 1;
    case -13:
      return PollPlainClickWait();
    case -12:
    case -11:
      return PollAutoWait(now);
    case -10:
      return PollClickWait();
    case kStateProgramRunning:
      return PollProgramWait();
    case kStateStart:
      // The stored read marks are loaded before the scenario because LoadScenario selects that
      // scenario's set among them.
      m_host->GetSaves().ReadStoredCounts(m_storedFlagCount, m_storedVariableCount);
      LoadReadFlags();
      LoadScenario(m_host->GetStartScenario());
      m_state = kStateReady;
      m_host->GetSystem().NotifyScreensGameLoaded();
      return 1;
    case kStateReady:
      return 1;
    default:
      return 0;
  }
}

uint32_t CScriptEngine::Step() {
  if (m_stopRequested) return 0;
  if (m_state != kStateReady) return 1;
  if (m_host->GetSystem().IsAnyScreenOpen()) return 1;
  if (!m_runEnabled) return 1;
  if (m_pendingCall) {
    // Cleared before the call so that the request is carried out once.
    m_pendingCall = 0;
    PerformPendingCall(m_pendingCallName);
    return 1;
  }

  // Every instruction must lie wholly inside the body, its length covering its own header.
  const uint8_t* body = m_scenarioBuffer.data();
  // Comparing m_pc first keeps the subtraction from wrapping below zero.
  if (m_pc >= m_bodySize || m_bodySize - m_pc < 2) return FailStep("%s の実行位置が範囲外です。");
  uint32_t start = m_pc;
  uint8_t opcode = body[start];
  uint32_t length = body[start + 1];
  uint32_t header = 2;
  // Lengths from 128 up take a second byte: 0x81 0x05 means 1 * 256 + 5 = 261, with a header of 3
  // bytes. The largest is 32767.
  if (length >= 128) {
    if (m_bodySize - start < 3) return FailStep("%s の命令が壊れています。");
    length = (length - 128) * 256 + body[start + 2];
    header = 3;
  }
  if (length < header || length > m_bodySize - start) return FailStep("%s の命令が壊れています。");

  m_instructionStart = start;
  m_instructionEnd = start + length;
  // The opcode itself marks the instruction as running. It is never negative, so it cannot be
  // mistaken for the ready state or the negative wait states.
  m_state = opcode;
  m_pc = start + header;
  m_pcWasSet = 0;

  const ScriptOpEntry& entry = CScriptOpTable::GetTable().Get(opcode);
  uint32_t result;
  if (entry.handler) {
    result = (this->*entry.handler)(entry.arg);
  } else {
    EndInstruction();
    result = 1;
  }
  // A nonzero result moves on past the instruction even if it is still waiting, so execution
  // resumes behind it. Zero, or m_pcWasSet, means that the handler placed m_pc itself.
  if (result != 0 && !m_pcWasSet) m_pc = m_instructionEnd;
  return 1;
}

uint8_t CScriptEngine::ReadU8() {
  return m_pc < m_instructionEnd ? m_scenarioBuffer[m_pc++] : 0;
}

uint16_t CScriptEngine::ReadU16() {
  // The low byte is read in its own statement, since the operands of | have no fixed order: bytes
  // 34 12 give 0x1234.
  uint16_t lo = ReadU8();
  return uint16_t(lo | ReadU8() << 8);
}

uint32_t CScriptEngine::ReadU32() {
  uint32_t lo = ReadU16();
  return lo | uint32_t(ReadU16()) << 16;
}

int32_t CScriptEngine::ReadValue() { return ScriptValueWord{ReadU32()}.Resolve(*m_vars, m_random); }

std::string CScriptEngine::ReadBoundedString(uint32_t maximum, bool stopAtCr,
                                             bool terminatorAfterMaximum) {
  std::string out;
  while (out.size() < maximum && m_pc < m_instructionEnd) {
    uint8_t c = m_scenarioBuffer[m_pc];
    if (c == 0 || (stopAtCr && c == 13)) break;
    out.push_back(char(c));
    ++m_pc;
  }
  // A five-letter name in ReadName consumes six bytes with its NUL; one of 13 letters consumes 13
  // and leaves the next byte alone. ReadText also takes a terminator that follows a full-length
  // text.
  if (m_pc < m_instructionEnd && (out.size() < maximum || terminatorAfterMaximum)) {
    uint8_t c = m_scenarioBuffer[m_pc];
    if (c == 0 || (stopAtCr && c == 13)) ++m_pc;
  }
  return out;
}

// Counts the bytes up to NUL, CR or the instruction's end, without the terminator and without
// moving m_pc.
uint32_t CScriptEngine::MeasureText() const {
  uint32_t n = 0;
  for (uint32_t at = m_pc; at < m_instructionEnd; ++at, ++n) {
    uint8_t c = m_scenarioBuffer[at];
    if (c == 0 || c == 13) break;
  }
  return n;
}
