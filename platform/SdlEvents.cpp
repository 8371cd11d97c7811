// The SDL backend's input: SDL keys translated to virtual-key numbers, the key and button
// flags of mouse messages, window points to client points, and SDL events to platform events.
#include <SDL.h>

#include "platform/SdlBackend.h"
#include "platform/VirtualKeys.h"

// Builds the flags from SDL's mouse and keyboard state at the moment of the call, not from an
// event, so they describe the state after the last events SDL gathered. Left button and either
// Shift held give kMkLButton | kMkShift. Alt has no flag here.
uint32_t CSdlBackend::CurrentKeyFlags() {
  uint32_t flags = 0;
  uint32_t buttons = SDL_GetMouseState(nullptr, nullptr);
  if (buttons & SDL_BUTTON_LMASK) flags |= kMkLButton;
  if (buttons & SDL_BUTTON_RMASK) flags |= kMkRButton;
  if (buttons & SDL_BUTTON_MMASK) flags |= kMkMButton;
  SDL_Keymod mod = SDL_GetModState();
  if (mod & KMOD_SHIFT) flags |= kMkShift;
  if (mod & KMOD_CTRL) flags |= kMkControl;
  return flags;
}

// Maps window pixels to canvas coordinates through the renderer, which knows the scale and the
// letterbox bars. With an 800x600 logical size on a 1600x1200 output, (400, 300) becomes (200,
// 150). A point on a bar falls outside the canvas, and nothing clamps it. Without a renderer there
// is no scale to undo and the point passes unchanged.
PlatformPoint CSdlBackend::ToClient(int32_t windowX, int32_t windowY) {
  if (!m_renderer) return PlatformPoint{windowX, windowY};
  float lx = 0, ly = 0;
  SDL_RenderWindowToLogical(m_renderer, windowX, windowY, &lx, &ly);
  return PlatformPoint{static_cast<int32_t>(lx), static_cast<int32_t>(ly)};
}

// Letters and digits go by keycode first, so they follow the user's layout: the key an AZERTY
// keyboard labels A gives 'A' although its scancode is that of Q. SDLK_c is 2 past SDLK_a, which
// gives 'A' + 2 = 'C'. Other keys go by scancode, that is by position.
uint32_t CSdlBackend::TranslateKey(int32_t keycode, int32_t scancode) {
  if (keycode >= SDLK_a && keycode <= SDLK_z) return static_cast<uint32_t>('A' + (keycode - SDLK_a));
  if (keycode >= SDLK_0 && keycode <= SDLK_9) return static_cast<uint32_t>('0' + (keycode - SDLK_0));
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) return VK_F1 + (scancode - SDL_SCANCODE_F1);
  // SDL numbers keypad 1 to 9 in a row with 0 after 9, so 0 has its own case below. Keypad 5 is 4
  // past KP_1 and gives VK_NUMPAD0 + 5, whatever the state of Num Lock.
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) return VK_NUMPAD0 + 1 + (scancode - SDL_SCANCODE_KP_1);
  switch (scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
    case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE: return VK_BACK;
    case SDL_SCANCODE_TAB: return VK_TAB;
    case SDL_SCANCODE_SPACE: return VK_SPACE;
    // Left and right fold into one number, here and for Control and Alt, so either key answers a
    // query for VK_SHIFT.
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return VK_SHIFT;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return VK_CONTROL;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return VK_MENU;
    case SDL_SCANCODE_PAUSE: return VK_PAUSE;
    case SDL_SCANCODE_CAPSLOCK: return VK_CAPITAL;
    case SDL_SCANCODE_PAGEUP: return VK_PRIOR;
    case SDL_SCANCODE_PAGEDOWN: return VK_NEXT;
    case SDL_SCANCODE_END: return VK_END;
    case SDL_SCANCODE_HOME: return VK_HOME;
    case SDL_SCANCODE_LEFT: return VK_LEFT;
    case SDL_SCANCODE_UP: return VK_UP;
    case SDL_SCANCODE_RIGHT: return VK_RIGHT;
    case SDL_SCANCODE_DOWN: return VK_DOWN;
    case SDL_SCANCODE_PRINTSCREEN: return VK_SNAPSHOT;
    case SDL_SCANCODE_INSERT: return VK_INSERT;
    case SDL_SCANCODE_DELETE: return VK_DELETE;
    case SDL_SCANCODE_KP_0: return VK_NUMPAD0;
    case SDL_SCANCODE_KP_MULTIPLY: return VK_MULTIPLY;
    case SDL_SCANCODE_KP_PLUS: return VK_ADD;
    case SDL_SCANCODE_KP_MINUS: return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PERIOD: return VK_DECIMAL;
    case SDL_SCANCODE_KP_DIVIDE: return VK_DIVIDE;
    case SDL_SCANCODE_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDL_SCANCODE_SCROLLLOCK: return VK_SCROLL;
    // Punctuation goes by position, named after the US layout. A layout with a letter here, as
    // AZERTY has M, has already returned that letter above.
    case SDL_SCANCODE_SEMICOLON: return VK_OEM_1;
    case SDL_SCANCODE_EQUALS: return VK_OEM_PLUS;
    case SDL_SCANCODE_COMMA: return VK_OEM_COMMA;
    case SDL_SCANCODE_MINUS: return VK_OEM_MINUS;
    case SDL_SCANCODE_PERIOD: return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH: return VK_OEM_2;
    case SDL_SCANCODE_GRAVE: return VK_OEM_3;
    case SDL_SCANCODE_LEFTBRACKET: return VK_OEM_4;
    case SDL_SCANCODE_BACKSLASH: return VK_OEM_5;
    case SDL_SCANCODE_RIGHTBRACKET: return VK_OEM_6;
    case SDL_SCANCODE_APOSTROPHE: return VK_OEM_7;
    default: break;
  }
  // Reached when the keycode was no Latin letter or digit, as on a Cyrillic layout or the top row
  // of AZERTY: the position then decides, and the AZERTY key for '&' gives '1'. Scancode 0 comes
  // after 9 in SDL, so it is tested apart.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return static_cast<uint32_t>('A' + (scancode - SDL_SCANCODE_A));
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return static_cast<uint32_t>('1' + (scancode - SDL_SCANCODE_1));
  if (scancode == SDL_SCANCODE_0) return '0';
  return 0;
}

// Appends the platform events for one SDL event to the end of m_pending, which keeps SDL's order.
// One SDL event may give none, one or two; a kind without a case is dropped.
void CSdlBackend::Translate(const SDL_Event& e) {
  PlatformEvent out;
  switch (e.type) {
    case SDL_QUIT:
      out.type = PlatformEventType::Close;
      m_pending.push_back(out);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      uint32_t vk = TranslateKey(e.key.keysym.sym, e.key.keysym.scancode);
      if (!vk) break;
      // Alt itself and F10 count as system keys, as on Windows. The VK_MENU test matters on
      // release, when SDL has already cleared Alt from the modifiers. F10 alone gives SysKeyDown
      // with bit 13 clear.
      bool alt = (e.key.keysym.mod & KMOD_ALT) != 0 || vk == VK_MENU || vk == VK_F10;
      bool down = e.type == SDL_KEYDOWN;
      if (down) out.type = alt ? PlatformEventType::SysKeyDown : PlatformEventType::KeyDown;
      else out.type = alt ? PlatformEventType::SysKeyUp : PlatformEventType::KeyUp;
      out.vk = vk;
      out.repeat = 1;
      // Bit 14: the key was already down (an auto-repeat); bit 13: Alt held.
      out.keyFlags = (e.key.repeat ? 0x4000u : 0u) | ((e.key.keysym.mod & KMOD_ALT) ? 0x2000u : 0u);
      m_pending.push_back(out);
      break;
    }
    case SDL_MOUSEMOTION: {
      // Each motion queues a cursor request ahead of the move, the order Windows uses.
      PlatformEvent cursor;
      cursor.type = PlatformEventType::SetCursor;
      cursor.inClient = 1;
      m_pending.push_back(cursor);
      out.type = PlatformEventType::MouseMove;
      // Taken without ToClient: SDL itself rescales motion and button positions when the renderer
      // has a logical size, and converting again would scale them twice.
      out.point = PlatformPoint{e.motion.x, e.motion.y};
      out.keyFlags = CurrentKeyFlags();
      m_pending.push_back(out);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Side buttons have no counterpart; the last branch leaves the case before anything is
      // queued.
      if (e.button.button == SDL_BUTTON_LEFT) out.button = MouseButton::Left;
      else if (e.button.button == SDL_BUTTON_RIGHT) out.button = MouseButton::Right;
      else if (e.button.button == SDL_BUTTON_MIDDLE) out.button = MouseButton::Middle;
      else break;
      // SDL counts clicks in quick succession, and an even count replaces the press: clicks 1, 2,
      // 3, 4 give Down, DblClk, Down, DblClk.
      if (e.type == SDL_MOUSEBUTTONUP) out.type = PlatformEventType::ButtonUp;
      else out.type = (e.button.clicks % 2 == 0) ? PlatformEventType::ButtonDblClk : PlatformEventType::ButtonDown;
      out.point = PlatformPoint{e.button.x, e.button.y};
      // The flags are read when the event is taken, after the whole batch; the button of the
      // event itself is down on its press and up on its release, as the event says.
      out.keyFlags = CurrentKeyFlags();
      {
        // If left goes down and up within one batch, the state read above shows it up for both
        // events; the press still gets kMkLButton from here.
        uint32_t own = out.button == MouseButton::Left    ? kMkLButton
                       : out.button == MouseButton::Right ? kMkRButton
                                                          : kMkMButton;
        if (e.type == SDL_MOUSEBUTTONUP) out.keyFlags &= ~own;
        else out.keyFlags |= own;
      }
      m_pending.push_back(out);
      break;
    }
    case SDL_MOUSEWHEEL: {
      // A flipped wheel reports reversed signs, which are undone here. A purely sideways scroll
      // has y == 0 and gives no event.
      int32_t y = e.wheel.y;
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
      if (y == 0) break;
      out.type = PlatformEventType::MouseWheel;
      out.wheelDelta = y * kWheelDelta;
      // The x and y of a wheel event are scroll amounts, so the position has to be asked for
      // separately.
      out.point = GetCursorPos();
      out.keyFlags = CurrentKeyFlags();
      m_pending.push_back(out);
      break;
    }
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          out.type = PlatformEventType::Close;
          m_pending.push_back(out);
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // The rectangle is the whole canvas in client units, whatever size the window has now.
          out.type = PlatformEventType::Paint;
          out.rect = PlatformRect{0, 0, kClientWidth, kClientHeight};
          m_pending.push_back(out);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: {
          // The application is activated before its window.
          out.type = PlatformEventType::ActivateApp;
          out.active = 1;
          m_pending.push_back(out);
          PlatformEvent w;
          w.type = PlatformEventType::Activate;
          w.active = 1;
          w.minimized = IsWindowMinimized() ? 1 : 0;
          m_pending.push_back(w);
          break;
        }
        case SDL_WINDOWEVENT_FOCUS_LOST: {
          // ... and deactivated after it.
          out.type = PlatformEventType::Activate;
          out.active = 0;
          out.minimized = IsWindowMinimized() ? 1 : 0;
          m_pending.push_back(out);
          PlatformEvent a;
          a.type = PlatformEventType::ActivateApp;
          a.active = 0;
          m_pending.push_back(a);
          break;
        }
        case SDL_WINDOWEVENT_MINIMIZED:
          out.type = PlatformEventType::Size;
          out.sizeType = SizeType::Minimized;
          m_pending.push_back(out);
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          // Maximizing is reported as Restored with the fixed canvas size, because the client area
          // the engine sees does not grow with the window.
          out.type = PlatformEventType::Size;
          out.sizeType = SizeType::Restored;
          out.cx = kClientWidth;
          out.cy = kClientHeight;
          m_pending.push_back(out);
          break;
        case SDL_WINDOWEVENT_MOVED:
          out.type = PlatformEventType::Move;
          out.point = PlatformPoint{e.window.data1, e.window.data2};
          m_pending.push_back(out);
          break;
        case SDL_WINDOWEVENT_ENTER:
          out.type = PlatformEventType::SetCursor;
          out.inClient = 1;
          m_pending.push_back(out);
          break;
        default: break;
      }
      break;
    default: break;
  }
}

// Only the low 8 bits count, so 0x141 asks about 0x41, the letter A. Buttons come from the global
// mouse state, which also holds outside the window; keys come from SDL's table, which changes only
// as SDL processes events.
bool CSdlBackend::IsKeyDown(uint32_t vk) {
  vk &= 0xFF;
  if (vk == VK_LBUTTON || vk == VK_RBUTTON || vk == VK_MBUTTON) {
    uint32_t buttons = SDL_GetGlobalMouseState(nullptr, nullptr);
    if (vk == VK_LBUTTON) return (buttons & SDL_BUTTON_LMASK) != 0;
    if (vk == VK_RBUTTON) return (buttons & SDL_BUTTON_RMASK) != 0;
    return (buttons & SDL_BUTTON_MMASK) != 0;
  }
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  // Several keys can share one number (Enter and keypad Enter), so the search runs over the held
  // keys and translates each as Translate does. Queries and key events therefore agree under any
  // layout.
  for (int sc = 0; sc < count; ++sc) {
    if (!state[sc]) continue;
    auto scancode = static_cast<SDL_Scancode>(sc);
    if (TranslateKey(SDL_GetKeyFromScancode(scancode), sc) == vk) return true;
  }
  return false;
}

