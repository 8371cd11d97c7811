/*
 * Plays a window, its input, timers and message boxes entirely in memory, against a clock that
 * moves only when told to. SetTime and AdvanceTime change m_now, run the due timers and then move
 * due scheduled events into m_events, from which PollEvent takes them. SleepMs and SleepUntilEvent
 * go through AdvanceTime, so a sleeping loop makes progress without real waiting. Window calls
 * just update fields that the getters report. m_timerLock covers the clock and the timer map, not
 * the event queues, key set or window state.
 */
#include "platform/HeadlessBackend.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/CursorFile.h"
#include "platform/File.h"

CHeadlessBackend::CHeadlessBackend() {
  m_modes = {{640, 480, 32, 60}, {800, 600, 32, 60}, {1024, 768, 32, 60}};
}

CHeadlessBackend::~CHeadlessBackend() = default;

void CHeadlessBackend::SetTime(uint32_t ms) {
  {
    // The inner block releases the lock before FireDueTimers, which takes the same non-recursive
    // mutex and would deadlock otherwise.
    std::lock_guard<std::mutex> guard(m_timerLock);
    m_now = ms;
  }
  FireDueTimers();
  DeliverScheduled();
}

void CHeadlessBackend::AdvanceTime(uint32_t ms) {
  {
    std::lock_guard<std::mutex> guard(m_timerLock);
    m_now += ms;
  }
  // Timers run before scheduled events are delivered, so an event pushed by a timer callback is
  // queued ahead of scheduled ones that fall due in the same step.
  FireDueTimers();
  DeliverScheduled();
}

void CHeadlessBackend::ScheduleEvent(uint32_t atMs, const PlatformEvent& event) {
  m_scheduled.emplace(atMs, event);
  // An event whose time has already come is queued at once instead of waiting for the next clock
  // change.
  DeliverScheduled();
}

// Works from the earliest entry and stops at the first one not yet due. Events scheduled for the
// same time keep the order in which they were added, as a multimap guarantees.
void CHeadlessBackend::DeliverScheduled() {
  uint32_t now = GetTimeMs();
  while (!m_scheduled.empty() && TimeReached(now, m_scheduled.begin()->first)) {
    // A copy, because the erase below destroys the stored event.
    const PlatformEvent e = m_scheduled.begin()->second;
    m_scheduled.erase(m_scheduled.begin());
    // Mouse buttons share the key set with the keyboard, under 1 for left, 2 for right and 4 for
    // any other.
    auto buttonKey = [](MouseButton b) -> uint32_t {
      return b == MouseButton::Left ? 1u : b == MouseButton::Right ? 2u : 4u;
    };
    switch (e.type) {
      case PlatformEventType::ButtonDown:
      // A double click counts as a press. The key state changes when the event enters the queue,
      // not when it is polled, so IsKeyDown can be ahead of the events still waiting.
      case PlatformEventType::ButtonDblClk: SetKeyDown(buttonKey(e.button), true); break;
      case PlatformEventType::ButtonUp: SetKeyDown(buttonKey(e.button), false); break;
      case PlatformEventType::KeyDown:
      case PlatformEventType::SysKeyDown: SetKeyDown(e.vk, true); break;
      case PlatformEventType::KeyUp:
      case PlatformEventType::SysKeyUp: SetKeyDown(e.vk, false); break;
      default: break;
    }
    m_events.push_back(e);
  }
}

void CHeadlessBackend::SleepUntilEvent(uint32_t timeoutMs) {
  if (!m_events.empty()) return;
  uint32_t step = timeoutMs;
  if (!m_scheduled.empty()) {
    uint32_t until = m_scheduled.begin()->first - GetTimeMs();
    // The signed test keeps an overdue entry, whose unsigned difference would be huge, from
    // counting as a future one. At time 100 with an event at 130, a timeout of 50 sleeps 30 and a
    // timeout of 10 sleeps 10.
    if (static_cast<int32_t>(until) >= 0 && until < step) step = until;
  }
  ++m_sleepCount;
  m_sleptMs += step;
  AdvanceTime(step);
}

// Takes one due timer per pass, lowest id first rather than earliest due, and searches again from
// the start because a callback may have changed the map. The clock already stands at the end of
// the step: after AdvanceTime(100) from 0, a 30 ms timer that restarts itself in its callback is
// next due at 130, so it fires once, not three times.
void CHeadlessBackend::FireDueTimers() {
  for (;;) {
    std::function<void()> callback;
    {
      std::lock_guard<std::mutex> guard(m_timerLock);
      auto due = m_timers.end();
      for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        if (TimeReached(m_now, it->second.due)) {
          due = it;
          break;
        }
      }
      if (due == m_timers.end()) return;
      // Moved out and erased under the lock but called after its release, so that the callback can
      // start or cancel timers itself.
      callback = std::move(due->second.callback);
      m_timers.erase(due);
    }
    if (callback) callback();
  }
}

uint32_t CHeadlessBackend::GetTimeMs() {
  std::lock_guard<std::mutex> guard(m_timerLock);
  return m_now;
}

void CHeadlessBackend::SleepMs(uint32_t ms) { AdvanceTime(ms); }

uint32_t CHeadlessBackend::StartOneShotTimer(uint32_t delayMs, std::function<void()> callback) {
  std::lock_guard<std::mutex> guard(m_timerLock);
  uint32_t id = m_nextTimerId++;
  // Skips 0 when the counter wraps, so 0 is not handed out as an id.
  if (m_nextTimerId == 0) m_nextTimerId = 1;
  m_timers[id] = Timer{m_now + delayMs, std::move(callback)};
  return id;
}

void CHeadlessBackend::CancelTimer(uint32_t id) {
  std::lock_guard<std::mutex> guard(m_timerLock);
  // An unknown or already fired id is ignored.
  m_timers.erase(id);
}

void CHeadlessBackend::SetDesktop(uint32_t bitsPerPixel, int32_t width, int32_t height,
                                  uint32_t refreshRate) {
  m_desktopBpp = bitsPerPixel;
  m_desktopWidth = width;
  m_desktopHeight = height;
  m_desktopRefresh = refreshRate;
}

void CHeadlessBackend::GetDesktopSize(int32_t& width, int32_t& height) {
  width = m_desktopWidth;
  height = m_desktopHeight;
}

bool CHeadlessBackend::GetCurrentDisplayMode(DisplayModeInfo& mode) {
  mode = DisplayModeInfo{static_cast<uint32_t>(m_desktopWidth), static_cast<uint32_t>(m_desktopHeight),
                         m_desktopBpp, m_desktopRefresh};
  return true;
}

bool CHeadlessBackend::GetDisplayMode(uint32_t index, DisplayModeInfo& mode) {
  if (index >= m_modes.size()) return false;
  mode = m_modes[index];
  return true;
}

bool CHeadlessBackend::CreateNativeWindow(const NativeWindowParams& params) {
  // One window at a time; a refused call leaves the recorded state as it was.
  if (m_windowCreationFails || m_hasWindow) return false;
  m_hasWindow = true;
  m_windowsCreated++;
  m_visible = params.visible;
  m_minimized = false;
  // A new window counts as active even when it is created hidden.
  m_active = true;
  m_bordered = params.bordered;
  m_fullScreen = params.fullScreen;
  m_x = params.x;
  m_y = params.y;
  m_caption = params.captionSjis;
  m_icon = params.icon;
  return true;
}

void CHeadlessBackend::DestroyNativeWindow() {
  m_hasWindow = false;
  m_visible = false;
  m_active = false;
  m_fullScreen = false;
}

void CHeadlessBackend::ShowNativeWindow(ShowKind kind) {
  switch (kind) {
    case ShowKind::Hide: m_visible = false; break;
    case ShowKind::Show: m_visible = true; break;
    case ShowKind::ShowNormal:
    case ShowKind::Restore: m_visible = true; m_minimized = false; break;
    // Minimising leaves m_visible alone, so a shown window still reports itself visible; likewise
    // Show does not undo a minimise, which takes ShowNormal or Restore.
    case ShowKind::Minimize: m_minimized = true; break;
  }
}

void CHeadlessBackend::SetWindowPosition(int32_t x, int32_t y) {
  m_x = x;
  m_y = y;
}

void CHeadlessBackend::GetWindowPosition(int32_t& x, int32_t& y) {
  x = m_x;
  y = m_y;
}

int32_t CHeadlessBackend::SetFullScreen(bool fullScreen) {
  // The simulated failure affects only entering full screen; leaving it still succeeds.
  if (fullScreen && m_fullScreenFails) return -1;
  if (m_fullScreen != fullScreen) m_fullScreenChanges++;
  m_fullScreen = fullScreen;
  return 0;
}

void CHeadlessBackend::PresentCanvas(const uint8_t* pixels, int32_t pitch, const PlatformRect& rect) {
  // Recorded as passed in, before clipping and even when no picture is kept.
  m_presents.push_back(rect);
  if (m_screen.empty() || !pixels) return;
  for (int32_t y = std::max(rect.top, 0); y < std::min(rect.bottom, kClientHeight); ++y) {
    int32_t left = std::max(rect.left, 0), right = std::min(rect.right, kClientWidth);
    if (right <= left) break;
    // Source rows are pitch bytes apart, while kept rows are packed at kClientWidth * 4. With a
    // width of 800, row 2 and left 10 land at byte (2 * 800 + 10) * 4 = 6440.
    std::memcpy(&m_screen[(static_cast<size_t>(y) * kClientWidth + left) * 4],
                pixels + static_cast<size_t>(y) * pitch + static_cast<size_t>(left) * 4,
                static_cast<size_t>(right - left) * 4);
  }
}

void CHeadlessBackend::KeepScreen(bool keep) {
  // A non-empty m_screen is what tells PresentCanvas to copy. Calling this again with true blanks
  // the picture.
  if (keep) m_screen.assign(static_cast<size_t>(kClientWidth) * kClientHeight * 4, 0);
  else m_screen.clear();
}

bool CHeadlessBackend::PollEvent(PlatformEvent& event) {
  if (m_events.empty()) return false;
  event = m_events.front();
  m_events.pop_front();
  return true;
}

bool CHeadlessBackend::HasPendingEvent() {
  // Runs before the queue is examined, so events it pushes or makes due count in this very answer.
  if (m_passHook) m_passHook();
  DeliverScheduled();
  return !m_events.empty();
}

// Looks through the queue without removing anything; a Close that is still scheduled for later
// does not count.
bool CHeadlessBackend::IsClosePending() {
  for (const PlatformEvent& e : m_events)
    if (e.type == PlatformEventType::Close) return true;
  return false;
}

// Ignores the timeout and does not move the clock itself. A true from the hook is passed on
// without checking that an event was queued.
bool CHeadlessBackend::WaitForEvent(uint32_t) {
  if (!m_events.empty()) return true;
  if (m_waitHook && m_waitHook()) return true;
  return false;
}

void CHeadlessBackend::PushEvent(const PlatformEvent& event) { m_events.push_back(event); }

void CHeadlessBackend::SetKeyDown(uint32_t vk, bool down) {
  // Only the low byte identifies a key, so 0x141 and 0x41 are the same entry.
  if (down) m_keysDown.insert(vk & 0xFF);
  else m_keysDown.erase(vk & 0xFF);
}

bool CHeadlessBackend::IsKeyDown(uint32_t vk) { return m_keysDown.count(vk & 0xFF) != 0; }

void CHeadlessBackend::ClipCursor(const PlatformRect* rect) {
  m_hasClip = rect != nullptr;
  if (rect) m_clip = *rect;
}

CursorHandle CHeadlessBackend::CreateSystemCursor(SystemCursor kind) {
  // Handles are invented numbers, 0x1000, 0x1010 and so on, to be compared but not dereferenced.
  // Icons draw from the same counter, so no icon shares a value with a cursor.
  CursorHandle h = reinterpret_cast<CursorHandle>(m_nextCursor);
  m_nextCursor += 0x10;
  m_cursors[h] = FakeCursor{true, kind};
  return h;
}

CursorHandle CHeadlessBackend::CreateCursorFromMemory(const uint8_t* data, size_t size) {
  // Decode for real, so that tests see what a broken file does.
  DecodedCursor decoded;
  if (!DecodeCursorFile(data, size, decoded)) return nullptr;
  CursorHandle h = reinterpret_cast<CursorHandle>(m_nextCursor);
  m_nextCursor += 0x10;
  // Arrow is only a filler here; the false flag is what IsMemoryCursor goes by.
  m_cursors[h] = FakeCursor{false, SystemCursor::Arrow};
  return h;
}

void CHeadlessBackend::DestroyCursor(CursorHandle cursor) { m_cursors.erase(cursor); }

void CHeadlessBackend::SetCursor(CursorHandle cursor) {
  m_cursor = cursor;
  m_setCursorCalls++;
}

SystemCursor CHeadlessBackend::SystemCursorKind(CursorHandle cursor) const {
  auto it = m_cursors.find(cursor);
  // Unknown handles and memory cursors report Arrow too, so this alone does not prove that a
  // system arrow is set.
  return it == m_cursors.end() ? SystemCursor::Arrow : it->second.kind;
}

bool CHeadlessBackend::IsMemoryCursor(CursorHandle cursor) const {
  auto it = m_cursors.find(cursor);
  return it != m_cursors.end() && !it->second.system;
}

IconHandle CHeadlessBackend::LoadIconFile(const std::string& path, int32_t size) {
  // Read and decoded as the real backend does, so that tests see which files make an icon.
  std::vector<uint8_t> bytes;
  // Files over 4 MiB (4 << 20 bytes), like missing ones, give no icon.
  if (ReadWholeRegularFile(path, 4u << 20, bytes) != WholeFileResult::kRead) return nullptr;
  DecodedCursor decoded;
  if (!DecodeCursorFile(bytes.data(), bytes.size(), decoded, size)) return nullptr;
  IconHandle h = reinterpret_cast<IconHandle>(m_nextCursor);
  m_nextCursor += 0x10;
  return h;
}

int32_t CHeadlessBackend::ShowMessageBox(const std::string& textSjis, const std::string& captionSjis,
                                         uint32_t flags) {
  // The low four bits of flags select the button set. A queued answer replaces this default
  // without being checked against those buttons.
  int32_t answer = (flags & 0x0F) == kMbYesNo ? kIdYes : kIdOk;
  if (!m_answers.empty()) {
    answer = m_answers.front();
    m_answers.pop_front();
  }
  m_boxes.push_back(RecordedMessageBox{textSjis, captionSjis, flags, answer});
  return answer;
}
