// The choice popup's items and icon picture.
#include "text/SelectWnd.h"

CSelectWnd::CSelectWnd(CPopupHost* host) : CVKSWnd(host) {}

CSelectWnd::~CSelectWnd() = default;

bool CSelectWnd::LoadItemImage(const std::string& name, uint8_t cellSize) {
  m_itemImage.reset();
  m_itemImage = Host().LoadPicture(name);
  m_cellSize = cellSize;
  return m_itemImage != nullptr;
}

void CSelectWnd::SetItem(int32_t index, uint8_t iconRow, int32_t x, int32_t y) {
  if (index < 0 || index >= kItemCount) return;
  SelectItem& item = m_items[index];
  item.enabled = 1;
  item.iconRow = iconRow;
  item.x = x;
  item.y = y;
  // (An open window would lay its items out again.)
}

void CSelectWnd::ClearHover() {}

PlatformRect CSelectWnd::GetIconCell(int32_t row, int32_t column) const {
  const int32_t s = m_cellSize;
  return PlatformRect{column * s, row * s, (column + 1) * s, (row + 1) * s};
}
