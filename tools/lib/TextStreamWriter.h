// Writes compiled text streams from a readable form, for tests and the sample game.
//
// Readable form (Shift-JIS, or UTF-8 through CompileTextUtf8): text is written as itself and
// becomes text segments (0xFF, characters, NUL), half-width characters behind 0x7F, double-byte
// characters as compact codes where the table has them. Control codes go in braces:
//   {reset} 00   {colour KIND R G B} 01   {wait} 02   {page} 03   {print N} 04   {close} 05
//   {lf} 06 (a newline in the text does the same)   {nop N} 07   {read WORD} 08   {type N} 09
//   {number VAR WIDTH ZEROPAD} 0A   {speaker N} 11   {voice NAME} 13   {bytes HH HH ...} raw bytes
//   {{ and }} stand for the braces themselves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CompiledText {
  std::vector<uint8_t> stream;
  // What the window should pass to the save texts: the text segments' bytes, at most 79, with
  // the leading "　" rule applied.
  std::string excerpt;
  // What the log should hold: the text segments with '\n' for line feeds and pages (streams
  // without wraps, indents or registers).
  std::string log;
};

// False with a message on a malformed code.
bool CompileText(const std::string& sjisSource, CompiledText& out, std::string& error);
// UTF-8 source; a malformed source gives an empty stream.
CompiledText CompileTextUtf8(const std::string& utf8Source);
