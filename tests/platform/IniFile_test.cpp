// INI reading and writing: case-insensitive names, trimmed values, defaults, kept lines.
#include "platform/IniFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/SdlBackend.h"
#include "platform/ShiftJis.h"
#include "tests/support/FifoRescue.h"

namespace {

TEST(IniFile, ReadsCaseInsensitivelyWithDefaults) {
  CIniFile ini;
  ini.Parse("; top\r\n[Start]\r\nKey = value with spaces \t\r\n;Key=commented\r\nnoequals\r\n"
            "[other]\r\nkey=second\r\n[START]\r\nlater=1\r\n");
  EXPECT_EQ(ini.GetString("start", "KEY", "d"), "value with spaces");
  EXPECT_EQ(ini.GetString("Other", "Key", "d"), "second");
  EXPECT_EQ(ini.GetString("Start", "later", "d"), "1");  // a section may come twice
  EXPECT_EQ(ini.GetString("Start", "missing", "dflt"), "dflt");
  EXPECT_EQ(ini.GetString("Nope", "Key", ""), "");
  EXPECT_EQ(ini.GetString("Start", "noequals", "d"), "d");
}

TEST(IniFile, OnePairOfEnclosingQuotesIsDropped) {
  struct Case {
    const char* line;
    const char* value;
  } cases[] = {
      {"K=\"game.hlp\"", "game.hlp"}, {"K = 'a b.ico' ", "a b.ico"}, {"K=\"\"", ""},
      {"K=\"", "\""},                 {"K=\"a'", "\"a'"},          {"K=a\"b\"", "a\"b\""},
      {"K=\"\"x\"\"", "\"x\""},
  };
  for (const Case& c : cases) {
    CIniFile ini;
    ini.Parse(std::string("[S]\r\n") + c.line + "\r\n");
    EXPECT_EQ(ini.GetString("S", "K", "d"), c.value) << c.line;
  }
}

struct WriteCase {
  const char* before;
  const char* section;
  const char* key;
  const char* value;
  const char* after;
};

const WriteCase kWrites[] = {
    {"", "S", "K", "1", "[S]\r\nK=1\r\n"},
    {"[S]\r\nK=0\r\nJ=2\r\n", "s", "k", "1", "[S]\r\nK=1\r\nJ=2\r\n"},
    {"[S]\r\nJ=2\r\n\r\n[T]\r\nX=y\r\n", "S", "K", "1", "[S]\r\nJ=2\r\nK=1\r\n\r\n[T]\r\nX=y\r\n"},
    {"[T]\nX=y\n\n", "S", "K", "1", "[T]\nX=y\n[S]\nK=1\n"},
    {"[S]\n;K=old\nK = 0 \n", "S", "K", "5,6", "[S]\n;K=old\nK=5,6\n"},
    {"[S]\r\n", "S", "K", "", "[S]\r\nK=\r\n"},
    {"\xEF\xBB\xBF[S]\r\nK=0\r\n", "S", "K", "1", "\xEF\xBB\xBF[S]\r\nK=1\r\n"},
};

TEST(IniFile, WritingOneKeyKeepsEveryOtherLine) {
  for (const WriteCase& c : kWrites) {
    CIniFile ini;
    ini.Parse(c.before);
    ini.SetString(c.section, c.key, c.value);
    EXPECT_EQ(ini.Serialize(), c.after) << "before: " << c.before;
  }
}

// A file an editor saved as UTF-16, with its byte-order mark in either byte order, reads as
// Shift-JIS and is written back in UTF-16, its other lines unchanged even where they hold
// characters that Shift-JIS has no code for.
TEST(IniFile, Utf16FilesReadAndKeepTheirEncoding) {
  auto utf16 = [](const std::u16string& text, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t c : text) {
      const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
      out += bigEndian ? high : low;
      out += bigEndian ? low : high;
    }
    return out;
  };
  const std::u16string before =
      u"; caf\u00E9 \u2603\r\n[StartUpInfo]\r\nHELP=\u30D8\u30EB\u30D7.hlp\r\n[GameInfo]\r\n"
      u"UserSetup=1,0,1,1,200,100,50,5,0\r\n";
  const std::u16string after =
      u"; caf\u00E9 \u2603\r\n[StartUpInfo]\r\nHELP=\u30D8\u30EB\u30D7.hlp\r\n[GameInfo]\r\n"
      u"UserSetup=0,1,1,1,128,128,128,3,1\r\nWndPos=110,74\r\n";
  for (bool bigEndian : {false, true}) {
    CIniFile ini;
    ini.Parse(utf16(before, bigEndian));
    EXPECT_EQ(ini.GetString("gameinfo", "UserSetup", ""), "1,0,1,1,200,100,50,5,0") << bigEndian;
    EXPECT_EQ(ini.GetString("StartUpInfo", "HELP", ""), Utf8ToSjis("ヘルプ.hlp")) << bigEndian;
    ini.SetString("GameInfo", "UserSetup", "0,1,1,1,128,128,128,3,1");
    ini.SetString("GameInfo", "WndPos", "110,74");
    EXPECT_EQ(ini.Serialize(), utf16(after, bigEndian)) << bigEndian;
  }
}

TEST(IniFile, FilesOnDisk) {
  char tmpl[] = "/tmp/qviniXXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string dir = tmpl;
  // Missing file: defaults, and a write creates it.
  EXPECT_EQ(ReadIniString(dir + "/SET.INI", "A", "B", "none"), "none");
  ASSERT_TRUE(WriteIniString(dir + "/SET.INI", "A", "B", "x"));
  EXPECT_EQ(ReadIniString(dir + "/SET.INI", "a", "b", "none"), "x");
  // '\\' separators and another letter case find the same file.
  EXPECT_EQ(ReadIniString(dir + "\\set.ini", "A", "B", "none"), "x");
  ASSERT_TRUE(WriteIniString(dir + "/set.ini", "A", "C", "y"));
  std::ifstream in(dir + "/SET.INI", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), "[A]\r\nB=x\r\nC=y\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir + "/set.ini"));
  // No temporary files are left behind.
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir)) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1);
  // A folder that cannot be written reports the failure.
  EXPECT_FALSE(WriteIniString(dir + "/no/such/folder/X.INI", "A", "B", "x"));
  std::filesystem::remove_all(dir);
}

// What a hostile game folder can put under the setup file's name: each is read as an empty
// document at once, and writing the setup replaces it with a regular file.
TEST(IniFile, HostileFilesAreReadAsEmptyWithoutWaiting) {
  char tmpl[] = "/tmp/qviniXXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string dir = tmpl;
  const std::string fifo = dir + "/fifo.ini";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", (dir + "/zero.ini").c_str()), 0);
  std::filesystem::create_directory(dir + "/folder.ini");
  const std::string atLimit = "[A]\r\nB=x\r\n;" + std::string(CIniFile::kMaxFileSize - 12, 'p') + "\n";
  ASSERT_EQ(atLimit.size(), CIniFile::kMaxFileSize);
  std::ofstream(dir + "/limit.ini", std::ios::binary) << atLimit;
  std::ofstream(dir + "/big.ini", std::ios::binary) << atLimit << ";";

  const struct {
    const char* name;
    const char* value;
  } cases[] = {{"fifo.ini", "none"}, {"zero.ini", "none"}, {"folder.ini", "none"},
               {"big.ini", "none"},  {"limit.ini", "x"}};
  for (const auto& c : cases) {
    std::string value;
    const std::string path = dir + "/" + c.name;
    EXPECT_TRUE(ReturnsWithoutWaitingOn(fifo, [&] { value = ReadIniString(path, "A", "B", "none"); }))
        << c.name;
    EXPECT_EQ(value, c.value) << c.name;
  }
  for (const char* name : {"fifo.ini", "zero.ini"}) {
    const std::string path = dir + "/" + name;
    EXPECT_TRUE(ReturnsWithoutWaitingOn(fifo, [&] { EXPECT_TRUE(WriteIniString(path, "A", "B", "y")); }));
    struct stat st;
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
    EXPECT_EQ(st.st_mode & 0777, 0644u) << name;
    EXPECT_EQ(ReadIniString(path, "A", "B", "none"), "y");
  }
  std::filesystem::remove_all(dir);
}

// The icon file the setup names is read the same way.
TEST(IniFile, IconFileInPlaceOfAFifoIsNotWaitedOn) {
  char tmpl[] = "/tmp/qviconXXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string dir = tmpl;
  const std::string fifo = dir + "/GAME.ICO";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  CSdlBackend backend;
  IconHandle icon = nullptr;
  EXPECT_TRUE(ReturnsWithoutWaitingOn(fifo, [&] { icon = backend.LoadIconFile(fifo, 32); }));
  EXPECT_EQ(icon, nullptr);
  std::filesystem::remove_all(dir);
}

TEST(IniFile, ShiftJisPathsKeepTrailBytes) {
  // 表 is 95 5C: its trail byte must not become a separator.
  EXPECT_EQ(ResolveLocalPath(".\\\x95\x5C\\A.INI"), "./\x95\x5C/A.INI");
}

}  // namespace
