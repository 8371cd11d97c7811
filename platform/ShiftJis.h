// Conversion between the engine's Shift-JIS (code page 932) text and UTF-8, used only at the
// edges: window caption, message boxes, glyph rendering, file names on disk.
#pragma once

#include <string>
#include <string_view>

// Shift-JIS bytes to UTF-8. A byte sequence that is not valid CP932 becomes U+FFFD and the
// conversion goes on with the next byte.
std::string SjisToUtf8(std::string_view sjis);

// UTF-8 to Shift-JIS bytes. A character that CP932 cannot hold becomes '?'; invalid UTF-8 bytes
// are dropped.
std::string Utf8ToSjis(std::string_view utf8);

// The system's own texts are written in the source as UTF-8; this turns one into Shift-JIS once
// and keeps it. The returned pointer stays valid for the life of the process. Thread-safe.
const char* SjisText(const char* utf8);
