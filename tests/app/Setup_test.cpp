// The setup file: defaults, the nine UserSetup fields, the voice-archive rule and writing back.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "app/GameApp.h"
#include "platform/ShiftJis.h"
#include "tests/support/FifoRescue.h"
#include "tests/support/ShellFixture.h"
#include "tests/support/SoundFixtures.h"

namespace {

struct SetupCase {
  const char* name;
  const char* file;  // null: no setup file at all
  bool voiceArchive;
  uint8_t full, voice, effects, music, voiceLevel, effectLevel, musicLevel, speed;
  uint32_t switch7;
  const char* writtenUserSetup;
};

const SetupCase kCases[] = {
    {"Missing file gives defaults", nullptr, true, 0, 1, 1, 1, 128, 128, 128, 3, 1, "0,1,1,1,128,128,128,3,1"},
    {"Missing keys give defaults", "[StartUpInfo]\r\nHELP=x\r\n", true, 0, 1, 1, 1, 128, 128, 128, 3, 1,
     "0,1,1,1,128,128,128,3,1"},
    {"Nine fields", "[GameInfo]\r\nUserSetup=1,0,1,1,200,100,50,5,0\r\n", true, 1, 0, 1, 1, 200, 100, 50, 5, 0,
     "1,0,1,1,200,100,50,5,0"},
    {"Levels keep their low byte", "[GameInfo]\r\nUserSetup=0,1,1,1,300,-1,256,259,0\r\n", true, 0, 1, 1, 1, 44,
     255, 0, 3, 0, "0,1,1,1,44,255,0,3,0"},
    {"Switches store 1 for any non-zero", "[GameInfo]\r\nUserSetup=7,-3,0,9,1,2,3,4,5\r\n", true, 1, 1, 0, 1, 1,
     2, 3, 4, 1, "1,1,0,1,1,2,3,4,1"},
    {"Fewer fields keep the other defaults", "[GameInfo]\r\nUserSetup=1,0,0\r\n", true, 1, 0, 0, 1, 128, 128, 128,
     3, 1, "1,0,0,1,128,128,128,3,1"},
    {"Names match in any case, values are trimmed", "[gameinfo]\r\n userSETUP =  1,1,0,1,10,20,30,2,1  \r\n", true,
     1, 1, 0, 1, 10, 20, 30, 2, 1, "1,1,0,1,10,20,30,2,1"},
    {"An editor's UTF-8 mark before the first section", "\xEF\xBB\xBF[GameInfo]\r\nUserSetup=1,0,1,1,200,100,50,5,0\r\n",
     true, 1, 0, 1, 1, 200, 100, 50, 5, 0, "1,0,1,1,200,100,50,5,0"},
    {"No voice archive turns voices off", "[GameInfo]\r\nUserSetup=0,1,1,1,1,2,3,4,1\r\n", false, 0, 0, 1, 1, 1,
     2, 3, 4, 1, "0,0,1,1,1,2,3,4,1"},
};

void PrintTo(const SetupCase& c, std::ostream* os) { *os << c.name; }

class SetupTest : public ShellTest, public ::testing::WithParamInterface<SetupCase> {};

TEST_P(SetupTest, ReadsAndWritesBack) {
  const SetupCase& c = GetParam();
  if (c.file) WriteGameFile("MOLDAN.SUF", c.file);
  if (c.voiceArchive) MakeGameFolder("VOICE");
  ASSERT_EQ(chdir(m_folder.c_str()), 0);
  EXPECT_EQ(g_theApp.ReadSetup(), 1);
  EXPECT_EQ(g_theApp.m_fullScreen, c.full);
  EXPECT_EQ(g_theApp.m_voiceEnabled, c.voice);
  EXPECT_EQ(g_theApp.m_effectsEnabled, c.effects);
  EXPECT_EQ(g_theApp.m_musicEnabled, c.music);
  EXPECT_EQ(g_theApp.m_voiceLevel, c.voiceLevel);
  EXPECT_EQ(g_theApp.m_effectLevel, c.effectLevel);
  EXPECT_EQ(g_theApp.m_musicLevel, c.musicLevel);
  EXPECT_EQ(g_theApp.m_textSpeed, c.speed);
  EXPECT_EQ(g_theApp.m_optionSwitches[6], c.switch7);
  EXPECT_EQ(g_theApp.m_optionSwitches[0], 1u);
  EXPECT_EQ(g_theApp.m_voiceDataPresent, c.voiceArchive ? 1 : 0);
  EXPECT_EQ(g_theApp.m_voiceFolder, ".\\");
  g_theApp.WriteSetup();
  // The key keeps the file's own spelling, so compare without case.
  std::string written = ReadGameFile("MOLDAN.SUF");
  for (char& ch : written) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  EXPECT_NE(written.find(std::string("usersetup=") + c.writtenUserSetup + "\r\n"), std::string::npos) << written;
  // The desktop of the fake display is 1024x768: the centred position.
  EXPECT_NE(written.find("wndpos=110,74\r\n"), std::string::npos) << written;
}

INSTANTIATE_TEST_SUITE_P(Cases, SetupTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SetupCase>& i) {
                           std::string n;
                           for (const char* p = i.param.name; *p; ++p)
                             if (isalnum(static_cast<unsigned char>(*p))) n += *p;
                           return n;
                         });

TEST_F(ShellTest, SetupWriteKeepsEveryOtherLine) {
  WriteGameFile("MOLDAN.SUF",
                "; comment\r\n[StartUpInfo]\r\nKEY=abc\r\nICON=\r\n\r\n[GameInfo]\r\nWndPos=1,2\r\n"
                "UserSetup=1,0,1,1,200,100,50,5,0\r\nOther=keep\r\n[Extra]\r\nA=B\r\n");
  MakeGameFolder("VOICE");
  ASSERT_EQ(chdir(m_folder.c_str()), 0);
  g_theApp.ReadSetup();
  g_theApp.m_windowPos = {5, 6};
  g_theApp.WriteSetup();
  EXPECT_EQ(ReadGameFile("MOLDAN.SUF"),
            "; comment\r\n[StartUpInfo]\r\nKEY=abc\r\nICON=\r\n\r\n[GameInfo]\r\nWndPos=5,6\r\n"
            "UserSetup=1,0,1,1,200,100,50,5,0\r\nOther=keep\r\n[Extra]\r\nA=B\r\n");
}

TEST_F(ShellTest, SetupFileOfAnotherCaseIsUsed) {
  WriteGameFile("moldan.suf", "[GameInfo]\nUserSetup=1,1,1,1,9,9,9,9,1\n");
  MakeGameFolder("VOICE");
  ASSERT_EQ(chdir(m_folder.c_str()), 0);
  g_theApp.ReadSetup();
  EXPECT_EQ(g_theApp.m_voiceLevel, 9);
  g_theApp.WriteSetup();
  // Written back into the same file, with its own line ends.
  EXPECT_EQ(ReadGameFile("moldan.suf"), "[GameInfo]\nUserSetup=1,1,1,1,9,9,9,9,1\nWndPos=110,74\n");
}

// The icon the setup names is found as every game file is: a Shift-JIS name matches the file's
// name on disk and folders match in any letter case. The icon itself is one that ImageMagick
// wrote.
TEST_F(ShellTest, SetupIconIsFoundAsGameFilesAre) {
  std::vector<uint8_t> icon =
      MakeSoundFixture("setup-icon.ico", {"convert", "-size", "32x32", "xc:red", "%out"});
  ASSERT_FALSE(icon.empty()) << "ImageMagick's convert is needed";
  MakeGameFolder("Icons");
  WriteGameFile("Icons/ゲーム.ico", std::string(icon.begin(), icon.end()));
  MakeGameFolder("VOICE");
  ASSERT_EQ(chdir(m_folder.c_str()), 0);
  const struct {
    const char* icon;  // UTF-8 here, Shift-JIS in the file
    bool found;
  } cases[] = {{".\\ICONS\\ゲーム.ICO", true}, {"icons\\ゲーム.ico", true}, {".\\Icons\\none.ico", false}};
  for (const auto& c : cases) {
    WriteGameFile("MOLDAN.SUF", std::string("[StartUpInfo]\r\nICON=") + Utf8ToSjis(c.icon) + "\r\n");
    g_theApp.ReadSetup();
    EXPECT_EQ(g_theApp.m_icon != nullptr, c.found) << c.icon;
  }
}

// A setup file saved as UTF-16 (here by Python, with its byte-order mark) gives the player's
// settings, and the settings of this run reach it at exit in the same encoding.
TEST_F(ShellTest, SetupFileSavedAsUtf16ReadsAndIsWrittenBack) {
  std::vector<uint8_t> file = MakeSoundFixture(
      "setup-utf16.suf",
      {"python3", "-c",
       "import sys; open(sys.argv[1], 'wb').write('[StartUpInfo]\\r\\nHELP=\\u30d8\\u30eb\\u30d7.hlp\\r\\n"
       "[GameInfo]\\r\\nUserSetup=1,0,1,1,200,100,50,5,0\\r\\n'.encode('utf-16'))",
       "%out"});
  ASSERT_FALSE(file.empty()) << "python3 is needed";
  WriteGameFile("MOLDAN.SUF", std::string(file.begin(), file.end()));
  MakeGameFolder("VOICE");
  ASSERT_EQ(chdir(m_folder.c_str()), 0);
  g_theApp.ReadSetup();
  EXPECT_EQ(g_theApp.m_fullScreen, 1);
  EXPECT_EQ(g_theApp.m_voiceLevel, 200);
  EXPECT_EQ(g_theApp.m_textSpeed, 5);
  EXPECT_EQ(g_theApp.m_helpFile, Utf8ToSjis("ヘルプ.hlp"));
  g_theApp.m_musicLevel = 77;
  g_theApp.WriteSetup();
  EXPECT_EQ(ReadGameFile("MOLDAN.SUF").substr(0, 2), "\xFF\xFE");
  g_theApp.ReadSetup();
  EXPECT_EQ(g_theApp.m_musicLevel, 77);
  EXPECT_EQ(g_theApp.m_voiceLevel, 200);
  EXPECT_EQ(g_theApp.m_helpFile, Utf8ToSjis("ヘルプ.hlp"));
}

// A FIFO or a device in place of the setup file, or one far too large, gives the defaults at
// once, and the setup written at exit replaces it with a regular file.
TEST_F(ShellTest, HostileSetupFileGivesDefaultsWithoutWaiting) {
  const std::string path = m_folder + "MOLDAN.SUF";
  for (const char* kind : {"fifo", "device", "huge"}) {
    std::filesystem::remove(path);
    if (std::string(kind) == "fifo") {
      ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    } else if (std::string(kind) == "device") {
      ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0);
    } else {
      WriteGameFile("MOLDAN.SUF", "[GameInfo]\r\nUserSetup=1,0,1,1,9,9,9,9,0\r\n" + std::string(1 << 20, ';'));
    }
    MakeGameFolder("VOICE");
    ASSERT_EQ(chdir(m_folder.c_str()), 0);
    EXPECT_TRUE(ReturnsWithoutWaitingOn(path, [] { g_theApp.ReadSetup(); })) << kind;
    EXPECT_EQ(g_theApp.m_voiceLevel, 128) << kind;
    EXPECT_EQ(g_theApp.m_fullScreen, 0) << kind;
    EXPECT_TRUE(ReturnsWithoutWaitingOn(path, [] { g_theApp.WriteSetup(); })) << kind;
    struct stat st;
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << kind;
    EXPECT_NE(ReadGameFile("MOLDAN.SUF").find("UserSetup=0,1,1,1,128,128,128,3,1"), std::string::npos);
  }
}

}  // namespace
