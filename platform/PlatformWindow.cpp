/*
 * Ties the window's lifetime, its canvas and its events to the one backend that GetPlatform
 * returns. Drawing goes into m_canvas and reaches the backend through PresentCanvas, which first
 * lays the overlay over a copy where the two meet. Events come in through DispatchEvent and end in
 * virtual handlers, whose defaults for painting and closing lead back to PresentCanvas and
 * DestroyWindow. While m_hasWindow is false, drawing still gathers in the canvas but nothing is
 * presented.
 */
#include "platform/PlatformWindow.h"

#include <algorithm>
#include <cstring>

#include "platform/PlatformApp.h"

CPlatformWindow::CPlatformWindow() : m_canvas(static_cast<size_t>(kClientWidth) * kClientHeight * 4, 0) {}

CPlatformWindow::~CPlatformWindow() {
  if (m_hasWindow) {
    // An owner that forgot to destroy its window: drop the native one without handlers, the
    // derived part is already gone.
    m_hasWindow = false;
    if (CPlatformBackend* backend = GetPlatform()) backend->DestroyNativeWindow();
    // The application must not keep a pointer to a window that is gone; unlike DestroyWindow, this
    // does not post a quit.
    if (CPlatformApp* app = GetPlatformApp(); app && app->GetMainWindow() == this) app->SetMainWindow(nullptr);
  }
}

bool CPlatformWindow::CreateNativeWindow(const NativeWindowParams& params) {
  CPlatformBackend* backend = GetPlatform();
  if (!backend || m_hasWindow) return false;
  if (!backend->CreateNativeWindow(params)) return false;
  // Set before OnCreate, so that the handler can already present and the DestroyWindow of the
  // failure path does not return early.
  m_hasWindow = true;
  if (OnCreate() == -1) {
    DestroyWindow();
    return false;
  }
  return true;
}

void CPlatformWindow::DestroyWindow() {
  if (!m_hasWindow) return;
  // The handler runs while m_hasWindow is still true, so it can still present; the flag falls
  // before the native window goes.
  OnDestroy();
  m_hasWindow = false;
  if (CPlatformBackend* backend = GetPlatform()) backend->DestroyNativeWindow();
  // Destroying the main window ends the message loop.
  if (CPlatformApp* app = GetPlatformApp(); app && app->GetMainWindow() == this) {
    app->SetMainWindow(nullptr);
    app->PostQuit();
  }
}

void CPlatformWindow::PresentCanvas(const PlatformRect* rect) {
  CPlatformBackend* backend = GetPlatform();
  if (!backend || !m_hasWindow) return;
  PlatformRect r{0, 0, kClientWidth, kClientHeight};
  if (rect) {
    // A rectangle reaching outside the canvas is cut to it, as the copies below index by these
    // values: {-10, 20, 900, 50} becomes {0, 20, 800, 50}.
    r.left = rect->left < 0 ? 0 : rect->left;
    r.top = rect->top < 0 ? 0 : rect->top;
    r.right = rect->right > kClientWidth ? kClientWidth : rect->right;
    r.bottom = rect->bottom > kClientHeight ? kClientHeight : rect->bottom;
    if (r.IsEmpty()) return;
  }
  PlatformRect o = m_overlayRect;
  // The overlay's own corner is kept from before the clipping, because its pixels are counted from
  // there. With an overlay at left -20, o.left becomes 0 and each row is read from 20 pixels, or
  // 80 bytes, into the overlay.
  int32_t ox = o.left, oy = o.top;
  o.left = std::max(o.left, r.left);
  o.top = std::max(o.top, r.top);
  o.right = std::min(o.right, r.right);
  o.bottom = std::min(o.bottom, r.bottom);
  if (!m_overlayOn || o.IsEmpty()) {
    backend->PresentCanvas(m_canvas.data(), GetCanvasPitch(), r);
    return;
  }
  // The canvas stays as the game drew it; the present gets both.
  const size_t pitch = static_cast<size_t>(GetCanvasPitch());
  // Only the presented rectangle is filled below; the rest of m_composed can hold older pixels, so
  // the backend must take nothing from outside r.
  if (m_composed.size() != m_canvas.size()) m_composed.resize(m_canvas.size());
  for (int32_t y = r.top; y < r.bottom; ++y)
    std::memcpy(&m_composed[y * pitch + r.left * 4u], &m_canvas[y * pitch + r.left * 4u],
                static_cast<size_t>(r.Width()) * 4);
  const size_t overlayPitch = static_cast<size_t>(m_overlayRect.Width()) * 4;
  for (int32_t y = o.top; y < o.bottom; ++y)
    std::memcpy(&m_composed[y * pitch + o.left * 4u],
                &m_overlay[static_cast<size_t>(y - oy) * overlayPitch + static_cast<size_t>(o.left - ox) * 4],
                static_cast<size_t>(o.Width()) * 4);
  backend->PresentCanvas(m_composed.data(), GetCanvasPitch(), r);
}

void CPlatformWindow::SetOverlay(const PlatformRect& rect, std::vector<uint8_t>& pixels) {
  m_overlay.swap(pixels);
  m_overlayRect = rect;
  // The 64-bit differences keep extreme coordinates from overflowing, and the 8192 limit keeps w *
  // h * 4 within 268,435,456. PresentCanvas relies on the size check, since it copies overlay rows
  // without one.
  int64_t w = int64_t{rect.right} - rect.left, h = int64_t{rect.bottom} - rect.top;
  m_overlayOn = w > 0 && h > 0 && w <= 8192 && h <= 8192 && m_overlay.size() >= static_cast<size_t>(w * h * 4);
}

// Changes only the state: the screen keeps the overlay until that area is presented again.
void CPlatformWindow::ClearOverlay() {
  m_overlayOn = false;
  m_overlay.clear();
  m_overlayRect = PlatformRect{};
}

void CPlatformWindow::UpdateNow(const PlatformRect* rect) {
  if (!m_hasWindow) return;
  PlatformRect r{0, 0, kClientWidth, kClientHeight};
  if (rect) r = *rect;
  OnPaint(r);
}

bool CPlatformWindow::PreTranslateEvent(const PlatformEvent&) { return false; }

void CPlatformWindow::DispatchEvent(const PlatformEvent& e) {
  if (PreTranslateEvent(e)) return;
  switch (e.type) {
    case PlatformEventType::Close: OnClose(); break;
    case PlatformEventType::Paint: OnPaint(e.rect); break;
    case PlatformEventType::KeyDown: OnKeyDown(e.vk, e.repeat, e.keyFlags); break;
    case PlatformEventType::KeyUp: OnKeyUp(e.vk, e.repeat, e.keyFlags); break;
    case PlatformEventType::SysKeyDown: OnSysKeyDown(e.vk, e.repeat, e.keyFlags); break;
    case PlatformEventType::SysKeyUp: OnSysKeyUp(e.vk, e.repeat, e.keyFlags); break;
    case PlatformEventType::MouseMove: OnMouseMove(e.keyFlags, e.point); break;
    case PlatformEventType::ButtonDown:
      if (e.button == MouseButton::Left) OnLButtonDown(e.keyFlags, e.point);
      else if (e.button == MouseButton::Right) OnRButtonDown(e.keyFlags, e.point);
      else OnMButtonDown(e.keyFlags, e.point);
      break;
    case PlatformEventType::ButtonDblClk:
      if (e.button == MouseButton::Left) OnLButtonDblClk(e.keyFlags, e.point);
      else if (e.button == MouseButton::Right) OnRButtonDblClk(e.keyFlags, e.point);
      else OnMButtonDblClk(e.keyFlags, e.point);
      break;
    case PlatformEventType::ButtonUp:
      if (e.button == MouseButton::Left) OnLButtonUp(e.keyFlags, e.point);
      else if (e.button == MouseButton::Right) OnRButtonUp(e.keyFlags, e.point);
      else OnMButtonUp(e.keyFlags, e.point);
      break;
    case PlatformEventType::MouseWheel: OnMouseWheel(e.keyFlags, e.wheelDelta, e.point); break;
    case PlatformEventType::ActivateApp: OnActivateApp(e.active); break;
    case PlatformEventType::Activate: OnActivate(e.active, e.minimized); break;
    case PlatformEventType::Size: OnSize(e.sizeType, e.cx, e.cy); break;
    case PlatformEventType::Move: OnMove(e.point.x, e.point.y); break;
    case PlatformEventType::SetCursor:
      if (!OnSetCursor(e.inClient)) {
        if (CPlatformBackend* backend = GetPlatform()) backend->SetCursor(nullptr);
      }
      break;
    case PlatformEventType::Posted:
      // A posted close takes the same path as the Close event, so an override of OnClose sees
      // both.
      if (e.message == kMsgClose) OnClose();
      else OnPostedMessage(e.message, e.wParam, e.lParam);
      break;
    case PlatformEventType::None: break;
  }
}
