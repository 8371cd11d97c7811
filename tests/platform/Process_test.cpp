// Starting other programs: the argument vector reaches the program untouched, stdin is
// /dev/null and our descriptors stay ours; the child is reaped; and the checks of texts handed
// to the document opener.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <thread>
#include <sstream>

#include "platform/Process.h"
#include "tests/support/FilesTestDir.h"

namespace {

// Starts small shell scripts with SpawnProgram, follows them with CChildWatch and compares what
// they wrote or returned. A test passes the pid to Watch and calls Join before it reads the
// script's output, since until then the child may still be writing. The last test starts no
// program: it checks the text filters and the search for a file inside a folder.
std::string ReadText(const std::string& path) {
  // A file that cannot be opened gives an empty text, so a script that never ran shows up as a
  // failed comparison.
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteScript(const std::string& path, const std::string& body) {
  // The temporary stream closes the file at the end of this statement. Linux refuses to execute a
  // file that is still open for writing.
  std::ofstream(path) << "#!/bin/sh\n" << body;
  chmod(path.c_str(), 0755);
}

TEST(Process, ArgumentsArriveAsGivenWithStdinFromDevNullAndNoOtherDescriptors) {
  CTestDir dir;
  const std::string out = dir.Path("argv.txt");
  // Every argument on a line of its own, then what stdin is and whether fd `held` is open.
  WriteScript(dir.Path("record"),
              "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + out + "\"\n"
              "readlink /proc/$$/fd/0 >> \"" + out + "\"\n"
              "if [ -e /proc/$$/fd/$1 ]; then echo held-open; else echo held-closed; fi >> \"" + out + "\"\n"
              "exit 3\n");
  const int held = open(dir.Path("argv.txt").c_str(), O_WRONLY | O_CREAT, 0644);  // no CLOEXEC
  // Numbers 0 to 2 are the standard streams; the script's check of `held` would then look at one
  // of those.
  ASSERT_GE(held, 3);
  const std::string heldText = std::to_string(held);
  // The first entry is the program's own name, which "$@" leaves out, so the recorded text begins
  // with the descriptor number. The shell syntax in the other entries must arrive as plain text.
  const int32_t pid = SpawnProgram(dir.Path("record"),
                                   {"record", heldText, "a b", "$(touch x)", "; rm -rf /", "*"}, false);
  ASSERT_GT(pid, 0);
  CChildWatch watch;
  ASSERT_TRUE(watch.Watch(pid));
  // One watch follows one child at a time, so a second request is turned down while the first is
  // active.
  EXPECT_FALSE(watch.Watch(pid));
  watch.Join();
  close(held);
  EXPECT_EQ(ReadText(out), heldText + "\na b\n$(touch x)\n; rm -rf /\n*\n/dev/null\nheld-closed\n");
  EXPECT_FALSE(std::filesystem::exists(dir.Path("x")));
}

TEST(Process, TheWatchReportsTheEndAndTheExitCode) {
  CTestDir dir;
  WriteScript(dir.Path("three"), "exit 3\n");
  CChildWatch watch;
  bool told = false;
  ASSERT_TRUE(watch.Watch(SpawnProgram(dir.Path("three"), {"three"}, false), [&] { told = true; }));
  EXPECT_TRUE(watch.IsWatching());
  while (!watch.HasEnded()) std::this_thread::yield();
  int32_t code = 0;
  EXPECT_TRUE(watch.HasEnded(&code));
  EXPECT_EQ(code, 3);
  watch.Join();
  // Read only after Join, because HasEnded does not promise that the callback has run.
  EXPECT_TRUE(told);
  EXPECT_FALSE(watch.IsWatching());
  // A program that cannot be started is reported by SpawnProgram itself as -1, not later as an
  // exit code.
  EXPECT_EQ(SpawnProgram(dir.Path("missing"), {"missing"}, false), -1);
  EXPECT_EQ(SpawnProgram("", {"x"}, false), -1);
}

TEST(Process, DocumentTextsAndFilesInsideTheFolder) {
  struct Case {
    const char* text;
    bool web, plain;
  } cases[] = {
      {"http://example.org/", true, true},
      {"HTTPS://example.org/a?b=c", true, true},
      {"https://", false, true},
      {"ftp://example.org/", false, true},
      {"file:///etc/passwd", false, true},
      {"-e http://x", false, false},
      {"http://x\ny", true, false},
      {"http://x\x7F", true, false},
      {"", false, false},
      {"manual.html", false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsWebAddress(c.text), c.web) << c.text;
    EXPECT_EQ(IsPlainDocumentText(c.text), c.plain) << c.text;
  }

  CTestDir dir;
  dir.MakeFolder("game/doc");
  dir.Write("game/doc/manual.html", "x");
  dir.Write("outside.txt", "x");
  std::filesystem::create_symlink(dir.Path("outside.txt"), dir.Path("game/link.txt"));
  const std::string game = dir.Path("game");
  char real[PATH_MAX];
  // The search returns the resolved path, so the expected value is resolved too, in case the test
  // folder is itself reached through a link.
  ASSERT_TRUE(realpath(dir.Path("game/doc/manual.html").c_str(), real));
  EXPECT_EQ(FindRegularFileInside(game, dir.Path("game/doc/manual.html")), real);
  EXPECT_EQ(FindRegularFileInside(game + "/", dir.Path("game/doc/../doc/manual.html")), real);
  EXPECT_EQ(FindRegularFileInside(game, dir.Path("game/doc")), "");  // a folder
  EXPECT_EQ(FindRegularFileInside(game, dir.Path("game/link.txt")), "");  // leads outside
  EXPECT_EQ(FindRegularFileInside(game, dir.Path("outside.txt")), "");
  EXPECT_EQ(FindRegularFileInside(game, dir.Path("game/none.txt")), "");
  // A sibling folder whose name starts like the game folder's is outside too.
  dir.MakeFolder("game2");
  dir.Write("game2/a.txt", "x");
  // As text this path begins with the game folder's path, so the comparison must also require a
  // separator after "game".
  EXPECT_EQ(FindRegularFileInside(game, dir.Path("game2/a.txt")), "");
}

}  // namespace
