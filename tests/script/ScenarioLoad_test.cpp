// Scenario files: unscrambling by type, signing, the label table and the refusals.
#include <gtest/gtest.h>

#include "script/ScenarioCheck.h"
#include "script/ScriptBlockFile.h"
#include "tests/support/ScriptTestRig.h"

namespace {

// Scenario images are assembled or laid out byte by byte, handed to a fake host and loaded by the
// engine, which must recover the plain body, the labels and the message count. The refusal tests
// feed damaged headers through the same path and check the messages and the stop. The signature
// tests use the checker directly, which works in place on the caller's buffer. This shared source
// has two labels, so the header and label table take 12 + 2 * 4 = 20 bytes.
const char* kBody =
    ".messages 40\n"
    ".labels first second\n"
    "first:\n"
    "set u16:1 v:77\n"
    "second:\n"
    "set u16:2 text:\"日本語\"\n"
    "halt\n";

// Assembles the shared source and then overrides how it will be stored. The body stays plain here;
// scrambling and signing happen later in EncodeQsx, so images with different settings can be
// compared by body.
QsxImage Image(uint16_t type, uint8_t key, bool sign) {
  QsxImage image;
  std::string error;
  EXPECT_TRUE(AssembleQsx(kBody, image, error)) << error;
  image.type = type;
  image.key = key;
  image.sign = sign;
  return image;
}

TEST(ScenarioLoad, EveryTypeKeyAndSignatureGivesTheSameBodyAndLabels) {
  QsxImage plain = Image(0x97D1, 0, false);
  struct Case {
    uint16_t type;
    uint8_t key;
    bool sign;
  } cases[] = {{0x97D1, 0, false}, {0x9597, 0, false}, {0x89CE, 0, false}, {0x89CE, 0xA5, false},
               {0x89CE, 0xFF, false}, {0x97D1, 0, true}, {0x9597, 0, true}, {0x89CE, 0x3C, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.type << " key " << int(c.key) << " signed " << c.sign);
    CScriptTestRig rig;
    std::vector<uint8_t> file = EncodeQsx(Image(c.type, c.key, c.sign));
    // The signature has to be tested on the bytes as stored, before loading unscrambles them.
    EXPECT_EQ(g_scenarioCheck.IsSigned(file.data(), uint32_t(file.size())), c.sign);
    rig.m_host.AddFile("A.QSX", file);
    ASSERT_EQ(rig.m_engine->LoadScenario("a"), 1u);
    // A name without an extension gets ".qsx" but keeps the caller's letter case, even though the
    // stored file is A.QSX.
    EXPECT_EQ(rig.m_engine->GetScenarioName(), "a.qsx");
    ASSERT_EQ(rig.m_engine->GetBodySize(), plain.body.size());
    EXPECT_TRUE(std::equal(plain.body.begin(), plain.body.end(), rig.m_engine->GetBody()));
    ASSERT_EQ(rig.m_engine->GetLabelCount(), 2u);
    EXPECT_EQ(rig.m_engine->GetLabelOffset(0), 0u);
    // The first instruction is 2 + 2 + 4 bytes long, so the second label points at offset 8.
    EXPECT_EQ(rig.m_engine->GetLabelOffset(1), plain.labels[1]);
    EXPECT_EQ(rig.m_engine->GetPcOffset(), 0u);
    EXPECT_EQ(rig.m_engine->m_pcWasSet, 1);
    // The message count is read from the unscrambled header and selects the file's read set.
    ASSERT_NE(rig.m_engine->GetReadSets()->GetCurrent(), nullptr);
    // A set has count / 32 + 1 words: 40 messages give 2 words, or 8 bytes.
    EXPECT_EQ(rig.m_engine->GetReadSets()->GetCurrent()->byteCount, 8u);
    EXPECT_EQ(rig.Messages(), "");
  }
}

TEST(ScenarioLoad, HeaderBytesStayAsStoredAndTheNameKeepsItsExtension) {
  std::vector<uint8_t> file = EncodeQsx(Image(0x9597, 0, false));
  // The header word is the offset of the body. It must be readable before the type is known, so it
  // isn't scrambled.
  EXPECT_EQ(ReadLe32(file.data()), 20u);
  EXPECT_EQ(ReadLe32(file.data() + 8), 40u);
  CScriptTestRig rig;
  rig.m_host.AddFile("B.DAT", file);
  EXPECT_EQ(rig.m_engine->LoadScenario("B.DAT"), 1u);
  // A name that already has an extension reaches the host unchanged, with no ".qsx" added.
  EXPECT_EQ(rig.m_host.m_reads.back(), "B.DAT");
  EXPECT_EQ(rig.m_host.m_log.Calls(), "StopMessageText()");
}

TEST(ScenarioLoad, NoLabelsMeansTheBodyStartsAtTwelve) {
  CScriptTestRig rig;
  rig.AddScenario("N", "halt\n");
  ASSERT_EQ(rig.m_engine->LoadScenario("N"), 1u);
  EXPECT_EQ(rig.m_engine->GetLabelCount(), 0u);
  // A halt is just its opcode and a length of 2. A larger size would mean that header bytes were
  // counted as body.
  EXPECT_EQ(rig.m_engine->GetBodySize(), 2u);
  EXPECT_EQ(rig.m_engine->GetBody()[0], 255);
}

TEST(ScenarioLoad, FilesLaidOutByHandLoadAndOurAssemblerWritesTheSameBytes) {
  // Body FF 02 12 34 (a halt and two more bytes) with labels 0 and 2 and 5 message bits, stored
  // by hand under each type word: the type word big-endian at byte 4, bytes 0-11 as they are,
  // everything from byte 12 on scrambled.
  struct Case {
    uint16_t type;
    uint8_t key;
    std::vector<uint8_t> fromTwelve;  // label table and body as stored
  } cases[] = {
      {0x97D1, 0, {0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFD, 0xED, 0xCB}},
      {0x9597, 0, {0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x08, 0x48, 0xD0}},
      {0x89CE, 0x5A, {0x58, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0xA5, 0x58, 0x48, 0x6E}},
  };
  // Byte 0x12 shows the three schemes: inverted it is 0xED, rotated left by 2 it is 0x48, and
  // XORed with 0x5A it is also 0x48.
  const std::vector<uint8_t> body = {0xFF, 0x02, 0x12, 0x34};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.type);
    // Only the keyed type uses byte 6, which holds its key. The other rows store 0 there.
    std::vector<uint8_t> file = {20, 0, 0, 0, uint8_t(c.type >> 8), uint8_t(c.type), c.key, 0,
                                 5, 0, 0, 0};
    file.insert(file.end(), c.fromTwelve.begin(), c.fromTwelve.end());
    CScriptTestRig rig;
    rig.m_host.AddFile("H.qsx", file);
    ASSERT_EQ(rig.m_engine->LoadScenario("H"), 1u);
    ASSERT_EQ(rig.m_engine->GetBodySize(), body.size());
    EXPECT_TRUE(std::equal(body.begin(), body.end(), rig.m_engine->GetBody()));
    ASSERT_EQ(rig.m_engine->GetLabelCount(), 2u);
    // The first label lies after the second, so a table need not be in ascending order.
    EXPECT_EQ(rig.m_engine->GetLabelOffset(0), 2u);
    EXPECT_EQ(rig.m_engine->GetLabelOffset(1), 0u);
    EXPECT_EQ(rig.m_engine->GetReadSets()->GetCurrent()->byteCount, 4u);  // one word

    QsxImage image;
    image.type = c.type;
    image.key = c.key;
    image.messageCount = 5;
    image.labels = {2, 0};
    image.body = body;
    // Encoding must give the hand-made bytes exactly. Otherwise a matching mistake in encoder and
    // loader could cancel out in the round-trip tests.
    EXPECT_EQ(EncodeQsx(image), file);
  }
}

// Builds a file of zeros with only the body offset and the type word filled in. The size must be
// at least 6, since bytes 0 to 5 are written without a check.
std::vector<uint8_t> WithHeader(uint32_t h, uint16_t type, size_t size) {
  std::vector<uint8_t> f(size, 0);
  WriteLe32(f.data(), h);
  f[4] = uint8_t(type >> 8);
  f[5] = uint8_t(type);
  return f;
}

TEST(ScenarioLoad, RefusalsShowTheirMessagesAndStop) {
  const std::string fail = "X.qsx の読み込みに失敗しました。";
  struct Case {
    const char* what;
    bool present;
    std::vector<uint8_t> file;
    // Messages in the order shown, joined by "|".
    std::string messages;
  } cases[] = {
      {"missing", false, {}, fail},
      {"nine bytes", true, std::vector<uint8_t>(9, 0), fail},
      {"eleven bytes", true, WithHeader(12, 0x97D1, 11), fail},
      {"debug type", true, WithHeader(12, 0x8DF7, 20), "デバッグモードのシナリオは実行できません。|" + fail},
      {"unknown type", true, WithHeader(12, 0x1234, 20), fail},
      {"H below 12", true, WithHeader(8, 0x97D1, 20), fail},
      {"H past the end", true, WithHeader(40, 0x97D1, 20), fail},
      {"H not 12 + 4n", true, WithHeader(14, 0x97D1, 20), fail},
  };
  // The last three rows break one rule each in a 20-byte file: 8 lies inside the header, 40 is
  // past the end, and 14 leaves 2 bytes for a table of 4-byte labels.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CScriptTestRig rig;
    if (c.present) rig.m_host.AddFile("X.qsx", c.file);
    EXPECT_EQ(rig.m_engine->LoadScenario("X"), 0u);
    EXPECT_TRUE(rig.m_engine->IsStopped());
    EXPECT_EQ(rig.Messages(), c.messages);
    // After a refused load the engine must stay stopped, so a further step does nothing.
    EXPECT_EQ(rig.m_engine->Step(), 0u);
  }
}

TEST(ScenarioLoad, DebugMessageCarriesTheStopIcon) {
  CScriptTestRig rig;
  rig.m_host.AddFile("D.qsx", WithHeader(12, 0x8DF7, 20));
  rig.m_engine->LoadScenario("D");
  ASSERT_EQ(rig.m_host.m_messages.size(), 2u);
  // Only the first message, about the debug type, carries the icon; the general load failure that
  // follows has no flags.
  EXPECT_EQ(rig.m_host.m_messages[0].flags, kScriptMessageStopIcon);
  EXPECT_EQ(rig.m_host.m_messages[1].flags, 0u);
}

TEST(ScenarioCheck, UnsignedAndShortFilesPassUnchanged) {
  CScenarioCheck check;
  std::vector<uint8_t> data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
  // The signature trailer is 16 bytes, so the sizes fall below, on and above that limit. The whole
  // buffer is compared, which also catches a write past the size passed in.
  for (uint32_t size : {0u, 10u, 15u, 16u, 18u}) {
    std::vector<uint8_t> copy = data;
    EXPECT_EQ(check.Check("T.qsx", copy.data(), size), 1u);
    EXPECT_EQ(copy, data);
  }
}

TEST(ScenarioCheck, SignedFileIsRefusedWhenTheKeyTablesFailTheirTest) {
  std::vector<uint8_t> file = EncodeQsx(Image(0x97D1, 0, true));
  ScenarioKeyMaterial damaged = GetScenarioKeyMaterial();
  uint8_t table[kScenarioKeySize];
  std::copy_n(damaged.tableA, kScenarioKeySize, table);
  table[7] ^= 1;
  // The material holds a pointer to its table, so the changed copy must outlive the checker.
  // Flipping one bit in the copy leaves the shared table intact for the other tests.
  damaged.tableA = table;
  CScenarioCheck check(damaged);
  std::vector<uint8_t> copy = file;
  EXPECT_EQ(check.Check("T.qsx", copy.data(), uint32_t(copy.size())), 0u);
  std::vector<uint8_t> unsignedFile = EncodeQsx(Image(0x97D1, 0, false));
  // An unsigned file doesn't need the key tables, so it passes even with the damaged one.
  EXPECT_EQ(check.Check("T.qsx", unsignedFile.data(), uint32_t(unsignedFile.size())), 1u);

}

TEST(ScenarioCheck, SigningScramblesTheWholeFileAndAppendsTheTrailer) {
  std::vector<uint8_t> plain = EncodeQsx(Image(0x97D1, 0, false));
  std::vector<uint8_t> file = plain;
  CScenarioCheck check;
  ASSERT_TRUE(check.Sign(file));
  ASSERT_EQ(file.size(), plain.size() + 16);
  // Signing covers the 12 header bytes too, unlike scrambling by type, which starts at byte 12.
  EXPECT_FALSE(std::equal(plain.begin(), plain.begin() + 12, file.begin()));
  EXPECT_EQ(check.Check("S.qsx", file.data(), uint32_t(file.size())), 1u);
  // Check has restored the buffer in place. Only the plain length is compared, because the trailer
  // still follows it.
  EXPECT_TRUE(std::equal(plain.begin(), plain.end(), file.begin()));
}

TEST(ScenarioLoad, SignedTrailerIsNotRunAsCode) {
  CScriptTestRig rig;
  // The script has no halt, so execution runs off the end of the body. If the 16 trailer bytes
  // counted as body, the engine would decode them as instructions and not report the position as
  // out of range.
  rig.AddScenario("START", ".sign\nset u16:1 v:5\n");
  for (int i = 0; i < 3; ++i) rig.Pass();
  EXPECT_EQ(rig.m_engine->GetVars()->Get(1), 5);
  EXPECT_TRUE(rig.m_engine->IsStopped());
  EXPECT_EQ(rig.Messages(), "START.qsx の実行位置が範囲外です。");
}

}  // namespace
