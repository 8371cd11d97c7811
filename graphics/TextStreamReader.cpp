/*
 * Decodes compiled text streams through one bounded position, m_pos with m_left bytes after it.
 * Control reads consume their bytes at once. Text mode works in two steps: PeekChar decodes a
 * character and notes its stream length in m_peeked, and TakeChar consumes it, so a caller can
 * measure or wrap in between. When PeekChar returns false, EndText steps over the NUL and control
 * reading can go on.
 */
#include "graphics/TextStreamReader.h"

#include "platform/ByteOrder.h"

namespace {

// The compact codes: code 0 and everything above 0x80 stand for "　", codes 1-83 for the hiragana
// "ぁ".."ん" and codes 84-128 for the katakana "ァ".."ネ". The stream writer (tools/) reads the
// same table, so a stream it writes decodes back to its text.
constexpr char kCompactCodes[kCompactCodeCount][3] = {
    "\x81\x40", "\x82\x9F", "\x82\xA0", "\x82\xA1", "\x82\xA2", "\x82\xA3",
    "\x82\xA4", "\x82\xA5", "\x82\xA6", "\x82\xA7", "\x82\xA8", "\x82\xA9",
    "\x82\xAA", "\x82\xAB", "\x82\xAC", "\x82\xAD", "\x82\xAE", "\x82\xAF",
    "\x82\xB0", "\x82\xB1", "\x82\xB2", "\x82\xB3", "\x82\xB4", "\x82\xB5",
    "\x82\xB6", "\x82\xB7", "\x82\xB8", "\x82\xB9", "\x82\xBA", "\x82\xBB",
    "\x82\xBC", "\x82\xBD", "\x82\xBE", "\x82\xBF", "\x82\xC0", "\x82\xC1",
    "\x82\xC2", "\x82\xC3", "\x82\xC4", "\x82\xC5", "\x82\xC6", "\x82\xC7",
    "\x82\xC8", "\x82\xC9", "\x82\xCA", "\x82\xCB", "\x82\xCC", "\x82\xCD",
    "\x82\xCE", "\x82\xCF", "\x82\xD0", "\x82\xD1", "\x82\xD2", "\x82\xD3",
    "\x82\xD4", "\x82\xD5", "\x82\xD6", "\x82\xD7", "\x82\xD8", "\x82\xD9",
    "\x82\xDA", "\x82\xDB", "\x82\xDC", "\x82\xDD", "\x82\xDE", "\x82\xDF",
    "\x82\xE0", "\x82\xE1", "\x82\xE2", "\x82\xE3", "\x82\xE4", "\x82\xE5",
    "\x82\xE6", "\x82\xE7", "\x82\xE8", "\x82\xE9", "\x82\xEA", "\x82\xEB",
    "\x82\xEC", "\x82\xED", "\x82\xEE", "\x82\xEF", "\x82\xF0", "\x82\xF1",
    "\x83\x40", "\x83\x41", "\x83\x42", "\x83\x43", "\x83\x44", "\x83\x45",
    "\x83\x46", "\x83\x47", "\x83\x48", "\x83\x49", "\x83\x4A", "\x83\x4B",
    "\x83\x4C", "\x83\x4D", "\x83\x4E", "\x83\x4F", "\x83\x50", "\x83\x51",
    "\x83\x52", "\x83\x53", "\x83\x54", "\x83\x55", "\x83\x56", "\x83\x57",
    "\x83\x58", "\x83\x59", "\x83\x5A", "\x83\x5B", "\x83\x5C", "\x83\x5D",
    "\x83\x5E", "\x83\x5F", "\x83\x60", "\x83\x61", "\x83\x62", "\x83\x63",
    "\x83\x64", "\x83\x65", "\x83\x66", "\x83\x67", "\x83\x68", "\x83\x69",
    "\x83\x6A", "\x83\x6B", "\x83\x6C",
};

}  // namespace

const char* CompactCodeChar(uint8_t code) {
  return code < kCompactCodeCount ? kCompactCodes[code] : kCompactCodes[0];
}

int32_t FindCompactCode(uint8_t lead, uint8_t trail) {
  // Starts at 1 because code 0 would read as the NUL in a stream, so the full-width space gives
  // -1. The pair 82 A0 gives 2.
  for (int32_t code = 1; code < kCompactCodeCount; ++code) {
    if (code == 0x5C || code == 0x7F) continue;  // the escape and the prefix byte
    if (static_cast<uint8_t>(kCompactCodes[code][0]) == lead &&
        static_cast<uint8_t>(kCompactCodes[code][1]) == trail)
      return code;
  }
  return -1;
}

void CTextStreamReader::Reset(const uint8_t* stream, int32_t length) {
  m_start = stream;
  m_pos = stream;
  // A null stream or a negative length becomes an empty stream, which the reads then report as the
  // end.
  m_left = stream && length > 0 ? length : 0;
  m_escape = false;
  m_peeked = 0;
}

bool CTextStreamReader::ReadCode(uint8_t& code) {
  if (m_left <= 0) return false;
  code = *m_pos++;
  --m_left;
  return true;
}

bool CTextStreamReader::ReadBytes(uint8_t* out, int32_t count) {
  if (m_left < count) {
    // A short operand ends the stream: what is left cannot be read as anything.
    m_pos += m_left;
    m_left = 0;
    return false;
  }
  for (int32_t i = 0; i < count; ++i) out[i] = m_pos[i];
  m_pos += count;
  m_left -= count;
  return true;
}

bool CTextStreamReader::ReadU8(uint8_t& value) { return ReadBytes(&value, 1); }

bool CTextStreamReader::ReadU16(uint16_t& value) {
  uint8_t b[2];
  if (!ReadBytes(b, 2)) return false;
  value = ReadLe16(b);
  return true;
}

bool CTextStreamReader::ReadU32(uint32_t& value) {
  uint8_t b[4];
  if (!ReadBytes(b, 4)) return false;
  value = ReadLe32(b);
  return true;
}

int32_t CTextStreamReader::ReadName(char* out, int32_t maximum) {
  int32_t n = 0;
  // A name that fills maximum stops the loop before its NUL is read, so the NUL stays in the
  // stream.
  while (n < maximum && m_left > 0) {
    uint8_t b = *m_pos++;
    --m_left;
    if (b == 0) break;
    out[n++] = static_cast<char>(b);
  }
  out[n] = 0;
  return n;
}

void CTextStreamReader::Skip(int32_t count) {
  // Clamping keeps m_left from going below zero and m_pos inside the stream.
  if (count > m_left) count = m_left;
  if (count <= 0) return;
  m_pos += count;
  m_left -= count;
}

// Peeking again without TakeChar gives the same character: m_pos stays behind the consumed prefix
// or escape, and m_escape stays set until the character is taken.
bool CTextStreamReader::PeekChar(TextStreamChar& c) {
  m_peeked = 0;
  while (m_left > 0) {
    uint8_t b = m_pos[0];
    bool hasNext = m_left > 1;
    uint8_t next = hasNext ? m_pos[1] : 0;
    if (b == 0) return false;
    if (b == 0x7F) {
      Skip(1);
      continue;
    }
    // Tested before the prefix rule, so a backslash behind 0x7F still escapes. In 5C 5C the first
    // byte sets m_escape and the second falls through to the compact codes.
    if (b == 0x5C && !m_escape) {
      if (hasNext && next != 0) {
        m_escape = true;
        Skip(1);
        continue;
      }
      // A backslash right before the end of the text is a backslash.
      SetChar(c, b, "\\", 1);
      return true;
    }
    // The prefix has already been consumed, so it is found by looking one byte back; m_start keeps
    // that look inside the stream. 7F 41 reads as "A", while 41 alone is the compact code for 82
    // DF.
    if (m_pos > m_start && m_pos[-1] == 0x7F) {
      char one[2] = {static_cast<char>(b), 0};
      SetChar(c, b, one, 1);
      return true;
    }
    if (b >= 0x81) {
      if (!hasNext || next == 0) {
        // A lead byte without its trail byte: dropped, so the NUL still ends the text.
        Skip(1);
        continue;
      }
      char two[3] = {static_cast<char>(b), static_cast<char>(next), 0};
      SetChar(c, b, two, 2);
      return true;
    }
    SetChar(c, b, CompactCodeChar(b), 1);
    return true;
  }
  return false;
}

void CTextStreamReader::SetChar(TextStreamChar& c, uint8_t raw, const char* bytes, int32_t consumed) {
  c.raw = raw;
  c.bytes[0] = bytes[0];
  c.bytes[1] = bytes[1];
  c.bytes[2] = 0;
  // size counts Shift-JIS bytes and consumed counts stream bytes. They differ for a compact code,
  // which has size 2 but takes one stream byte.
  c.size = bytes[1] ? 2 : 1;
  m_peeked = consumed;
}

void CTextStreamReader::TakeChar() {
  Skip(m_peeked);
  m_peeked = 0;
  m_escape = false;
}

void CTextStreamReader::EndText() {
  // Consumes a NUL only when the reader already stands on it; it does not search forward through
  // unread text.
  if (m_left > 0 && m_pos[0] == 0) Skip(1);
  m_escape = false;
  m_peeked = 0;
}

int32_t CTextStreamReader::PeekWord(char* out, int32_t maximum) const {
  // Starts behind the peeked character without moving the reader. For 7F 63 7F 61 7F 74 with "c"
  // peeked, the word returned is "at".
  const uint8_t* p = m_pos + m_peeked;
  int32_t left = m_left - m_peeked;
  int32_t n = 0;
  while (n < maximum && left >= 2 && p[0] == 0x7F && p[1] != 0 && p[1] != 0x20) {
    out[n++] = static_cast<char>(p[1]);
    p += 2;
    left -= 2;
  }
  out[n] = 0;
  return n;
}

// Call this with no character pending: it moves the position but leaves m_peeked as it was.
void CTextStreamReader::SkipSpaces() {
  while (m_left > 0) {
    if (m_pos[0] == 0x20) {
      Skip(1);
    } else if (m_left > 1 && m_pos[0] == 0x7F && m_pos[1] == 0x20) {
      Skip(2);
    } else {
      break;
    }
  }
}
