#include "graphics/TextStream.h"

const char* CompactCodeChar(uint8_t code) {
  // Codes 1..83 stand for the hiragana row ("ぁ" 82 9F onwards), 84..128 for the first katakana;
  // the stream writer uses the same order. Anything else is a full-width space.
  static char table[129][3];
  static bool made = [] {
    for (int i = 0; i < 129; ++i) {
      table[i][0] = '\x81';
      table[i][1] = '\x40';
      table[i][2] = 0;
    }
    for (int i = 1; i <= 83; ++i) {
      table[i][0] = '\x82';
      table[i][1] = static_cast<char>(0x9F + i - 1);
    }
    for (int i = 84; i <= 128; ++i) {
      table[i][0] = '\x83';
      table[i][1] = static_cast<char>(0x40 + i - 84);
    }
    return true;
  }();
  (void)made;
  return code <= 128 ? table[code] : table[0];
}

bool ReadTextModeChar(const uint8_t* stream, const uint8_t*& p, const uint8_t* end, char ch[3]) {
  bool escape = false;
  while (p < end) {
    uint8_t b = *p;
    if (b == 0) {
      ++p;
      return false;
    }
    if (b == 0x7F) {
      ++p;
      continue;
    }
    if (b == 0x5C && !escape && p + 1 < end && p[1] != 0) {
      ++p;
      escape = true;
      continue;
    }
    ch[0] = ch[1] = ch[2] = 0;
    if (b == 0x5C && !escape) {
      // A backslash with nothing after it is drawn as itself.
      ch[0] = '\\';
      ++p;
    } else if (p > stream && p[-1] == 0x7F) {
      ch[0] = static_cast<char>(b);
      ++p;
    } else if (b >= 0x81) {
      if (p + 1 >= end) {
        p = end;
        return false;
      }
      ch[0] = static_cast<char>(b);
      ch[1] = static_cast<char>(p[1]);
      p += 2;
    } else {
      const char* c = CompactCodeChar(b);
      ch[0] = c[0];
      ch[1] = c[1];
      ++p;
    }
    return true;
  }
  return false;
}
