// The engine's Shift-JIS (code page 932) text: conversion to and from UTF-8, used only at the
// edges (window caption, message boxes, glyph rendering, file names on disk), and the character
// tests and message filling the text code shares.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Shift-JIS bytes to UTF-8. A byte sequence that is not valid CP932 becomes U+FFFD and the
// conversion goes on with the next byte.
std::string SjisToUtf8(std::string_view sjis);

// UTF-8 to Shift-JIS bytes. A character that CP932 cannot hold becomes '?'; invalid UTF-8 bytes
// are dropped.
std::string Utf8ToSjis(std::string_view utf8);

// UTF-16 text (little-endian, or big-endian) to UTF-8 and back, for text files an editor saved as
// UTF-16. A unit that is no character (a lone surrogate, an odd last byte) becomes U+FFFD.
std::string Utf16ToUtf8(std::string_view utf16, bool bigEndian);
std::string Utf8ToUtf16(std::string_view utf8, bool bigEndian);

// The system's own texts are written in the source as UTF-8; this turns one into Shift-JIS once
// and keeps it. The returned pointer stays valid for the life of the process. Thread-safe.
const char* SjisText(const char* utf8);

// The character tests every piece of text code shares (fixed to CP932).
bool IsShiftJisLeadByte(uint8_t c);
bool IsShiftJisTrailByte(uint8_t c);
// 2 when text starts with a Shift-JIS lead byte followed by a valid trail byte, else 1. The
// text must hold at least one byte; a lead byte followed by the terminator is 1.
int ShiftJisCharSize(const char* text);
// The code-page switch of the runtime is not needed here (the tests above are fixed to CP932);
// these keep the calls the text code makes.
void SelectShiftJisCodePage();
void RestoreCodePage();

// A Shift-JIS message template with one "%s" (the system's own texts, turned into Shift-JIS)
// with the Shift-JIS `name` in its place. A template without "%s" comes back as it is. ('%' is
// never a trail byte, so the search cannot stop inside a double-byte character.)
std::string FillShiftJisTemplate(const char* sjisTemplate, std::string_view name);
