/*
 * Runs the engine's window, picture, input, cursors, timers and message boxes on SDL. Pictures go
 * from PresentCanvas into m_presentPacer and from there through the texture to the screen, either
 * at once or later, when polling, sleeping or waiting finds them still pending. SDL events are
 * translated into the m_pending queue, which PollEvent hands out one at a time. Timer callbacks
 * run on SDL's own thread and share m_timers under m_timerLock. Init must succeed before a window,
 * timer or cursor can be created.
 */
#include "platform/SdlBackend.h"

#include <SDL.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/CursorFile.h"
#include "platform/File.h"
#include "platform/InstanceLock.h"
#include "platform/ShiftJis.h"
#include "platform/VirtualKeys.h"

namespace {

// Icon files are a few kilobytes; anything beyond this is not an icon the window could use.
constexpr size_t kMaxIconFileSize = 4u << 20;

// Atomic because TimerThunk reads it on SDL's timer thread while the destructor may be clearing
// it.
std::atomic<CSdlBackend*> s_instance{nullptr};
// Set by the signal a second start sends; read on the game thread.
volatile sig_atomic_t s_frontRequested = 0;

// A signal handler may do very little, so it only sets the flag and PollEvent raises the window
// later.
void OnFrontSignal(int) { s_frontRequested = 1; }

struct SdlCursor {
  SDL_Cursor* cursor;
};

// Copies the picture into a surface that the caller owns, or returns null. On a little-endian
// machine ABGR8888 lies in memory as R, G, B, A. Rows are copied singly because the surface's
// pitch may be wider than width * 4.
SDL_Surface* SurfaceFromDecoded(const DecodedCursor& d) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, d.width, d.height, 32, SDL_PIXELFORMAT_ABGR8888);
  if (!s) return nullptr;
  for (int32_t y = 0; y < d.height; ++y) {
    SDL_memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, d.rgba.data() + static_cast<size_t>(y) * d.width * 4,
               static_cast<size_t>(d.width) * 4);
  }
  return s;
}

}  // namespace

CSdlBackend::CSdlBackend() = default;

CSdlBackend::~CSdlBackend() {
  DestroyNativeWindow();
  {
    std::lock_guard<std::mutex> guard(m_timerLock);
    for (auto& [id, timer] : m_timers) SDL_RemoveTimer(timer.sdlId);
    m_timers.clear();
  }
  if (m_initialised) {
    s_instance = nullptr;
    signal(SIGUSR1, SIG_DFL);
    SDL_Quit();
  }
}

bool CSdlBackend::Init() {
  if (m_initialised) return true;
  // Read when a texture is created, so it has to be set before CreateNativeWindow; "1" asks for
  // linear filtering.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "quorvane: cannot start the display: %s\n", SDL_GetError());
    return false;
  }
  // No text-input events: the engine reads keys only.
  SDL_StopTextInput();
  // Gives the all-ones value when SDL has no event number left; WakeUp checks for it.
  m_wakeEvent = SDL_RegisterEvents(1);
  m_initialised = true;
  s_instance = this;
  // Without a handler, SIGUSR1 would end the process.
  signal(SIGUSR1, OnFrontSignal);
  return true;
}

uint32_t CSdlBackend::GetTimeMs() { return SDL_GetTicks(); }

void CSdlBackend::SleepMs(uint32_t ms) {
  // The window's thread sleeping keeps nothing it drew off the screen: what waits is shown
  // once it is due.
  if (m_texture && SDL_ThreadID() == m_windowThread && m_presentPacer.IsPending()) {
    const uint32_t due = m_presentPacer.MsUntilDue(SDL_GetTicks());
    // Example: 10 ms after the last picture, due is 5. SleepMs(20) sleeps 5, shows the picture and
    // sleeps the other 15; SleepMs(3) just sleeps 3 and leaves the picture waiting.
    if (due <= ms) {
      SDL_Delay(due);
      ms -= due;
      ShowPendingPicture(true);
    }
  }
  SDL_Delay(ms);
}

uint32_t CSdlBackend::TimerThunk(uint32_t, void* param) {
  // The parameter carries the id rather than an address, so a timer cancelled meanwhile is simply
  // not found in the map.
  uint32_t id = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(param));
  CSdlBackend* self = s_instance.load();
  if (!self) return 0;
  std::function<void()> callback;
  {
    std::lock_guard<std::mutex> guard(self->m_timerLock);
    auto it = self->m_timers.find(id);
    if (it == self->m_timers.end()) return 0;
    // Taken out under the lock but called after it is released: the callback can then start or
    // cancel timers, which lock the same non-recursive mutex.
    callback = std::move(it->second.callback);
    self->m_timers.erase(it);
  }
  if (callback) callback();
  return 0;  // one-shot
}

uint32_t CSdlBackend::StartOneShotTimer(uint32_t delayMs, std::function<void()> callback) {
  if (!m_initialised) return 0;
  // Held until the entry is stored: a short timer may fire before that, and TimerThunk then waits
  // for the lock instead of missing its entry.
  std::lock_guard<std::mutex> guard(m_timerLock);
  uint32_t id = m_nextTimerId++;
  // 0 means failure to the caller, so the counter skips it when it wraps.
  if (m_nextTimerId == 0) m_nextTimerId = 1;
  int sdlId = SDL_AddTimer(delayMs == 0 ? 1 : delayMs, &CSdlBackend::TimerThunk,
                           reinterpret_cast<void*>(static_cast<uintptr_t>(id)));
  if (sdlId == 0) return 0;
  m_timers[id] = Timer{sdlId, std::move(callback)};
  return id;
}

// A callback that TimerThunk has already taken out still runs, possibly after this returns.
void CSdlBackend::CancelTimer(uint32_t id) {
  std::lock_guard<std::mutex> guard(m_timerLock);
  auto it = m_timers.find(id);
  if (it == m_timers.end()) return;
  SDL_RemoveTimer(it->second.sdlId);
  m_timers.erase(it);
}

// XRGB8888 uses 24 bits of its four bytes and counts as 32; RGB565 gives 16. When the display
// cannot be asked, 32 is assumed.
uint32_t CSdlBackend::GetDesktopBitsPerPixel() {
  SDL_DisplayMode m;
  if (SDL_GetDesktopDisplayMode(0, &m) != 0) return 32;
  // Four bytes per pixel is what a 32-bit desktop is, whatever the unused bits are called.
  if (SDL_BYTESPERPIXEL(m.format) == 4) return 32;
  return SDL_BITSPERPIXEL(m.format);
}

void CSdlBackend::GetDesktopSize(int32_t& width, int32_t& height) {
  SDL_DisplayMode m;
  if (SDL_GetDesktopDisplayMode(0, &m) != 0) {
    width = kClientWidth;
    height = kClientHeight;
    return;
  }
  width = m.w;
  height = m.h;
}

bool CSdlBackend::GetCurrentDisplayMode(DisplayModeInfo& mode) {
  SDL_DisplayMode m;
  if (SDL_GetDesktopDisplayMode(0, &m) != 0) return false;
  mode = DisplayModeInfo{static_cast<uint32_t>(m.w), static_cast<uint32_t>(m.h), GetDesktopBitsPerPixel(),
                         static_cast<uint32_t>(m.refresh_rate)};
  return true;
}

// Lists SDL's modes first and one added mode after them. With 12 SDL modes, indexes 0 to 11 are
// theirs, 12 is the added 800x600 and 13 returns false. If SDL cannot count its modes, index 0 is
// already the added one.
bool CSdlBackend::GetDisplayMode(uint32_t index, DisplayModeInfo& mode) {
  int count = SDL_GetNumDisplayModes(0);
  if (count < 0) count = 0;
  if (index < static_cast<uint32_t>(count)) {
    SDL_DisplayMode m;
    if (SDL_GetDisplayMode(0, static_cast<int>(index), &m) != 0) return false;
    uint32_t bpp = SDL_BYTESPERPIXEL(m.format) == 4 ? 32 : SDL_BITSPERPIXEL(m.format);
    mode = DisplayModeInfo{static_cast<uint32_t>(m.w), static_cast<uint32_t>(m.h), bpp,
                           static_cast<uint32_t>(m.refresh_rate)};
    return true;
  }
  // Full screen scales the picture over the desktop, so an 800x600 mode at the desktop's depth
  // and rate is always available when the desktop can hold the picture.
  if (index == static_cast<uint32_t>(count)) {
    DisplayModeInfo desk;
    if (!GetCurrentDisplayMode(desk) || desk.width < 800 || desk.height < 600) return false;
    mode = DisplayModeInfo{800, 600, desk.bitsPerPixel, desk.refreshRate};
    return true;
  }
  return false;
}

bool CSdlBackend::CreateNativeWindow(const NativeWindowParams& params) {
  if (!m_initialised || m_window) return false;
  uint32_t flags = SDL_WINDOW_ALLOW_HIGHDPI;
  if (!params.visible) flags |= SDL_WINDOW_HIDDEN;
  if (!params.bordered) flags |= SDL_WINDOW_BORDERLESS;
  if (params.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  std::string caption = SjisToUtf8(params.captionSjis);
  m_window = SDL_CreateWindow(caption.c_str(), params.x, params.y, kClientWidth, kClientHeight, flags);
  // ShowPendingPicture and SleepMs compare against this, as the renderer belongs to the thread
  // that made it.
  m_windowThread = SDL_ThreadID();
  if (!m_window) {
    std::fprintf(stderr, "quorvane: cannot open the window: %s\n", SDL_GetError());
    return false;
  }
  m_renderer = SDL_CreateRenderer(m_window, -1, 0);
  if (!m_renderer) m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
  if (m_renderer) {
    // SDL scales the 800x600 picture to the window, with bars where the shape differs, and
    // ClipCursor and WarpCursor convert through the same mapping.
    SDL_RenderSetLogicalSize(m_renderer, kClientWidth, kClientHeight);
    // On a little-endian machine ARGB8888 is B, G, R, A in memory, which matches the canvas bytes.
    m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  kClientWidth, kClientHeight);
  }
  if (!m_renderer || !m_texture) {
    std::fprintf(stderr, "quorvane: cannot draw into the window: %s\n", SDL_GetError());
    DestroyNativeWindow();
    return false;
  }
  // Start black rather than with whatever the texture held.
  std::vector<uint8_t> black(static_cast<size_t>(kClientWidth) * kClientHeight * 4, 0);
  SDL_UpdateTexture(m_texture, nullptr, black.data(), kClientWidth * 4);
  if (params.icon) SetWindowIcon(params.icon);
  m_topMost = false;
  return true;
}

// Works on a half-built window too and can be called twice, since each pointer is tested and then
// nulled. The texture goes before its renderer, which would free it as well, and the renderer
// before its window.
void CSdlBackend::DestroyNativeWindow() {
  if (m_texture) SDL_DestroyTexture(m_texture);
  if (m_renderer) SDL_DestroyRenderer(m_renderer);
  if (m_window) SDL_DestroyWindow(m_window);
  m_texture = nullptr;
  m_renderer = nullptr;
  m_window = nullptr;
  // Changes gathered for this window must not be shown in the next one.
  m_presentPacer.Clear();
}

void CSdlBackend::SetWindowCaption(const std::string& captionSjis) {
  if (m_window) SDL_SetWindowTitle(m_window, SjisToUtf8(captionSjis).c_str());
}

void CSdlBackend::SetWindowIcon(IconHandle icon) {
  if (m_window && icon) SDL_SetWindowIcon(m_window, reinterpret_cast<SDL_Surface*>(icon));
}

void CSdlBackend::ShowNativeWindow(ShowKind kind) {
  if (!m_window) return;
  switch (kind) {
    case ShowKind::Hide: SDL_HideWindow(m_window); break;
    case ShowKind::Show: SDL_ShowWindow(m_window); break;
    case ShowKind::ShowNormal:
      SDL_ShowWindow(m_window);
      SDL_RestoreWindow(m_window);
      break;
    case ShowKind::Minimize: SDL_MinimizeWindow(m_window); break;
    case ShowKind::Restore: SDL_RestoreWindow(m_window); break;
  }
}

bool CSdlBackend::IsWindowVisible() {
  return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_SHOWN) != 0;
}

bool CSdlBackend::IsWindowMinimized() {
  return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED) != 0;
}

bool CSdlBackend::IsWindowActive() {
  return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void CSdlBackend::RaiseWindow() {
  if (m_window) SDL_RaiseWindow(m_window);
}

void CSdlBackend::SetWindowTopMost(bool topMost) {
  m_topMost = topMost;
  if (m_window) SDL_SetWindowAlwaysOnTop(m_window, topMost ? SDL_TRUE : SDL_FALSE);
}

void CSdlBackend::SetWindowBordered(bool bordered) {
  if (m_window) SDL_SetWindowBordered(m_window, bordered ? SDL_TRUE : SDL_FALSE);
}

void CSdlBackend::SetWindowPosition(int32_t x, int32_t y) {
  if (m_window && !IsFullScreen()) SDL_SetWindowPosition(m_window, x, y);
}

void CSdlBackend::GetWindowPosition(int32_t& x, int32_t& y) {
  int wx = 0, wy = 0;
  if (m_window) SDL_GetWindowPosition(m_window, &wx, &wy);
  x = wx;
  y = wy;
}

int32_t CSdlBackend::SetFullScreen(bool fullScreen) {
  if (!m_window) return -1;
  int r = SDL_SetWindowFullscreen(m_window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  // Some window managers leave the desktop size behind: window mode is always 800x600.
  if (r == 0 && !fullScreen) SDL_SetWindowSize(m_window, kClientWidth, kClientHeight);
  return r;
}

bool CSdlBackend::IsFullScreen() {
  // The constant has more than one bit, one of them shared with SDL_WINDOW_FULLSCREEN, so the
  // whole value is compared and not just tested for nonzero.
  return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

// Draws the whole texture even for a small change, because the back buffer's content is undefined
// after a present.
void CSdlBackend::PresentTexture() {
  SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
  SDL_RenderClear(m_renderer);
  SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
  SDL_RenderPresent(m_renderer);
}

void CSdlBackend::PresentCanvas(const uint8_t* pixels, int32_t pitch, const PlatformRect& rect) {
  if (!m_texture || rect.IsEmpty()) return;
  // The screen gets the changes at the pacer's rate.
  if (m_presentPacer.OnChanged(pixels, pitch, rect, SDL_GetTicks())) ShowChangedPicture();
}

void CSdlBackend::ShowChangedPicture() {
  PlatformRect changed = m_presentPacer.TakeChanged();
  if (!m_texture || changed.IsEmpty()) return;
  // Only the changed part is uploaded; the texture keeps the rest. A change starting at {100, 50}
  // is read from byte 50 * 3200 + 400 = 160400.
  SDL_Rect r{changed.left, changed.top, changed.Width(), changed.Height()};
  const int32_t pitch = m_presentPacer.GetPitch();
  SDL_UpdateTexture(m_texture, &r,
                    m_presentPacer.GetPixels() + static_cast<size_t>(changed.top) * pitch +
                        static_cast<size_t>(changed.left) * 4,
                    pitch);
  PresentTexture();
  // Timed after the present, which may block, so the pacer's interval starts when the picture is
  // up.
  m_presentPacer.OnShown(SDL_GetTicks());
}

void CSdlBackend::ShowPendingPicture(bool force) {
  // Only the window's thread talks to the renderer.
  if (!m_texture || SDL_ThreadID() != m_windowThread) return;
  if (m_presentPacer.TakeDue(SDL_GetTicks(), force)) ShowChangedPicture();
}

bool CSdlBackend::PollEvent(PlatformEvent& event) {
  if (s_frontRequested) {
    // Cleared before acting, so a signal arriving meanwhile is kept for the next poll.
    s_frontRequested = 0;
    if (m_window) {
      SDL_ShowWindow(m_window);
      SDL_RestoreWindow(m_window);
      SDL_RaiseWindow(m_window);
    }
  }
  ShowPendingPicture(false);
  // An SDL event may translate to nothing, so the loop goes on until something is queued or SDL
  // runs dry.
  SDL_Event e;
  while (m_pending.empty() && SDL_PollEvent(&e)) Translate(e);
  if (m_pending.empty()) return false;
  event = m_pending.front();
  m_pending.pop_front();
  return true;
}

// Takes nothing out of either queue. True is only a hint: the SDL event may translate to nothing,
// and PollEvent then returns false.
bool CSdlBackend::HasPendingEvent() {
  // Also while events wait undispatched (a click during an effect).
  ShowPendingPicture(false);
  // A raise request from another copy brings no event of its own.
  if (!m_pending.empty() || s_frontRequested) return true;
  if (!m_initialised) return false;
  SDL_PumpEvents();
  return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE;
}

// The close is only found, not consumed; PollEvent still delivers it.
bool CSdlBackend::IsClosePending() {
  if (m_initialised) {
    // Everything SDL holds is translated in order, so the loop later sees it as it came.
    SDL_Event e;
    while (SDL_PollEvent(&e)) Translate(e);
  }
  for (const PlatformEvent& e : m_pending)
    if (e.type == PlatformEventType::Close) return true;
  return false;
}

bool CSdlBackend::WaitForEvent(uint32_t timeoutMs) {
  if (!m_initialised) return false;
  if (!m_pending.empty()) return true;
  // Nothing that was drawn waits on the screen while the game waits.
  ShowPendingPicture(true);
  SDL_WaitEventTimeout(nullptr, static_cast<int>(timeoutMs));
  // Also true after a timeout, so the caller has to poll to learn whether anything came.
  return true;
}

// Ends a WaitForEvent early by queueing an empty event of our own type. SDL_PushEvent copies it
// and may be called from other threads.
void CSdlBackend::WakeUp() {
  if (!m_initialised || m_wakeEvent == static_cast<uint32_t>(-1)) return;
  SDL_Event e;
  SDL_zero(e);
  e.type = m_wakeEvent;
  SDL_PushEvent(&e);
}

// Computed from the desktop position, so it is current even when the pointer is outside the
// window. A pointer at {500, 400} and a window at {100, 50} hand {400, 350} to ToClient.
PlatformPoint CSdlBackend::GetCursorPos() {
  int gx = 0, gy = 0;
  SDL_GetGlobalMouseState(&gx, &gy);
  int wx = 0, wy = 0;
  if (m_window) SDL_GetWindowPosition(m_window, &wx, &wy);
  return ToClient(gx - wx, gy - wy);
}

void CSdlBackend::ClipCursor(const PlatformRect* rect) {
  if (!m_window) return;
  if (!rect || !m_renderer) {
    SDL_SetWindowMouseRect(m_window, nullptr);
    return;
  }
  // SDL wants window coordinates. In a 1920x1080 window the scale is 1.8 with bars 240 wide, so
  // {0, 0, 400, 300} becomes x 240, y 0, 720 by 540. Width and height are held at 1 or more, so an
  // empty rectangle pins the pointer to one spot.
  int l = 0, t = 0, r = 0, b = 0;
  SDL_RenderLogicalToWindow(m_renderer, static_cast<float>(rect->left), static_cast<float>(rect->top), &l, &t);
  SDL_RenderLogicalToWindow(m_renderer, static_cast<float>(rect->right), static_cast<float>(rect->bottom), &r, &b);
  SDL_Rect area{l, t, r - l > 0 ? r - l : 1, b - t > 0 ? b - t : 1};
  SDL_SetWindowMouseRect(m_window, &area);
}

void CSdlBackend::WarpCursor(PlatformPoint p) {
  if (!m_window || !m_renderer) return;
  int x = 0, y = 0;
  SDL_RenderLogicalToWindow(m_renderer, static_cast<float>(p.x), static_cast<float>(p.y), &x, &y);
  SDL_WarpMouseInWindow(m_window, x, y);
}

CursorHandle CSdlBackend::CreateSystemCursor(SystemCursor kind) {
  SDL_SystemCursor id = SDL_SYSTEM_CURSOR_ARROW;
  switch (kind) {
    case SystemCursor::Arrow:
    case SystemCursor::UpArrow: id = SDL_SYSTEM_CURSOR_ARROW; break;  // no up arrow here
    case SystemCursor::Wait: id = SDL_SYSTEM_CURSOR_WAIT; break;
    case SystemCursor::SizeWE: id = SDL_SYSTEM_CURSOR_SIZEWE; break;
    case SystemCursor::SizeNWSE: id = SDL_SYSTEM_CURSOR_SIZENWSE; break;
    case SystemCursor::SizeNS: id = SDL_SYSTEM_CURSOR_SIZENS; break;
    case SystemCursor::SizeNESW: id = SDL_SYSTEM_CURSOR_SIZENESW; break;
    case SystemCursor::SizeAll: id = SDL_SYSTEM_CURSOR_SIZEALL; break;
    case SystemCursor::No: id = SDL_SYSTEM_CURSOR_NO; break;
    case SystemCursor::IBeam: id = SDL_SYSTEM_CURSOR_IBEAM; break;
    case SystemCursor::Cross: id = SDL_SYSTEM_CURSOR_CROSSHAIR; break;
    case SystemCursor::AppStarting: id = SDL_SYSTEM_CURSOR_WAITARROW; break;
  }
  SDL_Cursor* c = m_initialised ? SDL_CreateSystemCursor(id) : nullptr;
  if (!c) return nullptr;
  return reinterpret_cast<CursorHandle>(new SdlCursor{c});
}

CursorHandle CSdlBackend::CreateCursorFromMemory(const uint8_t* data, size_t size) {
  DecodedCursor decoded;
  if (!m_initialised || !DecodeCursorFile(data, size, decoded)) return nullptr;
  SDL_Surface* s = SurfaceFromDecoded(decoded);
  if (!s) return nullptr;
  SDL_Cursor* c = SDL_CreateColorCursor(s, decoded.hotX, decoded.hotY);
  SDL_FreeSurface(s);
  if (!c) return nullptr;
  return reinterpret_cast<CursorHandle>(new SdlCursor{c});
}

// Takes only handles from the two create functions, and the handle is invalid afterwards.
void CSdlBackend::DestroyCursor(CursorHandle cursor) {
  if (!cursor) return;
  auto* c = reinterpret_cast<SdlCursor*>(cursor);
  if (SDL_GetCursor() == c->cursor) SDL_SetCursor(SDL_GetDefaultCursor());
  SDL_FreeCursor(c->cursor);
  delete c;
}

void CSdlBackend::SetCursor(CursorHandle cursor) {
  if (!m_initialised) return;
  if (!cursor) {
    SDL_SetCursor(SDL_GetDefaultCursor());
    return;
  }
  SDL_SetCursor(reinterpret_cast<SdlCursor*>(cursor)->cursor);
}

IconHandle CSdlBackend::LoadIconFile(const std::string& path, int32_t size) {
  // A FIFO or device named by the setup file is not waited on.
  std::vector<uint8_t> bytes;
  if (ReadWholeRegularFile(path, kMaxIconFileSize, bytes) != WholeFileResult::kRead) return nullptr;
  DecodedCursor decoded;
  if (!DecodeCursorFile(bytes.data(), bytes.size(), decoded, size)) return nullptr;
  // Icons live as long as the process; the window keeps a copy of the one it shows.
  return reinterpret_cast<IconHandle>(SurfaceFromDecoded(decoded));
}

int32_t CSdlBackend::ShowMessageBox(const std::string& textSjis, const std::string& captionSjis, uint32_t flags) {
  // The box blocks until it is answered, so what was drawn is shown first.
  ShowPendingPicture(true);
  std::string text = SjisToUtf8(textSjis);
  std::string caption = SjisToUtf8(captionSjis);
  // The low four bits choose the buttons and the next four the icon. A button set other than
  // yes/no gets a single OK, and an icon not tested below gets the information one.
  bool yesNo = (flags & 0x0F) == kMbYesNo;
  uint32_t icon = flags & 0xF0;
  SDL_MessageBoxData data;
  SDL_zero(data);
  data.flags = icon == kMbIconStop ? SDL_MESSAGEBOX_ERROR
               : icon == kMbIconExclamation ? SDL_MESSAGEBOX_WARNING
                                            : SDL_MESSAGEBOX_INFORMATION;
  data.window = m_window;
  data.title = caption.c_str();
  data.message = text.c_str();
  // The button ids are the kId values themselves, so pressed can be returned as it is. Return and
  // Escape both press OK; with two buttons Escape means no.
  const SDL_MessageBoxButtonData okButtons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kIdOk, "OK"}};
  const SDL_MessageBoxButtonData yesNoButtons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kIdYes, "はい"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kIdNo, "いいえ"}};
  data.buttons = yesNo ? yesNoButtons : okButtons;
  data.numbuttons = yesNo ? 2 : 1;
  // Stays negative when the box is closed without a button, which then counts as the default
  // button.
  int pressed = -1;
  if (!m_initialised || SDL_ShowMessageBox(&data, &pressed) != 0 || pressed < 0) {
    // No way to ask: say it on stderr and take the default button.
    std::fprintf(stderr, "quorvane: %s: %s\n", caption.c_str(), text.c_str());
    return yesNo ? kIdYes : kIdOk;
  }
  return pressed;
}

void CSdlBackend::BringOtherInstanceToFront(const std::string& name) {
  int32_t pid = CInstanceLock::ReadHolderPid(name);
  // kill takes 0 and negative numbers as process groups, and there is no point in signalling
  // ourselves.
  if (pid <= 0 || pid == static_cast<int32_t>(getpid())) return;
  // The signal would end any other program: send it only to another copy of this one.
  char self[PATH_MAX] = {};
  char other[PATH_MAX] = {};
  std::string link = "/proc/" + std::to_string(pid) + "/exe";
  ssize_t a = readlink("/proc/self/exe", self, sizeof self - 1);
  ssize_t b = readlink(link.c_str(), other, sizeof other - 1);
  // An unreadable link gives -1 and stops here too, so when in doubt no signal is sent.
  if (a <= 0 || a != b || std::string(self, a) != std::string(other, b)) return;
  kill(pid, SIGUSR1);
}
