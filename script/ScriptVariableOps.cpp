// Variable opcodes: flags and patterns, variables and expressions, comparisons, options, status
// queries, read marks and message flags, the script timer.
#include <algorithm>

#include "platform/ShiftJis.h"
#include "script/ScriptEngine.h"

namespace {

// Op 165 takes its count from the file; more message flags than this are not allocated.
constexpr uint32_t kMaxMessageFlags = 1u << 24;

// Keeps the low 32 bits, so script arithmetic wraps around: 2147483647 + 1 gives -2147483648.
// Callers do the sum in 64 bits first, since overflow of a signed int is undefined in C++.
int32_t Wrap(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

// A zero divisor gives 0 instead of a trap. Other quotients are cut toward zero: -7 / 2 is -3.
int32_t Divide(int32_t a, int32_t b) {
  if (b == 0) return 0;
  if (b == -1) return Wrap(-int64_t(a));  // INT_MIN / −1 wraps to INT_MIN
  return a / b;
}

int32_t Remainder(int32_t a, int32_t b) {
  // Any number divided by -1 leaves 0, and answering here avoids INT_MIN % -1, which is undefined.
  // Otherwise the sign follows the dividend: -7 % 3 is -1.
  if (b == 0 || b == -1) return 0;
  return a % b;
}

}  // namespace

uint32_t CScriptEngine::CmdAllocFlags(int) {
  uint16_t n = ReadU16();
  // The operand is the highest flag index, hence the extra one: n = 65535 asks for 65536 flags,
  // added in 32 bits so that it doesn't wrap to 0. If the allocation fails the script stops with a
  // message.
  if (!m_flags->Resize(int32_t(n) + 1))
    return StopWithMessage(SjisText("フラグの確保に失敗しました"));
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdSetFlag(int) {
  uint16_t flag = ReadU16();
  m_flags->SetBit(flag, ReadU8());
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdSetFlagRange(int) {
  uint16_t first = ReadU16();
  uint16_t last = ReadU16();
  m_flags->SetRange(first, last, ReadU8());
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdJumpIfFlag(int selector) {
  uint16_t flag = ReadU16();
  uint16_t label = ReadU16();
  bool set = m_flags->GetBit(flag);
  // Selector 0 jumps when the flag is set, any other selector when it is clear.
  if (set == (selector == 0)) return JumpToLabelChecked(label);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdCopyFlags(int) {
  uint16_t source = ReadU16();
  uint16_t destination = ReadU16();
  m_flags->CopyRange(source, destination, ReadU16());
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdDefinePattern(int) {
  uint8_t k = ReadU8();
  // The pattern is the rest of the instruction, passed as raw bytes with their count.
  m_flags->DefinePattern(k, m_scenarioBuffer.data() + m_pc, GetRemaining());
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdJumpIfPattern(int selector) {
  uint8_t k = ReadU8();
  // The mode byte exists just in the form with a non-zero selector and lies before the label, so
  // it must be consumed first. The short form tests with mode 0.
  uint8_t mode = selector ? ReadU8() : 0;
  uint16_t label = ReadU16();
  if (m_flags->TestPattern(k, mode)) return JumpToLabelChecked(label);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdSetOption(int) {
  // Both operands are cut to a byte, so 256 counts as 0 before the range test below.
  uint8_t o = uint8_t(ReadValue());
  uint8_t v = uint8_t(ReadValue());
  // The instruction is ended before the option takes effect, which is why each path from here
  // returns 1 and not SkipInstruction(). Both operands have to be read by now.
  EndInstruction();

  int maximum = 255;
  if (o == 0 || o == 1 || o == 8) maximum = 2;
  else if ((o >= 2 && o <= 7) || (o >= 9 && o <= 13) || o == 15 || o == 16 || o == 18 || o == 19)
    maximum = 1;
  else if (o == 14) maximum = 3;
  // A value above the option's maximum is dropped whole: option 0 with value 3 changes nothing.
  if (v > maximum) return 1;

  CScriptHost& h = *m_host;
  // Switches are numbered from 1 in this function and from 0 in OptionSwitch.
  auto sw = [&](int n) { return h.GetSetting(OptionSwitch(n - 1)); };
  auto setSw = [&](int n, int32_t value) { h.SetSetting(OptionSwitch(n - 1), value); };
  // sound and voices are taken once, before the switch; a later setVoices doesn't change them.
  bool sound = h.GetSetting(ScriptSetting::HasSound) != 0;
  bool voices = h.GetSetting(ScriptSetting::VoiceEnabled) != 0;
  auto setVoices = [&](bool on) { h.SetSetting(ScriptSetting::VoiceEnabled, on ? 1 : 0); };

  switch (o) {
    case 0:
      if (v == 0) {
        setSw(1, 1), setSw(2, 1), setSw(3, 1);
      } else if (v == 1) {
        setSw(1, 1), setSw(2, 1), setSw(3, 0);
        if (sound && voices) {
          // With sound and voices on, language 0 or below clears switch 7, languages 1-3 turn
          // voices off and set it, and higher ones leave both alone.
          int32_t language = h.GetSetting(ScriptSetting::Language);
          if (language <= 0) {
            setSw(7, 0);
          } else if (language <= 3) {
            setVoices(false);
            setSw(7, 1);
          }
        } else {
          setVoices(false);
          setSw(7, 1);
        }
      } else {
        setSw(1, 0), setSw(2, 0), setSw(3, 0);
      }
      // Options 1 and 3 consult this mode later, so it is stored for all three values.
      h.SetSetting(ScriptSetting::VoiceMode, v);
      break;
    case 1:
      // Voice mode 2 locks this option: the request is ignored.
      if (h.GetSetting(ScriptSetting::VoiceMode) == 2) break;
      if (v == 0 && sound) {
        setSw(7, 0);
      } else {
        // Reached for values 1 and 2, and for 0 without sound. After option 0 with value 0,
        // switches 1 and 2 are on; with sound, value 2 then sets switch 7 and turns voices on, the
        // pair CmdJumpIfOption expects for value 2. Value 1 turns voices off and stops here.
        setSw(7, sw(1) != 0 || sw(3) != 0 ? 1 : 0);
        if (v == 1) {
          setVoices(false);
          break;
        }
      }
      setVoices(sound && (sw(2) != 0 || sw(3) != 0));
      break;
    case 2:
      setSw(4, v == 0);
      break;
    case 3: {
      // Value 0 means on, as in options 2 to 7 generally. Switch 8 keeps this choice and switch 5
      // is the one option 6 may turn off and on again.
      bool on = sound && v == 0 && !(!voices && h.GetSetting(ScriptSetting::VoiceMode) == 2);
      setSw(8, on), setSw(5, on);
      break;
    }
    case 4:
      // The same pairing as option 3: switch 9 keeps the choice, and option 7 works on switch 6.
      setSw(9, sound && v == 0), setSw(6, sound && v == 0);
      break;
    case 5:
      setSw(10, sound && v == 0);
      break;
    case 6:
      // Turning on copies switch 8, so this can't enable what option 3 has disabled: after option
      // 3 with value 1, value 0 here still gives 0.
      setSw(5, voices && v == 0 ? sw(8) != 0 : 0);
      break;
    case 7:
      setSw(6, h.GetSetting(ScriptSetting::EffectsEnabled) && v == 0 ? sw(9) != 0 : 0);
      break;
    case 8:
      // Values 0 and 2 both start skipping; 0 also stops the voice channel.
      if (v == 0) {
        SetSkipping(1);
        h.GetSound().StopChannel(kVoiceChannel, false);
      } else if (v == 1) {
        SetSkipping(0);
      } else {
        SetSkipping(1);
      }
      break;
    case 9:
      setSw(11, v == 0);
      break;
    case 10:
      setSw(12, v != 0);
      break;
    case 12:
      m_autoMode = v;
      break;
    case 13:
      // Value 0 asks for state 2 and value 1 for state 1, the same mapping CmdJumpIfOption uses
      // when it reads the visibility back.
      h.GetText().SlideMsgWnd(v == 0 ? 2 : 1);
      break;
    case 14:
      SetModeBits(v);
      break;
    case 15:
      h.SetSetting(ScriptSetting::BacklogAllowed, v != 0);
      break;
    case 18:
      h.SetSetting(ScriptSetting::MenuLoadSaveAllowed, v != 0);
      break;
    case 19:
      h.SetSetting(ScriptSetting::BacklogRecording, v != 0);
      break;
    case 20:
      m_saveInClickWait = v != 0;
      break;
    case 21:
      h.SetSetting(ScriptSetting::RightClickHidesText, v != 0);
      break;
    case 22:
      h.SetSetting(ScriptSetting::CaptureSaveText, v != 0);
      break;
    case 23:
      h.SetSetting(ScriptSetting::FrameVariant, v);
      break;
    // Options without a case, such as 11, 16, 17 and those from 24 up, are accepted and change
    // nothing.
    default:
      break;
  }
  return 1;
}

uint32_t CScriptEngine::CmdJumpIfOption(int) {
  uint8_t o = ReadU8();
  uint8_t v = ReadU8();
  uint16_t label = ReadU16();
  CScriptHost& h = *m_host;
  auto sw = [&](int n) { return h.GetSetting(OptionSwitch(n - 1)); };
  auto get = [&](ScriptSetting s) { return h.GetSetting(s); };
  bool voices = get(ScriptSetting::VoiceEnabled) != 0;
  bool jump = false;
  switch (o) {
    case 0:
      jump = get(ScriptSetting::VoiceMode) == v;
      break;
    case 1:
      // The three values stand for three of the four combinations of switch 7 and voices. With the
      // switch clear and voices off, none of them jumps.
      if (v == 0) jump = sw(7) == 0 && voices;
      else if (v == 1) jump = sw(7) != 0 && !voices;
      else if (v == 2) jump = sw(7) != 0 && voices;
      break;
    case 2: case 3: case 4: case 5: case 6: case 7: {
      // Indexed by option minus 2, and matching the switches CmdSetOption writes: option 6 reads
      // entry 4, which is switch 5. Value 0 asks for a switch of 1, any other value for 0.
      static const int kSwitchOf[6] = {4, 8, 9, 10, 5, 6};
      jump = sw(kSwitchOf[o - 2]) == (v == 0 ? 1 : 0);
      break;
    }
    case 8:
      jump = IsSkipping(false) == (v == 0);
      break;
    case 9:
      jump = (get(ScriptSetting::HasSound) != 0) == (v == 0);
      break;
    case 10:
      jump = v != 0;
      break;
    case 11:
      jump = (get(ScriptSetting::FullScreen) != 0) == (v != 0);
      break;
    case 12:
      jump = (m_autoMode != 0) == (v == 0);
      break;
    case 13:
      jump = get(ScriptSetting::MsgWndVisibility) == (v != 0 ? 1 : 2);
      break;
    case 14:
      jump = GetModeBits() == v;
      break;
    case 15:
      jump = (get(ScriptSetting::BacklogAllowed) != 0) == (v != 0);
      break;
    case 17:
      jump = (get(ScriptSetting::VoiceArchiveExists) != 0) == (v != 0);
      break;
    case 20:
      jump = (get(ScriptSetting::OptionVar19) != 0) == (v != 0);
      break;
    default:
      break;
  }
  if (jump) return JumpToLabelChecked(label);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdAllocVars(int) {
  uint16_t n = ReadU16();
  // As with the flags, the operand is the highest index. Resize keeps the values that still fit,
  // so growing the array in mid-script loses none.
  if (!m_vars->Resize(int32_t(n) + 1)) return StopWithMessage(SjisText("変数の確保に失敗しました。"));
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdSetVar(int) {
  // The index is read in its own statement because the value follows it in the stream.
  uint16_t variable = ReadU16();
  m_vars->Set(variable, ReadValue());
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdIncVar(int) {
  m_vars->Increment(ReadU16());
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdDecVar(int) {
  m_vars->Decrement(ReadU16());
  return SkipInstruction();
}

// Sums a list of code and value pairs: 0 adds, 1 subtracts, 2 multiplies, 3 divides, 4 takes the
// remainder, with 2-4 binding tighter. For 2 + 3 * 4 the pairs are (0,2), (0,3), (2,4): sum
// becomes 2, product becomes 3 because a 2 comes next, then sum becomes 2 + 12 = 14. An empty list
// stores 0.
uint32_t CScriptEngine::CmdEvaluate(int) {
  uint16_t destination = ReadU16();
  // A code position holding 5 or more, or lying past the instruction, ends the list.
  auto peekCode = [&]() -> int {
    return m_pc < m_instructionEnd ? m_scenarioBuffer[m_pc] : 255;
  };
  int32_t sum = 0, product = 0;
  while (peekCode() < 5) {
    int code = ReadU8();
    int32_t x = ReadValue();
    // Looking ahead without consuming tells whether this value belongs to a running product or
    // completes a term.
    int next = peekCode();
    if (next >= 2 && next <= 4) {
      switch (code) {
        case 0: product = x; break;
        // The minus sign travels inside the product: 10 - 3 * 4 holds -3, then adds -12 to give
        // -2.
        case 1: product = Wrap(-int64_t(x)); break;
        case 2: product = Wrap(int64_t(product) * x); break;
        case 3: product = Divide(product, x); break;
        default: product = Remainder(product, x); break;
      }
    } else {
      switch (code) {
        case 0: sum = Wrap(int64_t(sum) + x); break;
        case 1: sum = Wrap(int64_t(sum) - x); break;
        case 2: sum = Wrap(int64_t(sum) + Wrap(int64_t(product) * x)); product = 0; break;
        case 3: sum = Wrap(int64_t(sum) + Divide(product, x)); product = 0; break;
        default: sum = Wrap(int64_t(sum) + Remainder(product, x)); product = 0; break;
      }
    }
  }
  // The destination is written after the last operand is read, so the expression may use its old
  // value.
  m_vars->Set(destination, Wrap(int64_t(sum) + product));
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdFillVars(int) {
  uint16_t first = ReadU16();
  uint16_t last = ReadU16();
  // The raw word is kept rather than resolved by ReadValue, because a random operand has to be
  // drawn anew for each variable.
  ScriptValueWord word{ReadU32()};
  if (first > last) return SkipInstruction();
  if (!word.IsRandom()) {
    // Resolved once before the fill starts, so an operand naming a variable inside the range uses
    // its old value throughout.
    m_vars->Fill(first, int64_t(last) - first + 1, word.Resolve(*m_vars, m_random));
  } else {
    // Stopping at the array's end spares random draws for indices that Set would ignore. An
    // operand that names a variable is read again on every pass, so it sees values this loop has
    // already written.
    int32_t end = std::min<int32_t>(last, m_vars->GetCount() - 1);
    for (int32_t i = first; i <= end; ++i) m_vars->Set(i, word.Resolve(*m_vars, m_random));
  }
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdMoveVars(int) {
  uint16_t source = ReadU16();
  uint16_t destination = ReadU16();
  m_vars->Move(source, destination, ReadU16());
  return SkipInstruction();
}

// Runs a chain of comparisons joined by "and"; the first that fails ends it with no effect. After
// one that holds, action 0 jumps, 1 sets a variable, 255 stops, and any other action leads to the
// next comparison. With a, b, action 2, then c, d, action 0, the jump needs both to hold.
uint32_t CScriptEngine::CmdCompare(int) {
  // Every comparison must lie wholly inside the instruction; a chain cut off ends it.
  while (GetRemaining() >= 9) {
    int32_t a = ReadValue();
    uint8_t k = ReadU8();
    int32_t b = ReadValue();
    bool holds = false;
    switch (k) {
      case 0: holds = a == b; break;
      case 1: holds = a < b; break;
      case 2: holds = a <= b; break;
      case 3: holds = a > b; break;
      case 4: holds = a >= b; break;
      case 5: holds = a != b; break;
      // An unknown comparison code counts as false and so ends the chain.
      default: break;
    }
    if (!holds || GetRemaining() == 0) break;
    uint8_t action = ReadU8();
    if (action == 0) {
      if (GetRemaining() < 2) break;
      return JumpToLabelChecked(ReadU16());
    }
    if (action == 1) {
      // Two bytes of index and four of value; a shorter tail leaves the variable untouched.
      if (GetRemaining() < 6) break;
      uint16_t variable = ReadU16();
      m_vars->Set(variable, ReadValue());
      break;
    }
    if (action == 255) break;
  }
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdQueryStatus(int) {
  uint16_t variable = ReadU16();
  uint8_t query = ReadU8();
  CScriptHost& h = *m_host;
  int32_t value;
  switch (query) {
    case 0: value = m_now >= m_autoDue; break;
    // The variable is input and output here: it holds the channel number before the call and the
    // answer after it, so a script must set it again before each query.
    case 4: value = GetChannelState(m_vars->Get(variable)) == 2; break;
    case 5: value = m_voiceState == 0; break;
    case 8: value = h.GetSetting(ScriptSetting::BoxClicked) != 0; break;
    case 9: value = h.GetSetting(ScriptSetting::FrameMovieRunning) != 0; break;
    case 10:
      // Ctrl counts 1 and Shift 2, so both together give 3.
      value = (h.GetSetting(ScriptSetting::CtrlDown) ? 1 : 0) +
              (h.GetSetting(ScriptSetting::ShiftDown) ? 2 : 0);
      break;
    case 11: value = h.GetSetting(ScriptSetting::EffectSpeed); break;
    case 12: value = h.GetSetting(ScriptSetting::OptionVar43) != 0; break;
    case 16: value = h.GetSetting(ScriptSetting::BoxActive) == 1; break;
    case 20: value = h.GetSetting(ScriptSetting::MsgWndCharUnits); break;
    // An unknown query returns before the store, so the variable keeps its value.
    default: return SkipInstruction();
  }
  m_vars->Set(variable, value);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdSetStatus(int) {
  uint16_t variable = ReadU16();
  // Status 20 is the one that can be written, from the variable's current value; other numbers
  // have no effect.
  if (ReadU8() == 20) m_host->SetSetting(ScriptSetting::MsgWndCharUnits, m_vars->Get(variable));
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdBeginReadCheck(int) {
  // While a check is pending, a second one is ignored, so m_pendingReadIndex keeps the first
  // number until CmdMarkRead has used it.
  if (m_readBits && !m_readCheckPending) {
    uint32_t n = ReadU32();
    // Tested now but set in CmdMarkRead, so a passage seen for the first time counts as unread
    // until its end.
    bool read = m_readBits->Test(n);
    m_readCheckPending = 1;
    m_pendingReadIndex = n;
    SetReadTextSkip(read);
    if (read) SetSkipping(0);
  }
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdMarkRead(int) {
  if (m_readBits && m_readCheckPending) {
    m_readCheckPending = 0;
    m_readBits->Set(m_pendingReadIndex, true);
  }
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdLoadMessageFlags(int) {
  // The clamp leaves room for the extra flag below, so at most 2^24 are requested and the
  // conversion to int32_t can't turn negative.
  uint32_t count = std::min(ReadU32(), kMaxMessageFlags - 1);
  if (!m_messageFlags->Resize(int32_t(count) + 1))
    return StopWithMessage(SjisText("メッセージフラグの確保に失敗しました。"));
  // The array has its new size before the load, and the loaded mark follows it; when Resize fails,
  // neither step runs.
  LoadMessageFlags();
  m_messageFlagsLoaded = 1;
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdTestMessageRead(int) {
  uint16_t variable = ReadU16();
  int32_t m = ReadValue();
  // Bit 0 is replaced by the message's read flag and bit 1 is carried over: mode 3 with an unread
  // message gives 2, mode 0 with a read one gives 1. The variable receives both bits, so test bit
  // 0 rather than non-zero.
  uint8_t bits = uint8_t((m_messageFlags->GetBit(m) ? 1 : 0) | (GetModeBits() & 2));
  SetModeBits(bits);
  m_vars->Set(variable, bits);
  return SkipInstruction();
}

uint32_t CScriptEngine::CmdGetElapsed(int) {
  uint16_t variable = ReadU16();
  // Time since the base plus the offset: game time 5000, base 2000 and offset 300 give 3300.
  m_vars->Set(variable, int32_t(m_timeOffset - m_timeBase + m_host->GetGameTime()));
  return SkipInstruction();
}
