// The bounded reader of compiled text streams: control codes with their operands and the text
// mode (0x7F prefixes, the backslash escape, Shift-JIS pairs and one-byte compact codes). The
// message window's typing, the display's stream drawing and the multi-line text read through it;
// it never reads past the length it was given.
#pragma once

#include <cstdint>

// Compact codes 0..0x80; every code outside them reads as code 0.
constexpr int32_t kCompactCodeCount = 0x81;

// The two Shift-JIS bytes (terminated) a one-byte compact code stands for.
const char* CompactCodeChar(uint8_t code);
// The compact code of a two-byte character, or -1 when it has none (codes 0x5C and 0x7F are
// never used: those bytes are the escape and the prefix).
int32_t FindCompactCode(uint8_t lead, uint8_t trail);

// One character of the text mode, as Shift-JIS bytes.
struct TextStreamChar {
  char bytes[3] = {};
  int32_t size = 0;  // 1 or 2
  uint8_t raw = 0;   // the stream byte the character was read from
};

class CTextStreamReader {
 public:
  CTextStreamReader() = default;
  CTextStreamReader(const uint8_t* stream, int32_t length) { Reset(stream, length); }
  void Reset(const uint8_t* stream, int32_t length);

  int32_t GetRemaining() const { return m_left; }
  bool AtEnd() const { return m_left <= 0; }
  // Drops every byte still unread: the stream ends.
  void Finish() { Skip(m_left); }

  // Control mode. ReadCode is false at the end. An operand read is false, and the stream ends,
  // when fewer bytes remain than the operand needs.
  bool ReadCode(uint8_t& code);
  bool ReadU8(uint8_t& value);
  bool ReadU16(uint16_t& value);
  bool ReadU32(uint32_t& value);
  // Bytes up to a consumed NUL, at most `maximum` of them (out holds maximum + 1); stops at the
  // end. Returns the name's length.
  int32_t ReadName(char* out, int32_t maximum);
  // Consumes up to count bytes.
  void Skip(int32_t count);

  // Text mode. PeekChar decodes the next character of the segment (prefixes and an escape before
  // it are consumed) and leaves it for TakeChar; false at the segment's NUL or at the end of the
  // bytes, which counts as the NUL. EndText then consumes the NUL, when there is one.
  bool PeekChar(TextStreamChar& c);
  void TakeChar();
  void EndText();
  // The single-byte characters that follow the peeked one in the pattern 0x7F c up to the next
  // space or NUL (at most maximum; out holds maximum + 1). For wrapping whole words.
  int32_t PeekWord(char* out, int32_t maximum) const;
  // Consumes spaces (plain or behind a prefix) at the reading position.
  void SkipSpaces();

 private:
  bool ReadBytes(uint8_t* out, int32_t count);
  void SetChar(TextStreamChar& c, uint8_t raw, const char* bytes, int32_t consumed);

  const uint8_t* m_start = nullptr;
  const uint8_t* m_pos = nullptr;
  int32_t m_left = 0;
  int32_t m_peeked = 0;  // bytes of the character PeekChar found
  bool m_escape = false;
};
