// The interpreter: instruction format, dispatch, operand decoding, waits, jumps, both call stacks,
// restart and pending calls.
#include <gtest/gtest.h>

#include <set>

#include "script/ScriptOpTable.h"
#include "tests/support/ScriptTestRig.h"

namespace {

TEST(Interpreter, StartScenarioLoadsOnTheFirstPassAndRunsOneInstructionPerPass) {
  CScriptTestRig rig;
  rig.AddScenario("START", "set u16:1 v:1\nset u16:2 v:2\nhalt\n");
  EXPECT_EQ(rig.m_engine->GetState(), CScriptEngine::kStateStart);
  // The first pass does two things: it loads START and runs its first instruction. That is why
  // variable 1 is already 1 here while variable 2 still waits for the second pass.
  rig.Pass();
  EXPECT_EQ(rig.m_host.m_log.Calls(), "LoadReadFlags() StopMessageText() NotifyScreensGameLoaded()");
  EXPECT_EQ(rig.m_engine->GetVars()->Get(1), 1);
  EXPECT_EQ(rig.m_engine->GetVars()->Get(2), 0);
  rig.Pass();
  EXPECT_EQ(rig.m_engine->GetVars()->Get(2), 2);
  rig.Pass();
  EXPECT_EQ(rig.m_engine->GetState(), 255);
  // Halt never ends by itself.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(rig.Pass(), 1u);
  EXPECT_EQ(rig.m_engine->GetState(), 255);
}

TEST(Interpreter, LengthHeadersOfOneAndTwoBytes) {
  // 127 bytes: header 2 + 125 operand bytes; 200 bytes: header 3 + 197.
  std::string ops125, ops197;
  // Op 11 is one of the unassigned opcodes, so its operand bytes have no effect and the
  // instruction serves as filler of an exact length.
  for (int i = 0; i < 125; ++i) ops125 += " u8:0";
  for (int i = 0; i < 197; ++i) ops197 += " u8:0";
  QsxImage image;
  std::string error;
  ASSERT_TRUE(AssembleQsx("11" + ops125 + "\n11" + ops197 + "\nset u16:3 v:9\nhalt\n", image, error));
  // The length counts the opcode and the header as well as the operands. The set adds 8 bytes
  // (opcode, one length byte, a 2-byte index, a 4-byte value) and the halt 2.
  ASSERT_EQ(image.body.size(), 127u + 200u + 8u + 2u);
  // 127 is the longest instruction that the one-byte length can express, because the high bit of
  // that byte marks the longer form.
  EXPECT_EQ(image.body[1], 0x7F);
  // At 200 bytes the length no longer fits in seven bits, so 0x80 comes first and 0xC8, which is
  // 200, follows it.
  EXPECT_EQ(image.body[127 + 1], 0x80);
  EXPECT_EQ(image.body[127 + 2], 0xC8);

  CScriptTestRig rig;
  rig.m_host.AddFile("START.qsx", EncodeQsx(image));
  rig.Pass();
  // The offset moves by the whole encoded length: 127 after the first filler, then 127 + 200 = 327
  // after the second.
  EXPECT_EQ(rig.m_engine->GetPcOffset(), 127u);
  rig.Pass();
  EXPECT_EQ(rig.m_engine->GetPcOffset(), 327u);
  rig.Pass();
  EXPECT_EQ(rig.m_engine->GetVars()->Get(3), 9);
}

TEST(Interpreter, HeadersAndPaddingOtherCompilersMayWrite) {
  // Bodies as raw bytes: a compiler may use the three-byte header for a short instruction, pad an
  // instruction behind its operands, or end one right after its header. The set of variable 2
  // that follows must run in each case.
  struct Case {
    const char* what;
    const char* bytes;
    // The value variable 1 must hold after the run. It is -1 where the instruction must leave the
    // variable alone.
    int32_t var1;
  } cases[] = {
      {"three-byte header of a 9-byte set", "41 80 09 01 00 07 00 00 00", 7},
      {"set padded to 12 bytes", "41 0C 01 00 05 00 00 00 EE EE 41 06", 5},
      {"three-byte header, padded", "41 80 0B 01 00 06 00 00 00 41 06", 6},
      {"set with no operands sets variable 0", "41 02", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CScriptTestRig rig;
    // Presetting -1 makes a stray write visible: the row without operands must set variable 0 and
    // leave this one as it was.
    rig.m_engine->GetVars()->Set(1, -1);
    rig.Run(std::string(".bytes ") + c.bytes + "\nset u16:2 v:1\nhalt\n");
    EXPECT_FALSE(rig.m_engine->IsStopped()) << rig.Messages();
    EXPECT_EQ(rig.m_engine->GetVars()->Get(1), c.var1);
    EXPECT_EQ(rig.m_engine->GetVars()->Get(2), 1);
  }
  CScriptTestRig empty;
  // The same instruction again, now watching variable 0. Missing operands read as zero for the
  // index and the value alike, so the preset -1 must turn into 0.
  empty.m_engine->GetVars()->Set(0, -1);
  empty.Run(".bytes 41 02\nhalt\n");
  EXPECT_EQ(empty.m_engine->GetVars()->Get(0), 0);
}

TEST(Interpreter, EveryOpcodeIsInTheTableOrSkipsByItsLength) {
  // The opcodes without a meaning have no row; every other one has its row, named after its
  // handler unless it has no effect, and each name finds its own opcode.
  std::set<int> unassigned = {25, 47, 143, 178, 216, 217, 246, 254};
  for (auto [first, last] : {std::pair{11, 15}, {29, 31}, {61, 63}, {77, 79}, {106, 110},
                             {147, 158}, {168, 172}, {181, 187}, {192, 213}, {219, 223},
                             {236, 238}})
    for (int op = first; op <= last; ++op) unassigned.insert(op);
  // Eight single opcodes and 73 from the ranges. A set drops duplicates, so an overlap between the
  // ranges would show here as a smaller count.
  ASSERT_EQ(unassigned.size(), 81u);
  const CScriptOpTable& table = CScriptOpTable::GetTable();
  for (int op = 0; op < 256; ++op) {
    SCOPED_TRACE(op);
    const ScriptOpEntry& e = table.Get(uint8_t(op));
    if (unassigned.count(op)) {
      EXPECT_EQ(e.state, ScriptOpState::Unassigned);
      EXPECT_EQ(e.name, nullptr);
      EXPECT_EQ(e.handler, nullptr);
      continue;
    }
    EXPECT_NE(e.family, ScriptFamily::None);
    // Both comparisons hold in either direction. A row without effect therefore has no name but
    // still has a handler, and a row not built yet has a name but no handler.
    EXPECT_EQ(e.name == nullptr, e.state == ScriptOpState::NoEffect);
    EXPECT_EQ(e.handler == nullptr, e.state == ScriptOpState::NotBuilt);
    if (e.name) {
      EXPECT_EQ(table.Find(e.name), op) << e.name;
    }
  }
  EXPECT_EQ(table.Find("setupvram"), 80);
  // A lookup must match the whole name; a name that lacks its last letter gives -1, not the
  // nearest row.
  EXPECT_EQ(table.Find("SetupVra"), -1);

  // Opcodes that are handled, waiting or not, all come back to a decodable position; the
  // rows not built yet and the gaps skip exactly their length in one pass.
  for (int op : {11, 15, 47, 100, 80, 86, 112, 127, 189, 239, 254, 34, 56, 242}) {
    SCOPED_TRACE(op);
    CScriptTestRig rig;
    // The number stands in for a mnemonic, so unnamed opcodes can be assembled too. Opcode, length
    // byte, four bytes and one byte make the 7 bytes that the offset is checked against.
    rig.AddScenario("START", std::to_string(op) + " u32:0xFFFFFFFF u8:7\nset u16:4 v:4\nhalt\n");
    rig.Pass();
    EXPECT_EQ(rig.m_engine->GetState(), CScriptEngine::kStateReady);
    EXPECT_EQ(rig.m_engine->GetPcOffset(), 7u);
    rig.Pass();
    EXPECT_EQ(rig.m_engine->GetVars()->Get(4), 4);
  }
}

TEST(Interpreter, ValueWords) {
  // The top two bits of a value word choose its kind: 00 a literal, 10 a variable, 01 a random
  // number with a literal range, 11 a random number with its range in a variable. A literal has 30
  // bits and is sign-extended, so 0x3FFFFFFF is -1 and 0x20000000 is the lowest value. A variable
  // index out of range reads as 0, and a range of 0 gives 0.
  CScriptVars vars;
  vars.Set(5, 42);
  vars.Set(6, 10);
  vars.Set(7, INT32_MIN);
  CScriptRandom random(99);
  struct Case {
    uint32_t word;
    int32_t expected;
  } cases[] = {
      {0x3FFFFFFF, -1},  {0x1FFFFFFF, 0x1FFFFFFF}, {0x20000000, -0x20000000},
      {0x80000005, 42},  {0x80000000 | 0x3FFFFFFF, 0}, {0x40000000, 0},
      {0xC0000000 | 3000, 0},  // variable 3000 is 0: no random range
  };
  for (const Case& c : cases) EXPECT_EQ(ScriptValueWord{c.word}.Resolve(vars, random), c.expected) << std::hex << c.word;

  // Two generators with the same seed stay in step only if each Resolve of a random word draws
  // exactly once, so b can predict every result of a.
  CScriptRandom a(7), b(7);
  for (int i = 0; i < 200; ++i) {
    int32_t below = ScriptValueWord{0xC0000006}.Resolve(vars, a);  // random below variable 6
    EXPECT_EQ(below, int32_t(b.Next() % 10));
    EXPECT_GE(below, 0);
    EXPECT_LT(below, 10);
    // -5 is masked to 30 bits to leave room for the kind bits. A negative range gives results from
    // -4 to 0: the draw is taken modulo 5 and then negated.
    int32_t negative = ScriptValueWord{0x40000000 | (uint32_t(-5) & 0x3FFFFFFF)}.Resolve(vars, a);
    EXPECT_EQ(negative, -int32_t(b.Next() % 5));
    // The magnitude of INT32_MIN is 2147483648, which does not fit in int32_t, so the expected
    // value is worked out with an unsigned modulus and a 64-bit negation. The largest remainder,
    // 2147483647, fits again once negated.
    int32_t huge = ScriptValueWord{0xC0000007}.Resolve(vars, a);  // range |INT_MIN|
    EXPECT_EQ(huge, int32_t(-int64_t(b.Next() % 2147483648u)));
    EXPECT_LE(huge, 0);
  }
}

TEST(Interpreter, OperandsNeverReadPastTheInstruction) {
  CScriptTestRig rig;
  // A set whose value is cut off reads 0 for the missing bytes; the next instruction's bytes
  // (a set of 7) are not taken as operands.
  rig.Run("set u16:1 v:3\nset u16:1 u8:9\nset u16:2 v:7\nhalt\n");
  // The first set stored 3, so 9 can only come from the shortened one: its single value byte is
  // the low byte and the three missing bytes count as 0.
  EXPECT_EQ(rig.m_engine->GetVars()->Get(1), 9);
  EXPECT_EQ(rig.m_engine->GetVars()->Get(2), 7);
  EXPECT_FALSE(rig.m_engine->IsStopped());
}

TEST(Interpreter, BadInstructionsStopWithAMessage) {
  struct Case {
    const char* what;
    // In these sources len: overrides the length that is written and hdr3 forces the three-byte
    // header. The smallest valid length is thus 2 with the short header and 3 with the long one,
    // and the rows sit one below each.
    std::string source;
    // The position message also covers an opcode at the very end of the body, where no length byte
    // can follow. The broken-instruction message is for a length that was read but cannot be
    // right.
    std::string message;
  } cases[] = {
      {"runs off the body", "set u16:1 v:1\n", "START.qsx の実行位置が範囲外です。"},
      {"length below its header", "set u16:1 v:1 len:1\nhalt\n", "START.qsx の命令が壊れています。"},
      {"three-byte length below its header", "set u16:1 v:1 hdr3 len:2\nhalt\n", "START.qsx の命令が壊れています。"},
      {"end past the body", "set u16:1 v:1 len:100\nhalt\n", "START.qsx の命令が壊れています。"},
      {"lone opcode byte", ".bytes FF", "START.qsx の実行位置が範囲外です。"},
      {"label out of range", "goto u16:3\nhalt\n", "START.qsx のラベル番号が範囲外です。"},
      {"empty gosub stack", "return\nhalt\n", "サブルーチンの戻り先がありません"},
      {"empty scenario stack", "retscn\nhalt\n", "サブシナリオの戻り先がありません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CScriptTestRig rig;
    rig.Run(c.source);
    EXPECT_TRUE(rig.m_engine->IsStopped());
    EXPECT_EQ(rig.Messages(), c.message);
    // A stopped engine stays stopped: another Step returns 0, whereas a halted one keeps returning
    // 1 from its passes.
    EXPECT_EQ(rig.m_engine->Step(), 0u);
  }
}

TEST(Interpreter, GotoGosubAndReturn) {
  CScriptTestRig rig;
  rig.Run(
      "gosub @sub\n"
      "set u16:2 v:2\n"
      "goto @end\n"
      "set u16:9 v:9\n"
      "sub:\n"
      "set u16:1 v:1\n"
      "return\n"
      "end:\n"
      "halt\n");
  // The gosub reaches the set of variable 1, the return leads to the set of variable 2, and the
  // goto passes over the set of variable 9, which must stay 0.
  EXPECT_EQ(rig.m_engine->GetVars()->Get(1), 1);
  EXPECT_EQ(rig.m_engine->GetVars()->Get(2), 2);
  EXPECT_EQ(rig.m_engine->GetVars()->Get(9), 0);
  EXPECT_EQ(rig.m_engine->GetGosubDepth(), 0);
}

TEST(Interpreter, GosubNestsTo1024AndTheNextOneOverflows) {
  // Each pass through `deeper` nests once more; variable 1 counts the nesting.
  const char* source =
      "deeper:\n"
      "inc u16:1\n"
      "cmp var:1 u8:3 v:%d u8:0 @out\n"
      "gosub @deeper\n"
      "out:\n"
      "halt\n";
  char text[256];
  // Variable 1 runs one ahead of the depth, since it is raised before each gosub. With 1024 the
  // jump to out comes when it exceeds the limit, at 1025, and by then 1024 return offsets are on
  // the stack.
  std::snprintf(text, sizeof text, source, 1024);
  CScriptTestRig ok;
  ok.Run(text);
  EXPECT_FALSE(ok.m_engine->IsStopped());
  // The script halts at the deepest level without returning, so the full depth can still be read.
  EXPECT_EQ(ok.m_engine->GetGosubDepth(), 1024);

  // With a limit of 1025 the jump comes one round later, so a gosub is tried at depth 1024 and
  // finds the stack full.
  std::snprintf(text, sizeof text, source, 1025);
  CScriptTestRig over;
  over.Run(text);
  EXPECT_TRUE(over.m_engine->IsStopped());
  EXPECT_EQ(over.Messages(), "スタックオーバーフロー");
}

TEST(Interpreter, IndexedJumpsInAndOutOfRange) {
  const char* source =
      "switch var:1 u8:3 @a @b @c\n"
      "set u16:2 v:100\n"
      "halt\n"
      "a:\n"
      "set u16:2 v:10\n"
      "halt\n"
      "b:\n"
      "set u16:2 v:11\n"
      "halt\n"
      "c:\n"
      "set u16:2 v:12\n"
      "halt\n";
  // The indexes 3 and -1 lie just outside the three entries on either side. Both fall through to
  // the instruction after the switch, which stores 100.
  for (auto [v, expected] : std::vector<std::pair<int, int>>{{0, 10}, {1, 11}, {2, 12}, {3, 100}, {-1, 100}}) {
    CScriptTestRig rig;
    rig.m_engine->GetVars()->Set(1, v);
    rig.Run(source);
    EXPECT_EQ(rig.m_engine->GetVars()->Get(2), expected) << v;
  }

  CScriptTestRig sub;
  // Index 1 selects b, whose return must come back to the instruction behind the switchsub.
  // Variable 3 is set only there.
  sub.m_engine->GetVars()->Set(1, 1);
  sub.Run(
      "switchsub var:1 u8:2 @a @b\n"
      "set u16:3 v:3\n"
      "halt\n"
      "a:\n"
      "halt\n"
      "b:\n"
      "set u16:2 v:2\n"
      "return\n");
  EXPECT_EQ(sub.m_engine->GetVars()->Get(2), 2);
  EXPECT_EQ(sub.m_engine->GetVars()->Get(3), 3);

  // A table cut short by the instruction's end does not jump.
  CScriptTestRig cut;
  // Index 1 passes the check against the stated count of 2, but its table entry would lie beyond
  // the instruction. The switch must then fall through rather than take a label from the bytes
  // that follow.
  cut.m_engine->GetVars()->Set(1, 1);
  cut.Run("switch var:1 u8:2 @a\nset u16:2 v:5\nhalt\na:\nhalt\n");
  EXPECT_EQ(cut.m_engine->GetVars()->Get(2), 5);
}

TEST(Interpreter, SubScenarioCallAndReturnAcrossFiles) {
  CScriptTestRig rig;
  rig.AddScenario("LONGNAME1", "set u16:1 v:1\ncall name:\"SUB\"\nset u16:3 var:2\nhalt\n");
  rig.AddScenario("SUB", ".type rotated\nset u16:2 v:22\nretscn\n");
  rig.m_host.m_startScenario = "LONGNAME1";
  rig.RunUntilHalt();
  EXPECT_FALSE(rig.m_engine->IsStopped()) << rig.Messages();
  // Variable 3 is copied from variable 2 after the call, so 22 shows both that SUB ran and that
  // the caller resumed behind the call.
  EXPECT_EQ(rig.m_engine->GetVars()->Get(3), 22);
  EXPECT_EQ(rig.m_engine->GetScenarioName(), "LONGNAME1.qsx");
  EXPECT_EQ(rig.m_engine->GetScenarioDepth(), 0);
  // The caller was read again from its file.
  EXPECT_EQ(std::count(rig.m_host.m_reads.begin(), rig.m_host.m_reads.end(), "LONGNAME1.qsx"), 2);
}

TEST(Interpreter, JumpScenarioResetsBothStacks) {
  CScriptTestRig rig;
  rig.AddScenario("START", "gosub @s\nhalt\ns:\ncall name:\"B\"\n");
  rig.AddScenario("B", "jump name:\"C\"\n");
  rig.AddScenario("C", "halt\n");
  // By the time B jumps, START has left one gosub return and one scenario return behind. The jump
  // must drop both, as C has no caller to go back to.
  rig.RunUntilHalt();
  EXPECT_EQ(rig.m_engine->GetScenarioName(), "C.qsx");
  EXPECT_EQ(rig.m_engine->GetGosubDepth(), 0);
  EXPECT_EQ(rig.m_engine->GetScenarioDepth(), 0);
}

TEST(Interpreter, SubScenarioStackHolds17) {
  // START calls itself limit − 1 times.
  for (auto [limit, stops] : std::vector<std::pair<int, bool>>{{18, false}, {19, true}}) {
    CScriptTestRig rig;
    // The script lowers the variable before testing it for zero, so 18 gives 17 nested calls,
    // which fit, and 19 gives an 18th, which does not.
    rig.m_engine->GetVars()->Set(1, limit);
    rig.AddScenario("START", "dec u16:1\ncmp var:1 u8:0 v:0 u8:0 @out\ncall name:\"START\"\nout:\nhalt\n");
    rig.RunUntilHalt();
    EXPECT_EQ(rig.m_engine->IsStopped(), stops);
    EXPECT_EQ(rig.Messages(), stops ? "スタックオーバーフロー" : "");
  }
}

TEST(Interpreter, ReturnOffsetBeyondTheNewScenarioStops) {
  CScriptTestRig rig;
  // The gosub's return offset (past the padding) lies beyond SHORT's two-byte body.
  rig.AddScenario("SHORT", "return\n");
  // The nop takes 14 bytes, so the offset saved by the gosub is beyond that. A scenario call
  // leaves the gosub stack alone, and the return in SHORT therefore pops an offset that belongs to
  // START.
  rig.AddScenario("START", "nop u32:0 u32:0 u32:0\ngosub @s\nhalt\ns:\ncall name:\"SHORT\"\n");
  rig.RunUntilHalt();
  EXPECT_TRUE(rig.m_engine->IsStopped());
  EXPECT_EQ(rig.Messages(), "SHORT.qsx の戻り先が範囲外です。");
}

TEST(Interpreter, TimedWaitEndsWhenTheClockReachesItsDueTime) {
  CScriptTestRig rig;
  rig.AddScenario("START", "nop\nset u16:1 v:1\nhalt\n");
  // The scenario has to be loaded before the wait state is forced by hand, since loading belongs
  // to the start state that the next lines overwrite.
  rig.Pass();
  rig.m_engine->m_state = CScriptEngine::kStateTimedWait;
  // The sum wraps to 84. A plain unsigned comparison with the clock at 0xFFFFFFF0 would take that
  // for long past and end the wait at once.
  rig.m_engine->m_waitUntil = 0xFFFFFFF0u + 100u;  // past the 32-bit wrap
  rig.m_host.m_time = 0xFFFFFFF0u;
  for (int i = 0; i < 3; ++i) rig.Pass();
  EXPECT_EQ(rig.m_engine->GetVars()->Get(1), 0);
  rig.m_host.m_time = 0xFFFFFFFFu;
  rig.Pass();
  EXPECT_EQ(rig.m_engine->GetState(), CScriptEngine::kStateTimedWait);
  rig.m_host.m_time = 83;  // the clock wrapped: 1 ms short of the due time (84)
  rig.Pass();
  EXPECT_EQ(rig.m_engine->GetState(), CScriptEngine::kStateTimedWait);

  // A screen holds everything, even a wait that is due.
  rig.m_engine->m_waitUntil = 0xFFFFFFF0u;
  // With the clock at 83 the new due time is 99 ms ago, so the open screen is the only thing still
  // holding the wait.
  rig.m_host.m_system.m_screenOpen = true;
  for (int i = 0; i < 3; ++i) rig.Pass();
  EXPECT_EQ(rig.m_engine->GetState(), CScriptEngine::kStateTimedWait);
  rig.m_host.m_system.m_screenOpen = false;
  // A single pass ends the wait and also runs the next instruction, so variable 1 is set without
  // another pass.
  rig.Pass();
  EXPECT_EQ(rig.m_engine->GetVars()->Get(1), 1);
}

TEST(Interpreter, PendingCallRunsBetweenInstructionsButNotWhileHalted) {
  CScriptTestRig rig;
  rig.AddScenario("START", "set u16:1 v:1\nset u16:2 v:2\nhalt\n");
  rig.AddScenario("LOADSYS", "set u16:5 v:5\nretscn\n");
  rig.Pass();
  rig.m_engine->RequestPendingCall("LOADSYS");
  rig.RunUntilHalt();
  EXPECT_EQ(rig.m_engine->GetVars()->Get(5), 5);
  EXPECT_EQ(rig.m_engine->GetVars()->Get(2), 2);
  EXPECT_EQ(rig.m_engine->GetScenarioName(), "START.qsx");

  // Clearing variable 5 makes a second run of LOADSYS visible.
  rig.m_engine->GetVars()->Set(5, 0);
  rig.m_engine->RequestPendingCall("LOADSYS");
  for (int i = 0; i < 10; ++i) rig.Pass();
  EXPECT_EQ(rig.m_engine->GetVars()->Get(5), 0);
  // The request is not dropped while the script is halted; it stays pending.
  EXPECT_EQ(rig.m_engine->m_pendingCall, 1);
}

TEST(Interpreter, RestartStopsTheVoiceAndStartsAfresh) {
  CScriptTestRig rig;
  rig.AddScenario("START", "gosub @s\ns:\nhalt\n");
  rig.AddScenario("TITLE", "set u16:1 v:1\nhalt\n");
  // START halts inside its gosub, which leaves a depth of 1 for the restart to clear.
  rig.RunUntilHalt();
  rig.m_host.m_log.Clear();
  // Gives the restart two sounds to let go of: the voice on channel 32 and the awaited channel 3.
  // The log below also fixes the order in which they are stopped.
  rig.m_engine->SetVoiceState(1);
  rig.m_engine->SetAwaitedChannel(3);
  EXPECT_EQ(rig.m_engine->Restart("TITLE"), 1u);
  // The restart leaves the engine ready to run TITLE, and the passes that follow carry out its
  // instructions.
  EXPECT_EQ(rig.m_engine->GetState(), CScriptEngine::kStateReady);
  EXPECT_EQ(rig.m_engine->GetGosubDepth(), 0);
  EXPECT_EQ(rig.m_engine->GetVoiceState(), 0);
  EXPECT_EQ(rig.m_engine->GetAwaitedChannel(), -1);
  EXPECT_EQ(rig.m_host.m_log.Calls(),
            "StopChannel(32,1) StopChannel(3,0) ClearCursorOverride() StopMessageText()");
  rig.RunUntilHalt();
  EXPECT_EQ(rig.m_engine->GetVars()->Get(1), 1);
}

TEST(Interpreter, QuitPostsTheCloseRequest) {
  CScriptTestRig rig;
  rig.AddScenario("START", "quit\n");
  rig.Pass();
  EXPECT_EQ(rig.m_host.m_closeRequests, 1);
  // Quitting only asks the host to close; the engine itself does not enter a stopped or halted
  // state.
  EXPECT_EQ(rig.m_engine->GetState(), CScriptEngine::kStateReady);
}

TEST(Interpreter, RunDisabledHoldsTheScript) {
  CScriptTestRig rig;
  rig.AddScenario("START", "nop\nset u16:1 v:1\nhalt\n");
  rig.Pass();
  // Disabling holds the script where it is. The position is kept, so the first pass after enabling
  // goes on with the set.
  rig.m_engine->SetRunEnabled(0);
  for (int i = 0; i < 3; ++i) rig.Pass();
  EXPECT_EQ(rig.m_engine->GetVars()->Get(1), 0);
  rig.m_engine->SetRunEnabled(1);
  rig.Pass();
  EXPECT_EQ(rig.m_engine->GetVars()->Get(1), 1);
}

TEST(Interpreter, NameOperandsHoldAtMost13Bytes) {
  CScriptTestRig rig;
  rig.Run("call name:\"ABCDEFGHIJKLMNOP\"\nhalt\n");
  // The first read is START and the second is the called scenario. No file of that name was added,
  // but the attempted read is enough to show the 16 letters cut to 13 before the extension is
  // appended.
  ASSERT_EQ(rig.m_host.m_reads.size(), 2u);
  EXPECT_EQ(rig.m_host.m_reads[1], "ABCDEFGHIJKLM.qsx");
}

TEST(Interpreter, StringOperandsTakeTheirTerminatorOnlyWithinTheirSize) {
  // Op 0 leaves pc on its own operands, so the decoders can be run over them directly.
  enum Kind { kName, kLongName, kText8 };
  const std::string long28 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ12";
  struct Case {
    const char* what;
    std::string operands;
    Kind kind;
    std::string text;
    int next;  // the byte the following operand reads
  } cases[] = {
      {"name of 12 and its NUL", "str:\"ABCDEFGH.QSX\" u8:0 u8:7", kName, "ABCDEFGH.QSX", 7},
      {"name of 13 has no NUL", "str:\"ABCDEFGHI.QSX\" u8:0 u8:7", kName, "ABCDEFGHI.QSX", 0},
      {"name cut at 13", "str:\"ABCDEFGHIJKLMNO\"", kName, "ABCDEFGHIJKLM", 'N'},
      {"empty name", "u8:0 u8:7", kName, "", 7},
      {"long name of 27 and its NUL", "str:\"" + long28.substr(0, 27) + "\" u8:0 u8:7", kLongName,
       long28.substr(0, 27), 7},
      {"long name of 28 has no NUL", "str:\"" + long28 + "\" u8:0 u8:7", kLongName, long28, 0},
      {"text ends at CR", "str:\"AB\" cr u8:7", kText8, "AB", 7},
      {"empty text consumes its NUL", "u8:0 u8:7", kText8, "", 7},
      {"text of its maximum consumes the NUL after it", "str:\"ABCDEFGH\" u8:0 u8:7", kText8,
       "ABCDEFGH", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CScriptTestRig rig;
    rig.AddScenario("START", "quit " + c.operands + "\nhalt\n");
    rig.Pass();
    // Makes sure the quit was carried out, because the decoders below rely on the position it
    // leaves behind.
    ASSERT_EQ(rig.m_host.m_closeRequests, 1);
    CScriptEngine& e = *rig.m_engine;
    // Names hold up to 13 bytes and long names up to 28, and at full length they leave a following
    // NUL unread. Text differs: at its maximum of 8 it still consumes the terminator.
    std::string text = c.kind == kName       ? e.ReadName()
                       : c.kind == kLongName ? e.ReadLongName()
                                             : e.ReadText(8);
    EXPECT_EQ(text, c.text);
    // Reading one more byte shows where the decoder stopped: 7 means the terminator was consumed,
    // 0 that it was left in place, and N that the name was cut after its 13th letter.
    EXPECT_EQ(e.ReadU8(), c.next);
  }
}

}  // namespace
