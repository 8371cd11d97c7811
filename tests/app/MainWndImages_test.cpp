// The main window opens the game's picture archive at start, and refuses to start without one.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "graphics/ImageArchive.h"
#include "platform/ShiftJis.h"
#include "tests/support/ShellFixture.h"
#include "tools/lib/PxmWriter.h"

namespace {

// Starts the application once with a small picture in the PXM folder and once with that folder
// removed, checking a loaded pixel in the first case and the error box in the second.
class MainWndImagesTest : public ShellTest {};

TEST_F(MainWndImagesTest, StartOpensThePictureArchive) {
  std::vector<uint8_t> pixels(4 * 2, 3), palette(1024, 0);
  std::vector<uint8_t> pxm = WritePxm(4, 2, palette.data(), pixels.data());
  WriteGameFile("PXM/LAYOUT.pxm", std::string(pxm.begin(), pxm.end()));
  ASSERT_TRUE(StartApp());
  ASSERT_NE(g_mainWnd, nullptr);
  ASSERT_NE(g_mainWnd->m_imageArchive, nullptr);
  EXPECT_EQ(g_mainWnd->m_imageArchive->GetCount(), 2u);  // the folder and the cache
  auto mask = g_mainWnd->m_imageArchive->LoadPxm("layout.PXM");
  ASSERT_TRUE(mask);
  // Index 7 is the last of the 4 * 2 = 8 one-byte pixels, so the whole picture has to be decoded
  // to give 3 here.
  EXPECT_EQ(mask->GetBits()[7], 3);
}

TEST_F(MainWndImagesTest, MissingPictureArchiveEndsTheStart) {
  std::filesystem::remove_all(m_folder + "PXM");
  EXPECT_FALSE(StartApp());
  ASSERT_FALSE(m_backend.MessageBoxes().empty());
  // Calling back() on an empty list is undefined, so the assertion above must stop the test first.
  const RecordedMessageBox& box = m_backend.MessageBoxes().back();
  EXPECT_EQ(box.textSjis, SjisText("連結ファイル PXM が使用できません。"));
  EXPECT_EQ(box.flags, kMbOk | kMbIconStop);
}

}  // namespace
