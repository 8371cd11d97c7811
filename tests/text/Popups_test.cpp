// The popup panel and the choice popup: framed sizes, movability, skins that cannot be had,
// icon pictures and items.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "text/SelectWnd.h"

namespace {

// Pictures by name; a missing one is recorded as its message would be.
class FakePopupHost final : public CPopupHost {
 public:
  // Gives a new surface of the size registered under the name. An unregistered name is appended to
  // m_missing and yields null; a surface that cannot be created also yields null but is not
  // recorded.
  std::unique_ptr<CDibSurface> LoadPicture(const std::string& name) override {
    auto it = m_sizes.find(name);
    if (it == m_sizes.end()) {
      m_missing.push_back(name);
      return nullptr;
    }
    auto s = std::make_unique<CDibSurface>();
    if (!s->Create32Bit(it->second.first, it->second.second)) return nullptr;
    return s;
  }
  int32_t GetLanguage() override { return 0; }
  const FontDesc* GetFontDesc() override { return &m_desc; }

  std::map<std::string, std::pair<int32_t, int32_t>> m_sizes;
  std::vector<std::string> m_missing;
  FontDesc m_desc{};
};

// The expected sizes are multiples of 16 by 20, a third of the 48 by 60 frame picture each way.
// 100 by 50 holds 6 cells across and 2 down, so 96 by 40. At least 3 cells across and 2 down are
// kept, which is why 30 by 30, zero and negative sizes end at 48 by 40.
TEST(Popups, FramedSkinsAreReducedToWholeCells) {
  struct Case {
    int32_t w, h, builtW, builtH;
  } cases[] = {
      {100, 50, 96, 40}, {30, 30, 48, 40}, {48, 40, 48, 40}, {63, 79, 48, 60},
      {64, 80, 64, 80},  {0, 0, 48, 40},   {-20, -5, 48, 40},
  };
  for (const Case& c : cases) {
    FakePopupHost host;
    host.m_sizes["FRAME"] = {48, 60};
    CVKSWnd popup(&host);
    EXPECT_TRUE(popup.SetSize(c.w, c.h));  // no skin yet: kept as given
    EXPECT_EQ(popup.m_width, c.w);
    ASSERT_TRUE(popup.SetSkin(1, "FRAME"));
    EXPECT_EQ(popup.m_skinKind, CVKSWnd::kSkinFramed);
    ASSERT_TRUE(popup.m_skin && popup.m_canvas);
    EXPECT_EQ(popup.m_skin->GetWidth(), c.builtW) << c.w << "x" << c.h;
    EXPECT_EQ(popup.m_skin->GetHeight(), c.builtH) << c.w << "x" << c.h;
    EXPECT_EQ(popup.m_canvas->GetWidth(), c.builtW);
  }

  // A framed skin is built again at a new size; a plain one keeps its picture's size.
  FakePopupHost host;
  host.m_sizes["FRAME"] = {48, 60};
  host.m_sizes["PLAIN"] = {120, 70};
  CVKSWnd popup(&host);
  ASSERT_TRUE(popup.SetSkin(1, "FRAME"));
  // 200 / 16 gives 12 whole cells and 101 / 20 gives 5, hence 192 by 100.
  EXPECT_TRUE(popup.SetSize(200, 101));
  EXPECT_EQ(popup.m_skin->GetWidth(), 192);
  EXPECT_EQ(popup.m_skin->GetHeight(), 100);
  ASSERT_TRUE(popup.SetSkin(0, "PLAIN"));
  EXPECT_EQ(popup.m_skinKind, CVKSWnd::kSkinPicture);
  // Success here does not mean the size was taken: with a plain skin the popup stays at 120 by 70.
  EXPECT_TRUE(popup.SetSize(10, 10));
  EXPECT_EQ(popup.m_width, 120);
  EXPECT_EQ(popup.m_height, 70);
  EXPECT_FALSE(popup.m_framePicture);
}

TEST(Popups, AMissingSkinLeavesThePopupWithoutSkin) {
  FakePopupHost host;
  host.m_sizes["PLAIN"] = {120, 70};
  CVKSWnd popup(&host);
  ASSERT_TRUE(popup.SetSkin(0, "PLAIN"));
  // The first pass replaces a loaded plain skin, the second starts with no skin; both must end
  // with all four surfaces gone, so a failed load cannot leave the old picture behind.
  for (uint8_t framed : {0, 1}) {
    EXPECT_FALSE(popup.SetSkin(framed, "GONE"));
    EXPECT_EQ(popup.m_skinKind, CVKSWnd::kSkinNone);
    EXPECT_FALSE(popup.m_skin || popup.m_framePicture || popup.m_canvas || popup.m_background);
  }
  // One entry per failed call: each SetSkin asks the host for the picture once.
  EXPECT_EQ(host.m_missing, (std::vector<std::string>{"GONE", "GONE"}));
}

TEST(Popups, MovesAreRefusedAwayFromTheRequestedPositionWhileNotMovable) {
  CVKSWnd popup(nullptr);
  EXPECT_EQ(popup.m_widestChar, 8);  // half the font height outside the measuring layout
  popup.MoveTo(30, 40);
  EXPECT_EQ(popup.m_pos.x, 30);
  popup.SetRequestedPos({100, 200});
  EXPECT_EQ(popup.m_pos.x, 30);  // movable: it stays where it is
  popup.SetMovable(0);
  EXPECT_EQ(popup.m_pos.x, 100);  // back to the requested position
  EXPECT_EQ(popup.m_pos.y, 200);
  popup.MoveTo(5, 5);
  EXPECT_EQ(popup.m_pos.x, 100);
  popup.SetRequestedPos({7, 8});
  EXPECT_EQ(popup.m_pos.x, 7);
  EXPECT_EQ(popup.m_pos.y, 8);
  popup.SetMovable(1);
  popup.MoveTo(5, 5);
  EXPECT_EQ(popup.m_pos.x, 5);
}

TEST(Popups, ItemsAndIconPictures) {
  FakePopupHost host;
  host.m_sizes["ICONS"] = {64, 64};
  host.m_sizes["ICONS2"] = {32, 32};
  CSelectWnd select(&host);
  select.SetItem(31, 2, 40, 50);
  // Valid indexes are 0 to 31. 32 and -1 must be ignored, and the loop below checks that neither
  // landed in another slot.
  select.SetItem(32, 1, 1, 1);
  select.SetItem(-1, 1, 1, 1);
  EXPECT_TRUE(select.m_items[31].enabled);
  EXPECT_EQ(select.m_items[31].iconRow, 2);
  EXPECT_EQ(select.m_items[31].x, 40);
  EXPECT_EQ(select.m_items[31].y, 50);
  for (int i = 0; i < 31; ++i) EXPECT_FALSE(select.m_items[i].enabled) << i;

  ASSERT_TRUE(select.LoadItemImage("ICONS", 16));
  // Row comes first, then column: left is 1 * 16 and top is 2 * 16, with right and bottom one cell
  // further.
  const PlatformRect cell = select.GetIconCell(2, 1);
  EXPECT_EQ(cell.left, 16);
  EXPECT_EQ(cell.top, 32);
  EXPECT_EQ(cell.right, 32);
  EXPECT_EQ(cell.bottom, 48);
  ASSERT_TRUE(select.LoadItemImage("ICONS2", 8));
  EXPECT_EQ(select.m_itemImage->GetWidth(), 32);
  // A failed load also drops the picture loaded before it.
  EXPECT_FALSE(select.LoadItemImage("GONE", 8));
  EXPECT_FALSE(select.m_itemImage);
}

}  // namespace
