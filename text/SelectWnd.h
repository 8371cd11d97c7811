// The choice popup: a popup panel that holds up to 32 items, each one cell of an icon grid
// picture at a position of its own, and up to 32 text labels. As its window is never opened,
// the items are kept and the icon picture is loaded, but nothing is drawn and nothing is chosen
// through it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "text/PopupWindow.h"

struct SelectItem {
  uint8_t enabled = 0;
  uint8_t hover = 0;  // 0 none, 1 hovered, 2 pressed
  uint8_t iconRow = 0;
  int32_t x = 0;
  int32_t y = 0;
  std::string text;
  PlatformRect rect{};
};

struct SelectLabel {
  std::string text;
  PlatformRect rect{};
  int32_t a = 0, b = 0;
};

class CSelectWnd : public CVKSWnd {
 public:
  static constexpr int32_t kItemCount = 32;
  static constexpr int32_t kLabelCount = 32;

  explicit CSelectWnd(CPopupHost* host);
  ~CSelectWnd() override;

  // Frees the old icon picture, then loads `name`; false (and no picture) when it cannot be
  // loaded. The icon of row r and column c is the cell {c*size, r*size, (c+1)*size, (r+1)*size}.
  bool LoadItemImage(const std::string& name, uint8_t cellSize);
  // Items 0-31 become enabled with their icon row and position; other indices are ignored.
  void SetItem(int32_t index, uint8_t iconRow, int32_t x, int32_t y);
  // Clears the hover marks of an open window: nothing here.
  void ClearHover();
  // The icon cell of row and column in the icon picture.
  PlatformRect GetIconCell(int32_t row, int32_t column) const;

  uint8_t m_choiceState = 0;
  std::unique_ptr<CDibSurface> m_itemImage;
  uint8_t m_cellSize = 0;
  uint8_t m_itemColour[3] = {0, 0, 0};
  SelectItem m_items[kItemCount];
  uint8_t m_itemCount = 0;
  uint8_t m_showIcons = 0, m_showTexts = 0, m_centre = 1, m_highlightBar = 0;
  int32_t m_pressedItem = -1;
  int32_t m_resultVariable = -1;
  uint8_t m_mouseCaptured = 0;
  int32_t m_lastResult = -1;
  SelectLabel m_labels[kLabelCount];
  int32_t m_labelCount = 0;
};
