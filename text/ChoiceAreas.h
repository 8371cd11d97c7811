// Clickable areas of the picture: up to 64 rectangles (or regions painted into an 800x600
// layout mask), each available while a script variable is non-zero or a flag is set. While the
// script waits the area under the cursor is shown inverted; a click, Enter or the right button
// picks, and the arrow keys move between areas along link records or by geometry. The main
// window keeps one and feeds it its mouse and key messages.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/PlatformTypes.h"
#include "script/ScriptSystem.h"
#include "text/ChoiceAreaHost.h"

struct ChoiceAreaRecord {
  PlatformRect m_rect;  // client coordinates
  uint8_t m_usesVariable = 0;
  uint16_t m_index = 0;
  uint8_t m_blue = 0, m_green = 0, m_red = 0;
  uint8_t m_lit = 0;  // highlighted now
};

// The area an arrow key moves to, and the one to try instead when that is not available.
// Values are area numbers; 255 means none.
struct ChoiceLinkRecord {
  uint8_t up = 0, down = 0, left = 0, right = 0;
  uint8_t nextUp = 0, nextDown = 0, nextLeft = 0, nextRight = 0;
  uint8_t present = 0;
};

class CChoiceAreas {
 public:
  static constexpr int32_t kAreaCount = 64;
  static constexpr int32_t kLayoutWidth = 800;
  static constexpr int32_t kLayoutHeight = 600;

  // The host must outlive the areas; null serves CNoChoiceAreaHost.
  explicit CChoiceAreas(CChoiceAreaHost* host);

  // --- what the script sets ---
  void DefineArea(int32_t area, const ScriptChoiceArea& def);
  void LinkArea(int32_t area, const uint8_t* links);
  // A default other than -1 becomes the default area; no area is current afterwards.
  void Reset(int32_t defaultArea);
  // Waits for a pick: mode 2 lets the right button cancel. The area under the cursor lights.
  void Begin(int32_t areaVariable, int32_t codeVariable, uint8_t count, uint8_t rightCancels);
  // One poll: the area (or -2 for a cursor outside the picture) and a code into the variables.
  void Poll(int32_t areaVariable, int32_t codeVariable, uint8_t count, uint8_t escapeCancels,
            uint8_t onRelease);

  // --- the layout mask ---
  // ".pxm" is added to a name without extension; refuses positions outside 0..800, 0..600.
  bool LoadLayout(const std::string& name, int32_t x, int32_t y);
  void FreeLayout() { m_layout.reset(); }
  // Paints value into the mask where a VRAM slot's pixels are non-zero.
  void SetRegion(const ScriptChoiceRegion& region);
  // The mask byte, or -1 without a mask or outside the picture.
  int32_t GetLayoutValue(int32_t x, int32_t y) const;

  // --- queries and drawing ---
  // The first available area below the count holding the point (in its rectangle or by the
  // mask byte); -1 for none.
  int32_t HitTest(PlatformPoint point);
  bool IsEnabled(int32_t index);
  // The same without the count (indices outside 0-63 are unavailable).
  bool IsEnabledAt(int32_t index);
  // Inverts the area on the shown picture (twice restores it).
  void Draw(int32_t index);
  // Writes the pick into the script's variables, takes the highlights away, ends the wait.
  void Choose(PlatformPoint point, int32_t code);
  // Moves index along the link records for the arrow key; false without a present record.
  bool NavigateLinks(int32_t& index, uint32_t vk);
  // The nearest available area in the arrow's direction, else the farthest on the other side.
  int32_t FindInDirection(int32_t current, uint32_t vk);

  // --- the main window's mouse and key messages ---
  // A left button press: in choice mode it picks (when an area is current, the click is
  // synthetic or it lies in the picture).
  void OnLButtonDown(PlatformPoint point, bool synthetic);
  // Whether a left button release may advance the text: never in choice mode.
  bool AllowsAdvance(PlatformPoint point, bool synthetic) const;
  // After a real left button release: keyboard navigation ends at the area under the point.
  void OnLButtonUp(PlatformPoint point, bool synthetic, uint8_t& keyboardNavigation);
  void OnRButtonDown(PlatformPoint point);
  // A mouse move in choice mode: the highlight follows the area under the point.
  void OnMouseMove(PlatformPoint point);
  // The area under the point becomes current (a mouse move to a new point, ending keyboard
  // navigation).
  void TakeAreaUnder(PlatformPoint point);
  // Enter in choice mode picks as a click does.
  void OnEnterKey();
  void OnArrowKey(uint32_t vk, uint8_t& keyboardNavigation);

  ChoiceAreaRecord m_areas[kAreaCount];
  ChoiceLinkRecord m_links[kAreaCount];
  uint8_t m_count = 0;
  uint8_t m_mode = 0;  // 0 off, 1 choosing, 2 choosing and the right button cancels
  int32_t m_areaVariable = 0;
  int32_t m_codeVariable = 0;
  uint8_t m_defaultArea = 0;
  int8_t m_currentArea = -1;
  int32_t m_lastArea = -1;
  std::unique_ptr<uint8_t[]> m_layout;  // 800 x 600 area numbers, row-major; null when none

 private:
  static bool IsInPicture(PlatformPoint p) {
    return p.x >= 0 && p.y >= 0 && p.x < kLayoutWidth && p.y < kLayoutHeight;
  }
  bool EnsureLayout();
  // The highlight of index on (lit) or off, drawn only when it changes.
  void SetLit(int32_t index, bool lit);

  CNoChoiceAreaHost m_noHost;
  CChoiceAreaHost* m_host;
};
