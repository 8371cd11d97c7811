// The start scenario read through the scenario archive set: loose files and a pack.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/ShiftJis.h"
#include "script/ScenarioArchive.h"
#include "script/ScriptEngine.h"
#include "tools/lib/PackWriter.h"
#include "tools/lib/QsxAssembler.h"
#include "tools/lib/QsxMemoryHost.h"

namespace {

// A host whose scenario files come from the scenario archive set on `folder` + "QSX", as the
// program's host reads them.
class CArchiveHost : public CQsxMemoryHost {
 public:
  explicit CArchiveHost(std::string folder) : m_folder(std::move(folder)) {}
  bool PrepareScenarioArchive(std::string& archiveName) override {
    archiveName = "QSX";
    // The two strings are joined as they are, so the folder must end with a slash.
    return m_archive.Open(m_folder + archiveName);
  }
  bool ReadScenarioFile(const std::string& name, std::vector<uint8_t>& bytes) override {
    return m_archive.ReadFile(name, bytes);
  }

  std::string m_folder;
  CScenarioArchive m_archive;
};

// Gives each test its own temporary directory, removed with everything in it afterwards.
class ScenarioArchive : public testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qvscript.XXXXXX";
    // mkdtemp overwrites the X characters in place, so it needs a writable buffer ending in NUL.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    ASSERT_NE(::mkdtemp(buf.data()), nullptr);
    m_root = buf.data();
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code form reports failure without throwing, so cleanup can't end the test run.
    std::filesystem::remove_all(m_root, ec);
  }

  // Runs the engine on the archive at `base` until it halts; variable 1 tells which file ran.
  int32_t RunFrom(const std::string& folder) {
    // The engine keeps using the host, so the host is declared first and destroyed last.
    CArchiveHost host(folder);
    CScriptEngine engine(&host);
    EXPECT_TRUE(engine.HasScenarioBuffer());
    // The limit of 20 passes ends the loop even if the script never reaches the halt state, 255.
    for (int i = 0; i < 20 && engine.GetState() != 255 && !engine.IsStopped(); ++i)
      if (engine.OnIdleWait(0)) engine.Step();
    EXPECT_FALSE(engine.IsStopped());
    return engine.GetVars()->Get(1);
  }

  std::string m_root;
};

TEST_F(ScenarioArchive, StartLoadsFromLooseFilesAndFromAPack) {
  // The signed start file calls the keyed one, which sets variable 1 to 42 and returns. Seeing 42
  // therefore proves that both files were found, unscrambled and run.
  std::vector<uint8_t> start = BuildQsx(".sign\ncall name:\"sub\"\nhalt\n");
  std::vector<uint8_t> sub = BuildQsx(".type keyed\n.key 9\nset u16:1 v:42\nretscn\n");

  std::filesystem::create_directories(m_root + "/loose/QSX");
  // The two extensions differ in case on purpose: the script asks for a lower-case "sub", yet
  // SUB.QSX must be found.
  ASSERT_TRUE(WriteBytesToFile(m_root + "/loose/QSX/START.qsx", start));
  ASSERT_TRUE(WriteBytesToFile(m_root + "/loose/QSX/SUB.QSX", sub));
  EXPECT_EQ(RunFrom(m_root + "/loose/"), 42);

  std::vector<uint8_t> pack;
  ASSERT_TRUE(BuildZkPack({{"START.QSX", start}, {"SUB.QSX", sub}}, PackOrder::sorted, &pack));
  std::filesystem::create_directories(m_root + "/pack");
  // Here QSX is a single pack file, where the loose case has a directory of that name. The host
  // opens both with the same call.
  ASSERT_TRUE(WriteBytesToFile(m_root + "/pack/QSX", pack));
  EXPECT_EQ(RunFrom(m_root + "/pack/"), 42);
}

TEST_F(ScenarioArchive, MissingArchiveStopsTheEngineAtCreation) {
  CArchiveHost host(m_root + "/none/");
  CScriptEngine engine(&host);
  EXPECT_TRUE(engine.IsStopped());
  EXPECT_FALSE(engine.HasScenarioBuffer());
  // The engine opens the archive while it is being constructed, so the message is already there
  // before any pass is made.
  ASSERT_EQ(host.m_messages.size(), 1u);
  EXPECT_EQ(host.m_messages[0].text, "連結ファイル QSX が使用できません。");
  EXPECT_EQ(engine.OnIdleWait(0) ? engine.Step() : 0u, 0u);
}

TEST_F(ScenarioArchive, MissingFile) {
  CScenarioArchive archive;
  std::vector<uint8_t> bytes;
  // Reading before Open must fail in the same way as reading a file that an opened, empty folder
  // lacks.
  EXPECT_FALSE(archive.ReadFile("START.qsx", bytes));
  std::filesystem::create_directories(m_root + "/QSX");
  ASSERT_TRUE(archive.Open(m_root + "/QSX"));
  EXPECT_FALSE(archive.ReadFile("START.qsx", bytes));
}

}  // namespace
