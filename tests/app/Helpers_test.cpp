// Cursor set, input state and the worker thread.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "app/CursorSet.h"
#include "app/GameApp.h"
#include "app/InputState.h"
#include "app/MainWnd.h"
#include "app/WorkerThread.h"
#include "files/ArchiveSet.h"
#include "platform/VirtualKeys.h"
#include "tests/support/CursorFileWriter.h"
#include "tests/support/ShellFixture.h"

namespace {

TEST_F(ShellTest, CursorKindsMapToSlots) {
  EXPECT_EQ(CCursorSet::SlotOfKind(-14), 0);
  EXPECT_EQ(CCursorSet::SlotOfKind(-2), 12);
  EXPECT_EQ(CCursorSet::SlotOfKind(31), 45);
  EXPECT_EQ(CCursorSet::SlotOfKind(50), 18);
  // Kinds below -14 stay inside the table.
  EXPECT_EQ(CCursorSet::SlotOfKind(-20), 40);
  EXPECT_EQ(CCursorSet::SlotOfKind(INT32_MIN) >= 0, true);
}

TEST_F(ShellTest, CursorDefaultOverrideAndTemporaryKinds) {
  CCursorSet set;
  set.SetDefaultKind(-2);
  EXPECT_EQ(m_backend.SystemCursorKind(m_backend.CurrentCursor()), SystemCursor::Arrow);
  set.SetOverrideKind(-14);
  EXPECT_EQ(m_backend.SystemCursorKind(m_backend.CurrentCursor()), SystemCursor::Wait);
  set.SetTemporaryKind(-4);
  EXPECT_EQ(m_backend.SystemCursorKind(m_backend.CurrentCursor()), SystemCursor::IBeam);
  set.Restore();
  EXPECT_EQ(m_backend.SystemCursorKind(m_backend.CurrentCursor()), SystemCursor::Wait);
  // Restore shows the cursor again even when the same slot was shown last.
  uint32_t calls = m_backend.SetCursorCalls();
  set.SetOverrideKind(-3);
  set.SetTemporaryKind(-3);
  EXPECT_EQ(m_backend.SetCursorCalls(), calls + 2);
  set.ClearOverride();
  EXPECT_EQ(m_backend.SystemCursorKind(m_backend.CurrentCursor()), SystemCursor::Arrow);
  // A kind that is not loaded changes nothing.
  set.SetDefaultKind(5);
  EXPECT_EQ(set.m_defaultSlot, 12);
}

TEST_F(ShellTest, CursorLoadedFromMemoryReplacesItsSlot) {
  CCursorSet set;
  std::string file = MakeCursorFile(32, 32, 0xFF00FF00, 3, 4);
  ASSERT_TRUE(set.LoadFromMemory(0, reinterpret_cast<const uint8_t*>(file.data()), file.size()));
  EXPECT_TRUE(m_backend.IsMemoryCursor(set.m_handles[14]));
  set.SetOverrideKind(0);
  EXPECT_EQ(set.m_overrideSlot, 14);
  // Loading the override's kind again resets the override to none.
  ASSERT_TRUE(set.LoadFromMemory(0, reinterpret_cast<const uint8_t*>(file.data()), file.size()));
  EXPECT_EQ(set.m_overrideSlot, -1);
  EXPECT_EQ(set.m_shownSlot, -1);
  // A broken file loads nothing and keeps the slot.
  CursorHandle kept = set.m_handles[14];
  EXPECT_FALSE(set.LoadFromMemory(0, reinterpret_cast<const uint8_t*>(file.data()), 20));
  EXPECT_EQ(set.m_handles[14], kept);
  // Without a data archive there is nothing to load from.
  EXPECT_FALSE(set.LoadFromArchive(1, "CURSOR.CUR"));
}

TEST_F(ShellTest, CursorLoadedFromTheDataArchive) {
  MakeGameFolder("DATA");
  WriteGameFile("DATA/ARROW.CUR", MakeCursorFile(32, 32, 0xFF0000FF, 1, 1));
  WriteGameFile("DATA/BROKEN.CUR", "not a cursor");
  ASSERT_EQ(chdir(m_folder.c_str()), 0);
  ASSERT_TRUE(StartApp());
  ASSERT_NE(g_mainWnd->m_dataArchive, nullptr);
  CCursorSet& set = *g_mainWnd->m_cursorSet;
  EXPECT_TRUE(set.LoadFromArchive(3, "ARROW.CUR"));
  EXPECT_TRUE(m_backend.IsMemoryCursor(set.m_handles[17]));
  EXPECT_FALSE(set.LoadFromArchive(4, "BROKEN.CUR"));
  EXPECT_FALSE(set.LoadFromArchive(4, "MISSING.CUR"));
  EXPECT_EQ(set.m_handles[18], nullptr);
}

TEST_F(ShellTest, InputStatePressReleaseAndPolling) {
  CInputState in;
  in.Press(VK_RETURN);
  EXPECT_TRUE(in.IsPressed(VK_RETURN));
  in.Release(VK_RETURN);
  EXPECT_FALSE(in.IsPressed(VK_RETURN));
  EXPECT_TRUE(in.ConsumeRelease(VK_RETURN));
  EXPECT_FALSE(in.ConsumeRelease(VK_RETURN));
  in.Press(0x1FF);  // only the low 8 bits count
  EXPECT_TRUE(in.IsPressed(0xFF));
  // A pressed button whose physical button is up is marked released.
  in.Press(VK_LBUTTON);
  in.Press(VK_RBUTTON);
  m_backend.SetKeyDown(VK_RBUTTON, true);
  in.PollMouseButtons();
  EXPECT_TRUE(in.IsReleased(VK_LBUTTON));
  EXPECT_TRUE(in.IsPressed(VK_RBUTTON));
  // With swapped buttons the logical right button is the physical left one.
  m_backend.SetMouseButtonsSwapped(true);
  in.PollMouseButtons();
  EXPECT_TRUE(in.IsReleased(VK_RBUTTON));
}

TEST_F(ShellTest, SkipRequests) {
  CInputState in;
  EXPECT_FALSE(in.IsSkipRequested());
  m_backend.SetKeyDown(VK_CONTROL, true);
  EXPECT_TRUE(in.IsSkipRequested());
  EXPECT_TRUE(in.IsSkipRequested());  // held Ctrl asks on every call
  m_backend.SetKeyDown(VK_CONTROL, false);
  // A new left press asks once; the request stays consumed while the button is held.
  m_backend.SetKeyDown(VK_LBUTTON, true);
  EXPECT_TRUE(in.IsSkipRequested());
  EXPECT_FALSE(in.IsSkipRequested());
  m_backend.SetKeyDown(VK_CONTROL, true);
  EXPECT_FALSE(in.IsSkipRequested());  // the marked press wins over Ctrl
  m_backend.SetKeyDown(VK_CONTROL, false);
  m_backend.SetKeyDown(VK_LBUTTON, false);
  EXPECT_FALSE(in.IsSkipRequested());  // clears the mark
  // Swapped buttons: the physical right button is watched.
  m_backend.SetMouseButtonsSwapped(true);
  m_backend.SetKeyDown(VK_LBUTTON, true);
  EXPECT_FALSE(in.IsSkipRequested());
  m_backend.SetKeyDown(VK_RBUTTON, true);
  EXPECT_TRUE(in.IsSkipRequested());
  m_backend.SetKeyDown(VK_RBUTTON, false);
  m_backend.SetKeyDown(VK_LBUTTON, false);
  EXPECT_FALSE(in.IsSkipRequested());
  m_backend.SetKeyDown(VK_RETURN, true);
  EXPECT_TRUE(in.IsSkipRequested());
  EXPECT_FALSE(in.IsSkipRequested());
}

uint32_t CountTo(void* arg) {
  auto* n = static_cast<std::atomic<int>*>(arg);
  for (int i = 0; i < 1000; ++i) n->fetch_add(1);
  return 7;
}

std::atomic<bool> g_release{false};
uint32_t WaitForRelease(void*) {
  while (!g_release.load()) std::this_thread::yield();
  return 1;
}

TEST(WorkerThread, RunsPollsAndJoins) {
  CWorkerThread t;
  EXPECT_TRUE(t.HasEnded());  // nothing started
  std::atomic<int> n{0};
  ASSERT_TRUE(t.Start(&CountTo, &n));
  EXPECT_EQ(t.m_running, 1);
  while (!t.HasEnded()) std::this_thread::yield();
  EXPECT_EQ(n.load(), 1000);
  EXPECT_EQ(t.m_exitCode, 7u);
  EXPECT_EQ(t.m_running, 0);
  // A thread still running is reported as such, then joined by the owner's end.
  g_release = false;
  ASSERT_TRUE(t.Start(&WaitForRelease, nullptr));
  EXPECT_FALSE(t.HasEnded());
  g_release = true;
}

TEST(WorkerThread, ClosingTheHandleOfARunningThreadLetsItFinish) {
  g_release = false;
  {
    CWorkerThread t;
    ASSERT_TRUE(t.Start(&WaitForRelease, nullptr));
    t.CloseThreadHandle();  // detached, not dropped: no termination of the process
    EXPECT_TRUE(t.HasEnded());
  }
  g_release = true;
  // A new start after a finished one joins the old thread first.
  CWorkerThread t;
  std::atomic<int> n{0};
  ASSERT_TRUE(t.Start(&CountTo, &n));
  ASSERT_TRUE(t.Start(&CountTo, &n));
  while (!t.HasEnded()) std::this_thread::yield();
  EXPECT_EQ(n.load(), 2000);
}

}  // namespace
