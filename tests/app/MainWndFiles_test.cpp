// The main window opens the archive sets and the save file of the game folder when it starts.
#include <gtest/gtest.h>

#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "files/ArchiveSet.h"
#include "files/SaveFile.h"
#include "tests/support/ShellFixture.h"
#include "tools/lib/PackWriter.h"

namespace {

// Lays out a game folder with loose data files, a packed effect archive and no music archive,
// starts the application on it, then reads through the window's archive sets and the global save
// file to check what the start opened.
class MainWndFilesTest : public ShellTest {};

TEST_F(MainWndFilesTest, StartOpensTheArchiveSetsAndTheSaveFile) {
  MakeGameFolder("data");
  WriteGameFile("data/Frame.PNG", "folder frame");
  MakeGameFolder("Voice");
  std::vector<uint8_t> pack;
  ASSERT_TRUE(BuildZkPack({{"SE01.WAV", {'w', 'a', 'v'}}}, PackOrder::sorted, &pack));
  WriteGameFile("SE", std::string(pack.begin(), pack.end()));
  ASSERT_TRUE(StartApp());
  ASSERT_NE(g_mainWnd, nullptr);

  ASSERT_NE(g_mainWnd->m_dataArchive, nullptr);
  EXPECT_EQ(g_mainWnd->m_dataArchive->GetCount(), 2u);  // the folder and the cache
  uint32_t size = 0;
  // Written as Frame.PNG in a folder named data, so the lookup has to ignore letter case.
  uint8_t* frame = g_mainWnd->m_dataArchive->LoadWhole("FRAME.png", size);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(frame), size), "folder frame");
  // The string above holds its own copy of the bytes, so the loaded buffer is no longer needed.
  g_mainWnd->m_dataArchive->FreeLoaded();

  ASSERT_NE(g_mainWnd->m_effectArchive, nullptr);
  // The pack's entry is SE01.WAV: the name matches without its extension and in another case.
  EXPECT_TRUE(g_mainWnd->m_effectArchive->OpenFile("se01"));
  EXPECT_EQ(g_mainWnd->m_effectArchive->GetSize(), 3u);
  ASSERT_NE(g_mainWnd->m_musicArchive, nullptr);
  EXPECT_EQ(g_mainWnd->m_musicArchive->GetCount(), 0u);  // no WMSC: an empty set
  EXPECT_FALSE(g_mainWnd->m_musicArchive->OpenFile("BGM01.OGG"));

  EXPECT_TRUE(g_saveFile.IsOpen());
  EXPECT_EQ(g_saveFile.m_header.autoAdvanceWait, 13);
  EXPECT_EQ(GetSaveDataStart(1), 7440u);
  // The new file ends exactly at the offset GetSaveDataStart(1) gives, 7440.
  EXPECT_EQ(ReadGameFile("MOLDAN.SAV").size(), 7440u);
  g_saveFile.Close();
}

}  // namespace
