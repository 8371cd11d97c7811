// Host names of game files: separators, refused names, case-insensitive matching per component.
#include "platform/FilePath.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/ShiftJis.h"
#include "tests/support/FilesTestDir.h"

namespace {

// Checks how game file names, which are Shift-JIS text with backslashes, become names on the host
// disk. The first two tests call string functions alone, while the others build a real folder
// through CTestDir and search it. FindHostPath resolves a whole path, FindInHostFolder one name in
// one folder, and MakeHostPathForCreate also accepts a last name that does not exist yet. Lookups
// hand the spelling found on disk back through `host`, which the tests compare only after a
// successful call.
TEST(FilePath, SeparatorsKeepShiftJisTrailBytes) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"DATA\\BG01.PXQ", "DATA/BG01.PXQ"},
      {".\\DATA\\", "./DATA/"},
      {"\x95\x5C\\a.txt", "\x95\x5C/a.txt"},           // 表 then a separator
      {"\x95\x5C\x8E\xA6\\\x95\x5C", "\x95\x5C\x8E\xA6/\x95\x5C"},  // 表示\表
      {"a\x81", "a\x81"},                              // a lead byte cut off at the end
      {"\x81\\\\x", "\x81\\/x"},                       // 81 5C is one character (＼)
  };
  for (const Case& c : cases) EXPECT_EQ(ConvertSeparators(c.in), c.out) << c.in;
}

// A ".." counts only as a whole component: "a..b.txt" passes, while "sub/../../x" is refused. A
// leading separator or a colon is refused too, even with no folder after it, as in "C:x.txt".
TEST(FilePath, RefusesNamesThatLeaveTheFolder) {
  struct Case {
    const char* name;
    bool refused;
  } cases[] = {
      {"BG01.PXQ", false},  {"sub\\x.png", false}, {"a..b.txt", false},
      {"\x95\x5C.txt", false},  // 表.txt: its 0x5C is no separator
      {"..\\MOLDAN.SUF", true}, {"sub/../../x", true}, {"..", true},
      {"/etc/passwd", true},    {"\\x.txt", true},     {"C:x.txt", true},
      {"a:b", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsRefusedGameName(c.name), c.refused) << c.name;
}

TEST(FilePath, MatchesEachComponentIgnoringCase) {
  CTestDir dir;
  dir.MakeFolder("Data/SubDir");
  dir.Write("Data/SubDir/File.TXT", "x");
  dir.Write("Data/SubDir/Other.bin", "y");
  std::string host;
  struct Case {
    std::string path;
    HostEntryKind kind;
  } cases[] = {
      {"/DATA\\subdir\\file.txt", HostEntryKind::file},
      {"/data/SUBDIR/FILE.txt", HostEntryKind::file},
      {"/dAtA", HostEntryKind::folder},
      {"/data/subdir/", HostEntryKind::folder},
      {"/data/subdir/file.txt/x", HostEntryKind::missing},
      {"/data/nothing.txt", HostEntryKind::missing},
  };
  // The root is put in front of each path, so every case starts with a slash. A trailing slash
  // still finds the folder itself, but a component below a regular file is missing.
  for (const Case& c : cases) {
    EXPECT_EQ(FindHostPath(dir.Root() + c.path, &host), c.kind) << c.path;
  }
  // The last case of the loop was a miss, so a fresh successful lookup is needed before the
  // spelling in `host` can be checked.
  ASSERT_EQ(FindHostPath(dir.Root() + "/data\\subdir\\file.txt", &host), HostEntryKind::file);
  EXPECT_EQ(host, dir.Path("Data/SubDir/File.TXT"));
}

TEST(FilePath, TrailBytesThatLookLikeLettersAreNotFolded) {
  CTestDir dir;
  // ア is 83 41 and ヌ is 83 61: folding the trail byte would make them one name.
  dir.WriteBytes("\x83\x41.txt", Bytes("A"));
  // The X is a real letter after the two-byte character, so the query with a small x shows that
  // folding still works there.
  dir.WriteBytes("\x83\x61X.txt", Bytes("a"));
  std::string host;
  EXPECT_EQ(FindInHostFolder(dir.Root(), "\x83\x41.TXT", false, &host), HostEntryKind::file);
  EXPECT_EQ(host, dir.Path("\x83\x41.txt"));
  EXPECT_EQ(FindInHostFolder(dir.Root(), "\x83\x61x.TXT", false, &host), HostEntryKind::file);
  EXPECT_EQ(host, dir.Path("\x83\x61X.txt"));
  // If 0x61 were folded to 0x41, this name would hit the first file and the next one the second.
  EXPECT_EQ(FindInHostFolder(dir.Root(), "\x83\x61.txt", false, &host), HostEntryKind::missing);
  EXPECT_EQ(FindInHostFolder(dir.Root(), "\x83\x41X.txt", false, &host), HostEntryKind::missing);
}

TEST(FilePath, Utf8NamesOnDiskMatchTheirShiftJisForm) {
  CTestDir dir;
  dir.MakeFolder("表示");
  dir.Write("表示/Ｂｇ.PNG", "png");
  const std::string wanted = Utf8ToSjis("表示\\Ｂｇ.png");
  // Guards the premise of the test: the first character must hold a 0x5C byte, so that the path
  // has to be split at the real backslash and not inside the character.
  ASSERT_EQ(wanted.substr(0, 2), "\x95\x5C");
  std::string host;
  ASSERT_EQ(FindHostPath(dir.Root() + "/" + wanted, &host), HostEntryKind::file);
  EXPECT_EQ(host, dir.Path("表示/Ｂｇ.PNG"));
}

TEST(FilePath, NameWithoutExtensionTakesFirstNameDotAnything) {
  CTestDir dir;
  dir.Write("SE01.WAV", "w");
  dir.Write("se01.ogg.bak", "b");
  dir.Write("se011.ogg", "o");
  dir.MakeFolder("BG.d");
  std::string host;
  EXPECT_EQ(FindInHostFolder(dir.Root(), "se01", true, &host), HostEntryKind::file);
  EXPECT_EQ(host, dir.Path("se01.ogg.bak"));  // "se01.ogg.bak" folds before "se01.wav"
  EXPECT_EQ(FindInHostFolder(dir.Root(), "bg", true, &host), HostEntryKind::folder);
  // The dot must follow the wanted name directly. Here "se0" is followed by '1' in every file,
  // just as "se011.ogg" is no match for "se01".
  EXPECT_EQ(FindInHostFolder(dir.Root(), "se0", true, &host), HostEntryKind::missing);
}

TEST(FilePath, FolderIsIndexedAgainAfterAMissWhenItChanged) {
  CTestDir dir;
  dir.Write("a.txt", "a");
  std::string host;
  // This lookup reads the folder before NewFile.txt exists, so the next one can succeed only if
  // the folder is read again.
  ASSERT_EQ(FindInHostFolder(dir.Root(), "A.TXT", false, &host), HostEntryKind::file);
  dir.Write("NewFile.txt", "n");
  EXPECT_EQ(FindInHostFolder(dir.Root(), "newfile.TXT", false, &host), HostEntryKind::file);
  std::filesystem::remove(dir.Path("NewFile.txt"));
  EXPECT_EQ(FindHostPath(dir.Root() + "/newfile.txt", &host), HostEntryKind::missing);
}

TEST(FilePath, CreatePathUsesExistingMatchOrUtf8Name) {
  CTestDir dir;
  dir.MakeFolder("Save");
  dir.Write("Save/moldan.sav", "");
  std::string host;
  ASSERT_TRUE(MakeHostPathForCreate(dir.Root() + "\\SAVE\\MOLDAN.SAV", &host));
  EXPECT_EQ(host, dir.Path("Save/moldan.sav"));
  // The two sources of a name mix here: "/save" takes the existing spelling "Save", and the
  // unmatched last component is converted to UTF-8.
  ASSERT_TRUE(MakeHostPathForCreate(dir.Root() + "/save/" + Utf8ToSjis("表.SAV"), &host));
  EXPECT_EQ(host, dir.Path("Save/表.SAV"));
  // Only the last component may be new. A missing folder makes the call fail.
  EXPECT_FALSE(MakeHostPathForCreate(dir.Root() + "/nofolder/x.sav", &host));
}

}  // namespace
