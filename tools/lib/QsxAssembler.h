// Scenario assembler: turns the readable text form of a scenario into a .qsx file, scrambled by
// its header type and optionally signed. Tests, the sample game and qsxasm use it.
//
// Text form, one item per line, ';' starts a comment:
//   .type inverted|rotated|keyed|debug|<number>   header type word (default inverted)
//   .key N            key byte for the keyed type
//   .messages N       read-message count
//   .sign             sign the file with the scenario check's scheme
//   .labels a b ...   fix the order of label-table entries (others follow in order of use)
//   .bytes 01 02 ...  raw body bytes, for malformed cases
//   name:             a label at this point
//   OP operands...    an instruction; OP is a number, an opcode's name in the engine's opcode
//                     table (script/ScriptOpTable.cpp; any case, e.g. SetupVram), or one of the
//                     assembler's short forms (set, goto, halt, ...; see the source)
// Operands: u8:N u16:N u32:N (little-endian), v:N (immediate value), var:N (variable), rnd:N
// (random below N), rndvar:N (random below variable N), word:N (raw 32-bit value word), @label
// (u16 label index), name:"…" and text:"…" (Shift-JIS, NUL-terminated), str:"…" (no
// terminator), msg:"…" (a compiled text stream in the readable form of TextStreamWriter.h),
// cr (byte 13), bytes:01,02 (raw hex), len:N (force the length field), hdr3
// (force the three-byte header). Strings are UTF-8 in the source, with \" \\ \n \r \0 \xHH.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct QsxImage {
  uint16_t type = 0x97D1;
  uint8_t key = 0;
  uint32_t messageCount = 0;
  bool sign = false;
  std::vector<uint32_t> labels;  // offsets into the body
  std::vector<uint8_t> body;
};

// Assembles `source`; false with a message naming the line on error.
bool AssembleQsx(const std::string& source, QsxImage& image, std::string& error);
// Writes the file bytes: header, label table and body, scrambled by the type word, then signed.
std::vector<uint8_t> EncodeQsx(const QsxImage& image);
// Both steps; an assembly error gives an empty file and the message.
std::vector<uint8_t> BuildQsx(const std::string& source, std::string* error = nullptr);

// The instruction header for an instruction of `length` bytes: 2 bytes below 128, else 3.
void AppendQsxHeader(std::vector<uint8_t>& out, uint8_t opcode, uint32_t length);
