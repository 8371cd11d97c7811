// Scenario assembler.
#include "tools/lib/QsxAssembler.h"
#include "tools/lib/TextStreamWriter.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>

#include "platform/ShiftJis.h"
#include "script/ScenarioCheck.h"
#include "script/ScriptOpTable.h"

namespace {

// Short forms the tests have long used; every other opcode goes by its name in the engine's
// opcode table.
const std::map<std::string, int>& ShortForms() {
  // Keys are matched exactly as written here, in lower case.
  static const std::map<std::string, int> table = {
      {"quit", 0},        {"jump", 1},         {"call", 2},      {"retscn", 3},
      {"goto", 4},        {"gosub", 5},        {"return", 6},    {"switch", 7},
      {"switchsub", 8},   {"allocflags", 48},  {"setflag", 49},  {"setflags", 50},
      {"ifflag", 51},     {"copyflags", 52},   {"pattern", 53},  {"ifpattern", 54},
      {"setoption", 55},  {"ifoption", 58},    {"ifnotflag", 59}, {"ifpatternmode", 60},
      {"allocvars", 64},  {"set", 65},         {"inc", 66},      {"dec", 67},
      {"eval", 68},       {"fill", 69},        {"move", 70},     {"cmp", 71},
      {"query", 75},      {"setstatus", 76},   {"nop", 100},     {"readcheck", 163},
      {"markread", 164},  {"msgflags", 165},   {"msgread", 167}, {"wait", 241},
      {"settimebase", 250}, {"elapsed", 252},  {"halt", 255},
  };
  return table;
}

// The opcode of a mnemonic (a short form, or a name of the opcode table in any case); -1 when
// it is neither.
int FindMnemonic(const std::string& word) {
  // Short forms are looked up first, so they win over an equal name in the opcode table.
  auto it = ShortForms().find(word);
  if (it != ShortForms().end()) return it->second;
  return CScriptOpTable::GetTable().Find(word);
}

// Base 0 accepts decimal, 0x hexadecimal and octal with a leading 0, so "010" is 8. The whole
// string must be used up.
bool ParseNumber(const std::string& s, int64_t& out) {
  // Without this an empty string would pass as 0, because parsing stops at once on the terminator.
  if (s.empty()) return false;
  char* end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, 0);
  if (*end != '\0') {
    unsigned long long u = std::strtoull(s.c_str(), &end, 0);
    if (*end != '\0') return false;
    v = (long long)u;
  }
  out = v;
  return true;
}

// Low byte first. Bits above the given width are dropped: 300 in one byte becomes 44.
void PutLE(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// Splits a line into tokens; a quoted string stays one token with its prefix (name:"a b").
bool Tokenize(const std::string& line, std::vector<std::string>& tokens, std::string& error) {
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(uint8_t(line[i]))) ++i;
    // A semicolon starts a comment only where a token could begin; inside a token or a quoted
    // string it is an ordinary character.
    if (i >= line.size() || line[i] == ';') break;
    std::string token;
    while (i < line.size() && !std::isspace(uint8_t(line[i]))) {
      if (line[i] == '"') {
        token.push_back('"');
        ++i;
        while (i < line.size() && line[i] != '"') {
          // The backslash is copied together with the character after it, so \" does not end the
          // string. Escapes are resolved later, in Unquote.
          if (line[i] == '\\' && i + 1 < line.size()) token.push_back(line[i++]);
          token.push_back(line[i++]);
        }
        if (i >= line.size()) {
          error = "unterminated string";
          return false;
        }
        token.push_back('"');
        ++i;
      } else {
        token.push_back(line[i++]);
      }
    }
    tokens.push_back(token);
  }
  return true;
}

// Turns a quoted token into Shift-JIS bytes. \n, \r and \0 become control characters, \xHH a raw
// byte, and a backslash before another character yields that character.
bool Unquote(const std::string& quoted, std::string& bytes, std::string& error) {
  if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') {
    error = "expected a quoted string";
    return false;
  }
  std::string utf8;
  std::string raw;  // bytes given as \xHH go in unconverted
  // Pieces in source order: true marks UTF-8 text to convert, false a raw byte. "A\x81B" gives A,
  // the byte 81 and B, so the converter does not see the raw byte as part of the text.
  std::vector<std::pair<bool, std::string>> parts;
  for (size_t i = 1; i + 1 < quoted.size(); ++i) {
    char c = quoted[i];
    if (c != '\\') {
      utf8.push_back(c);
      continue;
    }
    char e = quoted[++i];
    if (e == 'n') utf8.push_back('\n');
    else if (e == 'r') utf8.push_back('\r');
    else if (e == '0') utf8.push_back('\0');
    else if (e == 'x' && i + 2 < quoted.size()) {
      // The text gathered so far is closed off first, which keeps the raw byte in its place
      // between its neighbours.
      parts.emplace_back(true, utf8);
      utf8.clear();
      parts.emplace_back(false, std::string(1, char(std::strtol(quoted.substr(i + 1, 2).c_str(), nullptr, 16))));
      i += 2;
    } else utf8.push_back(e);
  }
  parts.emplace_back(true, utf8);
  bytes.clear();
  for (auto& [convert, text] : parts) {
    if (!convert) {
      bytes += text;
      continue;
    }
    // Convert piecewise around NULs, which the converter would drop.
    size_t start = 0;
    // The loop leaves through the break. The test includes the end, so text that closes with a NUL
    // still gets its last, empty piece.
    while (start <= text.size()) {
      size_t nul = text.find('\0', start);
      std::string piece = text.substr(start, nul == std::string::npos ? std::string::npos : nul - start);
      bytes += Utf8ToSjis(piece);
      if (nul == std::string::npos) break;
      bytes.push_back('\0');
      start = nul + 1;
    }
  }
  return true;
}

// State of one assembly run. A label gets its index when first mentioned, whether by use,
// definition or .labels, while its offset is recorded only at its definition. Code refers to
// labels by index, so a jump forward needs no later patching.
struct Assembler {
  // The caller's image, filled in as lines are read; it must outlive this object.
  QsxImage& image;
  std::map<std::string, int> labelIndex;
  std::vector<std::string> labelNames;
  std::map<std::string, uint32_t> labelOffset;

  // Indices run from 0 without gaps, and labelNames[index] is the name, which AssembleQsx relies
  // on when it builds the label table.
  int IndexOf(const std::string& name) {
    auto it = labelIndex.find(name);
    if (it != labelIndex.end()) return it->second;
    int index = int(labelNames.size());
    labelIndex[name] = index;
    labelNames.push_back(name);
    return index;
  }

  // Appends the operand's bytes to ops. Two kinds add none: hdr3 and len only change how Line
  // writes the instruction's header.
  bool Operand(const std::string& token, std::vector<uint8_t>& ops, int64_t& forcedLength,
               bool& threeByteHeader, std::string& error) {
    if (token == "cr") {
      ops.push_back(13);
      return true;
    }
    if (token == "hdr3") {
      threeByteHeader = true;
      return true;
    }
    // Two bytes holding the label's index, not its offset. The label may be defined further down.
    if (token[0] == '@') {
      PutLE(ops, uint32_t(IndexOf(token.substr(1))), 2);
      return true;
    }
    // Split at the first colon, so a quoted argument may contain more of them.
    size_t colon = token.find(':');
    if (colon == std::string::npos) {
      error = "unknown operand " + token;
      return false;
    }
    std::string kind = token.substr(0, colon), arg = token.substr(colon + 1);
    if (kind == "name" || kind == "text" || kind == "str") {
      std::string bytes;
      if (!Unquote(arg, bytes, error)) return false;
      ops.insert(ops.end(), bytes.begin(), bytes.end());
      // name and text end with a zero byte; str is stored bare, for operands whose end is known in
      // another way.
      if (kind != "str") ops.push_back(0);
      return true;
    }
    if (kind == "msg") {
      std::string source;
      CompiledText text;
      // The unquoted text is already Shift-JIS when CompileText gets it. Its stream is copied as
      // it is, with no zero added here.
      if (!Unquote(arg, source, error) || !CompileText(source, text, error)) return false;
      ops.insert(ops.end(), text.stream.begin(), text.stream.end());
      return true;
    }
    if (kind == "bytes") {
      std::stringstream ss(arg);
      std::string b;
      while (std::getline(ss, b, ',')) ops.push_back(uint8_t(std::strtoul(b.c_str(), nullptr, 16)));
      return true;
    }
    int64_t n;
    if (!ParseNumber(arg, n)) {
      error = "bad number in " + token;
      return false;
    }
    // The fixed-width kinds keep the low bytes without a range check, so u8:-1 gives FF.
    if (kind == "u8") PutLE(ops, uint64_t(n), 1);
    else if (kind == "u16") PutLE(ops, uint64_t(n), 2);
    else if (kind == "u32" || kind == "word") PutLE(ops, uint64_t(n), 4);
    else if (kind == "v" || kind == "var" || kind == "rnd" || kind == "rndvar") {
      // The two top bits of the word mark its kind, which leaves 30 signed bits: -536870912 to
      // 536870911.
      if (n < -(1 << 29) || n >= (1 << 29)) {
        error = "value out of the 30-bit range in " + token;
        return false;
      }
      // The mask clears the sign bits that would otherwise set both marks. v:-1 becomes 3FFFFFFF,
      // var:5 becomes 80000005 and rndvar:5 becomes C0000005.
      uint32_t w = uint32_t(n) & 0x3FFFFFFFu;
      if (kind == "var" || kind == "rndvar") w |= 0x80000000u;
      if (kind == "rnd" || kind == "rndvar") w |= 0x40000000u;
      PutLE(ops, w, 4);
    } else if (kind == "len") {
      forcedLength = n;
    } else {
      error = "unknown operand " + token;
      return false;
    }
    return true;
  }

  // Handles one line that has at least one token; AssembleQsx skips the others. Directives are
  // tried first, then a label, and what remains is taken as an instruction.
  bool Line(const std::vector<std::string>& t, std::string& error) {
    const std::string& head = t[0];
    if (head == ".type") {
      // The comma expression sets the message and returns false in one statement; the later checks
      // use the same form.
      if (t.size() < 2) return error = "missing type", false;
      static const std::map<std::string, uint16_t> types = {
          {"inverted", 0x97D1}, {"rotated", 0x9597}, {"keyed", 0x89CE}, {"debug", 0x8DF7}};
      auto it = types.find(t[1]);
      int64_t n;
      if (it != types.end()) image.type = it->second;
      else if (ParseNumber(t[1], n)) image.type = uint16_t(n);
      else return error = "bad type", false;
      return true;
    }
    if (head == ".key" || head == ".messages") {
      int64_t n;
      if (t.size() < 2 || !ParseNumber(t[1], n)) return error = "bad number", false;
      if (head == ".key") image.key = uint8_t(n);
      else image.messageCount = uint32_t(n);
      return true;
    }
    if (head == ".sign") {
      image.sign = true;
      return true;
    }
    // Reserves indices in the listed order, so the label table need not follow the order of first
    // use. Each name listed still needs a definition.
    if (head == ".labels") {
      for (size_t i = 1; i < t.size(); ++i) IndexOf(t[i]);
      return true;
    }
    // Hexadecimal bytes go straight into the body without an instruction header; offsets of later
    // labels count them.
    if (head == ".bytes") {
      for (size_t i = 1; i < t.size(); ++i)
        image.body.push_back(uint8_t(std::strtoul(t[i].c_str(), nullptr, 16)));
      return true;
    }
    // A label must stand alone on its line.
    if (head.back() == ':' && t.size() == 1) {
      std::string name = head.substr(0, head.size() - 1);
      if (labelOffset.count(name)) return error = "label defined twice: " + name, false;
      IndexOf(name);
      // Counted from the start of the body, not of the file, so the size of the label table does
      // not matter here.
      labelOffset[name] = uint32_t(image.body.size());
      return true;
    }
    int64_t opcode = FindMnemonic(head);
    // A word that is no known name may still be an opcode given as a number from 0 to 255.
    if (opcode < 0 && (!ParseNumber(head, opcode) || opcode < 0 || opcode > 255))
      return error = "unknown opcode " + head, false;
    std::vector<uint8_t> ops;
    int64_t forcedLength = -1;
    bool threeByteHeader = false;
    for (size_t i = 1; i < t.size(); ++i)
      if (!Operand(t[i], ops, forcedLength, threeByteHeader, error)) return false;
    // The length counts the header itself, and the short form holds at most 127, as the top bit of
    // its byte marks the long form. 125 operand bytes give a 2-byte header and length 127; 126
    // need 3 bytes and give 129.
    uint32_t header = (ops.size() + 2 >= 128 || threeByteHeader) ? 3 : 2;
    uint32_t length = uint32_t(ops.size()) + header;
    if (length > 0x7FFF) return error = "instruction longer than 32767 bytes", false;
    // Applied after the header form is chosen from the real size, so it changes the stored number
    // but not the bytes that follow.
    if (forcedLength >= 0) length = uint32_t(forcedLength);
    image.body.push_back(uint8_t(opcode));
    if (header == 3) {
      // High bits first, unlike the operands: a length of 300 (0x12C) is stored as 81 2C.
      image.body.push_back(uint8_t(0x80 | ((length >> 8) & 0x7F)));
      image.body.push_back(uint8_t(length));
    } else {
      image.body.push_back(uint8_t(length));
    }
    image.body.insert(image.body.end(), ops.begin(), ops.end());
    return true;
  }
};

}  // namespace

// The given length is stored as it is, so the caller must already have counted the header bytes in
// it.
void AppendQsxHeader(std::vector<uint8_t>& out, uint8_t opcode, uint32_t length) {
  out.push_back(opcode);
  // 127 still takes one byte; 128 is written as 80 80.
  if (length < 128) {
    out.push_back(uint8_t(length));
  } else {
    out.push_back(uint8_t(0x80 | ((length >> 8) & 0x7F)));
    out.push_back(uint8_t(length));
  }
}

bool AssembleQsx(const std::string& source, QsxImage& image, std::string& error) {
  // Clears what the caller's image held. After a failure it keeps whatever was assembled up to
  // that point.
  image = QsxImage();
  Assembler a{image, {}, {}, {}};
  std::stringstream in(source);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Blank and comment lines count too, so the number in the message matches the source. The
    // first bad line ends the run.
    ++number;
    std::vector<std::string> tokens;
    std::string why;
    if (!Tokenize(line, tokens, why) || (!tokens.empty() && !a.Line(tokens, why))) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
  }
  // Offsets are looked up only now, when all definitions are known. Walking labelNames in order
  // puts each offset at the index the instructions already carry.
  for (const std::string& name : a.labelNames) {
    auto it = a.labelOffset.find(name);
    if (it == a.labelOffset.end()) {
      error = "label used but not defined: " + name;
      return false;
    }
    image.labels.push_back(it->second);
  }
  return true;
}

// Lays out a 12-byte header, the label table and the body, then encodes all but the header
// according to the type. The image itself is not changed.
std::vector<uint8_t> EncodeQsx(const QsxImage& image) {
  std::vector<uint8_t> file;
  // Where the body starts in the file: 24 with three labels.
  uint32_t h = 12 + 4 * uint32_t(image.labels.size());
  PutLE(file, h, 4);
  // The type goes high byte first, while the numbers around it are little-endian.
  file.push_back(uint8_t(image.type >> 8));
  file.push_back(uint8_t(image.type));
  file.push_back(image.key);
  file.push_back(0);
  PutLE(file, image.messageCount, 4);
  for (uint32_t offset : image.labels) PutLE(file, offset, 4);
  file.insert(file.end(), image.body.begin(), image.body.end());
  // The first 12 bytes stay plain, as they carry the type and key that tell how to decode the
  // rest.
  for (size_t i = 12; i < file.size(); ++i) {
    uint8_t& b = file[i];
    switch (image.type) {
      case 0x97D1: b = uint8_t(~b); break;
      // Rotates left by two bits, so 81 becomes 06.
      case 0x9597: b = uint8_t((b << 2) | (b >> 6)); break;
      case 0x89CE: b ^= image.key; break;
      default: break;
    }
  }
  // Signing comes last because it works on the finished, encoded bytes.
  if (image.sign) {
    CScenarioCheck check;
    check.Sign(file);
  }
  return file;
}

// Assembles and encodes in one call. On failure the result is empty, and the reason is stored only
// if error is not null.
std::vector<uint8_t> BuildQsx(const std::string& source, std::string* error) {
  QsxImage image;
  std::string why;
  if (!AssembleQsx(source, image, why)) {
    if (error) *error = why;
    return {};
  }
  return EncodeQsx(image);
}
