// Key and mouse messages reach the input state through the message loop.
#include <gtest/gtest.h>

#include "app/CursorSet.h"
#include "app/GameApp.h"
#include "app/InputState.h"
#include "app/MainWnd.h"
#include "platform/VirtualKeys.h"
#include "tests/support/ShellFixture.h"

namespace {

PlatformEvent Key(PlatformEventType type, uint32_t vk) {
  PlatformEvent e;
  e.type = type;
  e.vk = vk;
  e.repeat = 1;
  return e;
}

PlatformEvent Button(PlatformEventType type, MouseButton b, PlatformPoint p = {100, 100}) {
  PlatformEvent e;
  e.type = type;
  e.button = b;
  e.point = p;
  return e;
}

TEST_F(ShellTest, KeysAndButtonsUpdateTheInputState) {
  ASSERT_TRUE(StartApp());
  Deliver(Key(PlatformEventType::KeyDown, VK_SPACE));
  EXPECT_TRUE(g_input->IsPressed(VK_SPACE));
  Deliver(Key(PlatformEventType::KeyDown, VK_SPACE));  // auto-repeat: still pressed
  Deliver(Key(PlatformEventType::KeyUp, VK_SPACE));
  EXPECT_TRUE(g_input->IsReleased(VK_SPACE));
  EXPECT_FALSE(g_input->IsPressed(VK_SPACE));
  // An Enter key-down counts though the key is up again by the time it is handled: the event
  // says it went down.
  Deliver(Key(PlatformEventType::KeyDown, VK_RETURN));
  EXPECT_TRUE(g_input->IsPressed(VK_RETURN));
  Deliver(Key(PlatformEventType::KeyUp, VK_RETURN));
  // A left press counts when its event carries the button as down, whatever the button's
  // state when the event is handled.
  Deliver(Button(PlatformEventType::ButtonDown, MouseButton::Left));
  EXPECT_FALSE(g_input->IsPressed(VK_LBUTTON));
  PlatformEvent press = Button(PlatformEventType::ButtonDblClk, MouseButton::Left);
  press.keyFlags = kMkLButton;
  Deliver(press);
  EXPECT_TRUE(g_input->IsPressed(VK_LBUTTON));
  Deliver(Button(PlatformEventType::ButtonUp, MouseButton::Left));
  EXPECT_TRUE(g_input->IsReleased(VK_LBUTTON));
  Deliver(Button(PlatformEventType::ButtonDown, MouseButton::Right));
  EXPECT_TRUE(g_input->IsPressed(VK_RBUTTON));
  Deliver(Button(PlatformEventType::ButtonUp, MouseButton::Right));
  EXPECT_TRUE(g_input->IsReleased(VK_RBUTTON));
  // The middle button leaves the input state alone.
  Deliver(Button(PlatformEventType::ButtonDown, MouseButton::Middle));
  Deliver(Button(PlatformEventType::ButtonUp, MouseButton::Middle));
  EXPECT_FALSE(g_input->IsPressed(VK_MBUTTON));
  EXPECT_FALSE(g_input->IsReleased(VK_MBUTTON));
}

TEST_F(ShellTest, CursorOverTheClientAreaIsRestored) {
  ASSERT_TRUE(StartApp());
  g_mainWnd->m_cursorSet->SetTemporaryKind(-4);
  EXPECT_EQ(m_backend.SystemCursorKind(m_backend.CurrentCursor()), SystemCursor::IBeam);
  PlatformEvent e;
  e.type = PlatformEventType::SetCursor;
  e.inClient = 1;
  Deliver(e);
  EXPECT_EQ(m_backend.SystemCursorKind(m_backend.CurrentCursor()), SystemCursor::Arrow);
}

TEST_F(ShellTest, PaintWithoutADisplayPresentsTheCanvas) {
  ASSERT_TRUE(StartApp());
  size_t before = m_backend.Presents().size();
  PlatformEvent e;
  e.type = PlatformEventType::Paint;
  e.rect = PlatformRect{0, 0, 800, 600};
  Deliver(e);
  ASSERT_EQ(m_backend.Presents().size(), before + 1);
  EXPECT_EQ(m_backend.Presents().back().right, 800);
}

}  // namespace
