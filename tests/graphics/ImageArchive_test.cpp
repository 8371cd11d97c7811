// The image archive over a folder of pictures: PXQ, plain PNG and PXM loads and their failures.
#include "graphics/ImageArchive.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/HeadlessBackend.h"
#include "platform/ShiftJis.h"
#include "tools/lib/PngWriter.h"
#include "tools/lib/PxmWriter.h"
#include "tools/lib/PxqWriter.h"

namespace {

// Each test gets a fresh temporary folder holding one valid PXQ, one plain PNG, one undecodable
// file and one PXM, and opens the archive on it. A headless platform is installed for the
// duration, so message boxes are recorded and can be counted instead of shown. The tests then load
// by name and check pixels, parts and palette, or which failures raise a message.
class ImageArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = SetPlatform(&m_platform);
    std::string pattern = ::testing::TempDir() + "qvimages.XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated buffer.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    ASSERT_TRUE(mkdtemp(buf.data()));
    m_root = buf.data();
    std::filesystem::create_directories(m_root + "/PXM");

    std::vector<uint8_t> bgra(4 * 3 * 4);
    // The largest value is 47 * 5 = 235, so nothing wraps and byte k of the decoded picture must
    // be 5 * k.
    for (size_t i = 0; i < bgra.size(); ++i) bgra[i] = static_cast<uint8_t>(i * 5);
    ASSERT_TRUE(WritePng(4, 3, bgra.data(), PngKind::kRgba, false, m_png));
    PxqWriteOptions options;
    options.scramble0 = 0xDEADBEEF;
    options.withParts = true;
    options.parts = {{1, 2, 3, 4, 5, 6}};
    Write("BG01.pxq", WritePxq(m_png, options));
    Write("plain.png", m_png);
    Write("junk.pxq", {1, 2, 3});
    std::vector<uint8_t> indices(8 * 2, 7), palette(1024, 9);
    Write("MASK.pxm", WritePxm(8, 2, palette.data(), indices.data()));
    // The folder is opened with a backslash although it was created with a slash, so the archive
    // has to accept that separator.
    ASSERT_TRUE(m_archive.Open((m_root + "\\PXM").c_str(), 4, 0));
  }
  void TearDown() override {
    // Closing comes before the folder is deleted and while the test platform is still installed;
    // the previous platform returns last, before m_platform is destroyed with the fixture.
    m_archive.Close();
    std::filesystem::remove_all(m_root);
    SetPlatform(m_previous);
  }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(m_root + "/PXM/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  std::string m_root;
  std::vector<uint8_t> m_png;
  CImageArchive m_archive;
  CHeadlessBackend m_platform;
  CPlatformBackend* m_previous = nullptr;
};

TEST_F(ImageArchiveTest, LoadsPxqAndPlainPngRepeatedly) {
  for (int pass = 0; pass < 3; ++pass) {  // the second and third come from the cache
    // The case differs from the stored BG01.pxq, so the lookup must ignore it on every pass.
    auto s = m_archive.LoadSurface("bg01.PXQ", false);
    ASSERT_TRUE(s) << pass;
    EXPECT_EQ(s->GetWidth(), 4);
    EXPECT_EQ(s->GetBits()[5], 25);
    EXPECT_EQ(s->m_partCount, 1u);
    EXPECT_EQ(s->m_parts[0].srcY, 4);
  }
  auto png = m_archive.LoadSurface("plain.png", false);
  ASSERT_TRUE(png);
  EXPECT_EQ(png->m_partCount, 0u);
  EXPECT_TRUE(m_platform.MessageBoxes().empty());
}

TEST_F(ImageArchiveTest, MissingEntryIsReportedUnlessQuiet) {
  // The quiet miss runs first, so the single box counted below can only come from the second call.
  EXPECT_FALSE(m_archive.LoadSurface("NONE.pxq", true));
  EXPECT_TRUE(m_platform.MessageBoxes().empty());
  EXPECT_FALSE(m_archive.LoadSurface("NONE.pxq", false));
  ASSERT_EQ(m_platform.MessageBoxes().size(), 1u);
  const RecordedMessageBox& box = m_platform.MessageBoxes()[0];
  EXPECT_EQ(box.textSjis, std::string("NONE.pxq") + SjisText(" がオープンできません。"));
  EXPECT_EQ(box.captionSjis, "");
  EXPECT_EQ(box.flags, kMbOk);
  EXPECT_FALSE(m_archive.LoadSurface("junk.pxq", false)) << "undecodable: null, no message";
  EXPECT_EQ(m_platform.MessageBoxes().size(), 1u);
}

TEST_F(ImageArchiveTest, LoadsPxmThroughTheFileObject) {
  for (int pass = 0; pass < 2; ++pass) {
    auto s = m_archive.LoadPxm("mask.pxm");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetDepth(), 8);
    // Index 15 is the last of the 8 * 2 pixels, so the whole picture must have been read.
    EXPECT_EQ(s->GetBits()[15], 7);
    EXPECT_EQ(s->GetPalette()[0], 9);
  }
  // Cached bytes are read as a memory file.
  ASSERT_TRUE(m_archive.LoadSurface("BG01.pxq", true));
  // The name is found but its content is no PXM, so the load returns null. Neither this nor the
  // missing name below raises a message, though LoadPxm has no quiet argument here.
  EXPECT_FALSE(m_archive.LoadPxm("BG01.pxq"));
  EXPECT_FALSE(m_archive.LoadPxm("none.pxm"));
  EXPECT_TRUE(m_platform.MessageBoxes().empty());
}

}  // namespace
