// The text mode of the compiled text streams: the characters the bytes between the text-mode
// code and its zero byte stand for, with the stream format's one-byte compact codes. The display's
// DrawTextStream reads it; the message window's reader reads the same text mode.
#pragma once

#include <cstdint>

// Shift-JIS characters of the text stream's one-byte compact codes (codes 1..0x80); anything
// else is a full-width space. Always two bytes and a terminator.
const char* CompactCodeChar(uint8_t code);

// Reads the next character of text mode at p, never at or past end: true with the character in
// ch (one or two bytes, zero-terminated) and p moved past it; false when text mode ends, at its
// zero byte (consumed) or at the end of the bytes (a lead byte cut off by the end is dropped).
// Rules: 0x7F is a prefix that makes the following byte a one-byte character as it is; 0x5C
// escapes the following byte (a 0x5C right before the end or the zero byte is drawn as itself);
// bytes from 0x81 up start a double-byte character; other bytes are compact codes. stream is the
// first byte of the whole stream (the 0x7F prefix is looked up one byte back, never before it).
bool ReadTextModeChar(const uint8_t* stream, const uint8_t*& p, const uint8_t* end, char ch[3]);
