// The display's text into slots: lines of plain text, compiled text streams, text onto any
// surface, and numbers as text.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "graphics/Display.h"
#include "graphics/TextSettings.h"
#include "graphics/TextStreamReader.h"

// Draws text into slot surfaces or a caller's surface, using text settings that the display keeps
// between calls. The setters here just store values, so they have to run before the drawing they
// are meant for, and a height below 1 leaves the previous height in force. Each drawing method
// builds its own font from the shared text settings, draws, and, when the target is a slot,
// repaints the touched rectangle. A text stream can change the stored colour, and that change
// stays for later drawing. Numbers inside a stream are first turned into text by NumberToText,
// then drawn like ordinary characters.
void CDisplay::SetTextSize(int32_t height) {
  if (height >= 1) m_textHeight = height;
}

void CDisplay::SetTextStyle(int32_t bold, int32_t italic) {
  m_textBold = bold;
  m_textItalic = italic;
}

void CDisplay::SetTextLayout(int32_t bytesPerLine, int32_t firstIndentedLine, int32_t indent,
                             int32_t maxBytes, uint8_t smooth) {
  m_textLayout[0] = bytesPerLine;
  m_textLayout[1] = firstIndentedLine;
  m_textLayout[2] = indent;
  m_textLayout[3] = maxBytes;
  m_textSmooth = smooth;
}

// Stored blue first, so the drawing code reads index 2 for red and index 0 for blue. Changing the
// order here means changing those readers too.
void CDisplay::SetTextColour(uint8_t r, uint8_t g, uint8_t b) {
  m_textColour[0] = b;
  m_textColour[1] = g;
  m_textColour[2] = r;
}

// Face and charset come from the shared text settings, while height, weight and slant come from
// the caller. The font is returned by value and lives just as long as the drawing call that asked
// for it.
CFont CDisplay::MakeVramFont(int32_t height, int32_t weight, bool italic) const {
  FontRequest request;
  uint32_t charset = 128;
  GetTextSettings().GetFontFace(request.face, charset);
  request.charset = charset;
  request.height = height;
  request.weight = weight;
  request.italic = italic;
  return CFont(request);
}

void CDisplay::DrawTextVram(int32_t slot, int32_t x, int32_t y, const char* text) {
  CDibSurface* s = GetVram(slot);
  if (!s || !text) return;
  int32_t perLine = m_textLayout[0];
  if (perLine <= 0) return;
  int32_t firstIndented = m_textLayout[1];
  // An indent wider than a line, or a line longer than the buffer, is cut to fit.
  constexpr int32_t kLineMax = 255;
  // The clamp keeps the memset below inside the line buffer and its size from going negative. An
  // indent as wide as the line leaves no room for text, so such lines are blank and consume
  // nothing.
  int32_t indent = std::clamp(m_textLayout[2], 0, std::min(perLine, kLineMax));
  int32_t length = static_cast<int32_t>(std::strlen(text));
  int32_t n = std::min(length, std::max(m_textLayout[3], 0));
  // The byte limit enters through this line count. The extra line takes the remainder; 40 bytes at
  // 20 per line give 3 lines, and the third is empty unless indents pushed text down into it.
  int32_t lines = n / perLine + 1;
  CFont font = MakeVramFont(m_textHeight, m_textBold ? 900 : 400, m_textItalic != 0);
  uint32_t colour = MakeColorRef(m_textColour[2], m_textColour[1], m_textColour[0]);
  const char* rest = text;
  int32_t left = length;
  int32_t widest = 0;
  for (int32_t i = 0; i < lines; ++i) {
    // Zeroed for each line, and at most 255 of its 256 bytes are filled, so the text is terminated
    // without a separate write.
    char line[kLineMax + 1] = {};
    int32_t used = 0;
    if (i >= firstIndented) {
      std::memset(line, ' ', static_cast<size_t>(indent));
      used = indent;
    }
    int32_t take = std::min({perLine - used, kLineMax - used, left});
    take = std::max(take, 0);
    std::memcpy(line + used, rest, static_cast<size_t>(take));
    rest += take;
    left -= take;
    int32_t advance = s->DrawText(x, y + i * (m_textHeight + 2), colour, &font, m_textHeight, line,
                                  m_textSmooth);
    widest = std::max(widest, advance);
  }
  // The widest line sets the width and two pixels of margin are added on the left, top and right.
  // At the bottom the two-pixel gap of the last line serves as the margin.
  RepaintSlotRect(SlotIndex(slot),
                  {x - 2, y - 2, x + widest + 2, y + lines * (m_textHeight + 2)});
}

void CDisplay::DrawTextStream(int32_t slot, int32_t x, int32_t y, const uint8_t* stream,
                              int32_t length) {
  CDibSurface* s = GetVram(slot);
  if (!s || !stream || length <= 0) return;
  CFont font = MakeVramFont(m_textHeight, m_textBold ? 900 : 400, m_textItalic != 0);
  CTextStreamReader reader(stream, length);
  int32_t penX = x;
  int32_t fixedPitch = 0;
  CTextSettings& settings = GetTextSettings();
  // Fixed pitch lives in the shared settings, so it is set for one character and put back at once;
  // otherwise other text would inherit it. The colour is read at each call, which lets a colour
  // code affect the very next character.
  auto drawChar = [&](const char* ch) {
    int32_t saved = settings.SetFixedPitch(fixedPitch);
    penX += s->DrawTextRgb(penX, y, m_textColour[2], m_textColour[1], m_textColour[0], &font,
                           m_textHeight, ch, m_textSmooth);
    settings.SetFixedPitch(saved);
  };
  uint8_t code = 0;
  // Code 0 or the end of the stream stops the loop, and a code with no branch here is passed over.
  // An instruction with missing operands also stops it, but what was drawn before still gets
  // repainted below.
  while (reader.ReadCode(code)) {
    if (code == 0) break;
    if (code == 1) {
      uint8_t rgb[3];
      if (!reader.ReadU8(rgb[0]) || !reader.ReadU8(rgb[1]) || !reader.ReadU8(rgb[2])) break;
      SetTextColour(rgb[0], rgb[1], rgb[2]);
    } else if (code == 2) {
      fixedPitch = !fixedPitch;
    } else if (code == 10) {
      // Variable (u16), minimum digits, zero pad, half width.
      uint16_t var = 0;
      uint8_t digits = 0, zeroPad = 0, halfWidth = 0;
      if (!reader.ReadU16(var) || !reader.ReadU8(digits) || !reader.ReadU8(zeroPad) ||
          !reader.ReadU8(halfWidth))
        break;
      // The largest result fits: 255 minimum digits at two bytes each plus a two-byte sign make
      // 512 bytes.
      char text[600];
      NumberToText(var, digits, zeroPad, text, sizeof(text), halfWidth);
      size_t len = std::strlen(text);
      // Two bytes at a time keep a full-width digit whole. Half-width text goes out in pairs, so
      // "123" is drawn as "12" and then "3".
      for (size_t k = 0; k < len; k += 2) {
        char pair[3] = {text[k], k + 1 < len ? text[k + 1] : '\0', '\0'};
        drawChar(pair);
      }
    } else if (code == 0xFF) {
      TextStreamChar c;
      while (reader.PeekChar(c)) {
        reader.TakeChar();
        drawChar(c.bytes);
      }
      reader.EndText();
    }
  }
  RepaintSlotRect(SlotIndex(slot), {x - 2, y - 2, penX + 2, y + m_textHeight + 2});
}

// Height, weight and colour come from the arguments, but the slant is still the display's stored
// one. The colour has red in bits 16 to 23, so 0xFF8000 is drawn as 255, 128, 0. Nothing is
// repainted here, and the reported width is one font height per byte rather than the measured
// advance: 10 bytes at height 24 give 240.
bool CDisplay::DrawTextToSurface(CDibSurface* surface, int32_t x, int32_t y, const char* text,
                                 int32_t smooth, SurfaceRect* outRect, int32_t fontHeight,
                                 uint32_t colour, int32_t spacing, int32_t extraHeight,
                                 int32_t bold) {
  if (!surface || !text || !outRect) return false;
  CFont font = MakeVramFont(fontHeight, bold > 0 ? 900 : 400, m_textItalic != 0);
  surface->DrawTextSpacedRgb(x, y, static_cast<uint8_t>(colour >> 16),
                             static_cast<uint8_t>(colour >> 8), static_cast<uint8_t>(colour), &font,
                             fontHeight, text, smooth, spacing);
  int32_t bytes = static_cast<int32_t>(std::strlen(text));
  auto sat = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  *outRect = {x, y, sat(x + int64_t{bytes} * fontHeight), sat(int64_t{y} + fontHeight + extraHeight)};
  return true;
}

// Writes the sign, then the padding, then the digits: -42 with four digits and zero padding
// becomes "-0042". Full-width forms need language 0 and halfWidth 0; a language outside 0 to 3
// gives an empty string.
void FormatNumberText(int32_t value, int32_t minDigits, int32_t zeroPad, int32_t halfWidth,
                      int32_t language, char* out, size_t outSize) {
  if (!out || outSize == 0) return;
  out[0] = 0;
  if (language < 0 || language > 3) return;
  bool full = language == 0 && halfWidth == 0;
  // Widened to 64 bits so that the lowest 32-bit value can be negated without overflow.
  int64_t v = value;
  bool negative = v < 0;
  if (negative) v = -v;
  char digits[24];
  int d = 0;
  // Digits are collected lowest first, and the loop runs at least once so that zero yields one
  // digit.
  do {
    digits[d++] = static_cast<char>(v % 10);
    v /= 10;
  } while (v > 0);
  int32_t n = std::max<int32_t>(d, minDigits);
  std::string text;
  auto put = [&](const char* fw, char hw) {
    if (full) text += fw;
    else text += hw;
  };
  if (negative) put("\x81\x7C", '-');  // "－"
  for (int32_t i = 0; i < n; ++i) {
    int32_t fromRight = n - 1 - i;
    if (fromRight < d) {
      int digit = digits[fromRight];
      if (full) {
        text += '\x82';
        text += static_cast<char>(0x4F + digit);  // "０" raised by the digit
      } else {
        text += static_cast<char>('0' + digit);
      }
    } else if (zeroPad) {
      put("\x82\x4F", '0');
    } else {
      put("\x81\x40", ' ');  // "　"
    }
  }
  size_t len = std::min(text.size(), outSize - 1);
  // For example, six bytes of text in a six-byte buffer are cut to five by the terminator and then
  // to four here.
  if (full) len &= ~size_t{1};  // keep double-byte characters whole
  std::memcpy(out, text.data(), len);
  out[len] = 0;
}

void CDisplay::NumberToText(int32_t varIndex, int32_t minDigits, int32_t zeroPad, char* out,
                            size_t outSize, int32_t halfWidth) {
  int32_t value = m_game->GetScriptVariable(varIndex);
  FormatNumberText(value, minDigits, zeroPad, halfWidth, GetTextSettings().GetLanguage(), out,
                   outSize);
}

