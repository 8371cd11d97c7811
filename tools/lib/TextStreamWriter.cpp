/*
 * Compiles readable text into a byte stream and works out the excerpt and log expected from it.
 * CompileText scans the source once and gathers plain characters in Writer's open segment; a code
 * or a line feed closes that segment before its own bytes are written, which keeps text and codes
 * in source order. Operands wider than a byte are appended straight after the call that writes
 * their code. The excerpt is cut last, when the whole text and the kind of the last item are
 * known.
 */
#include "tools/lib/TextStreamWriter.h"

#include <cstdlib>
#include <sstream>

#include "graphics/TextStreamReader.h"
#include "platform/ShiftJis.h"

namespace {

constexpr size_t kExcerptBytes = 79;

// Lowest byte first: 0x1234 in 2 bytes becomes 34 12. Higher bits that don't fit are dropped.
void PutLE(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

struct Writer {
  CompiledText& out;
  std::string segment;  // Shift-JIS text of the open segment
  std::string typed;    // every text byte, for the excerpt
  // Tells whether the last item written was text; the type and number codes count as text too. It
  // decides how many leading spaces the excerpt loses.
  bool lastWasText = false;

  // An empty segment writes nothing, so two codes in a row have no empty text between them.
  void FlushSegment() {
    if (segment.empty()) return;
    out.stream.push_back(0xFF);
    for (size_t i = 0; i < segment.size();) {
      auto b = static_cast<uint8_t>(segment[i]);
      if (IsShiftJisLeadByte(b) && i + 1 < segment.size()) {
        auto t = static_cast<uint8_t>(segment[i + 1]);
        // A result above 0 replaces the two bytes by one; otherwise both are stored as they are.
        int32_t code = FindCompactCode(b, t);
        if (code > 0) {
          out.stream.push_back(static_cast<uint8_t>(code));
        } else {
          out.stream.push_back(b);
          out.stream.push_back(t);
        }
        i += 2;
        continue;
      }
      // Single bytes always go behind the prefix; a backslash needs the escape before it.
      if (b == 0x5C) out.stream.push_back(0x5C);
      // The letter A becomes 7F 41 and a backslash becomes 5C 7F 5C.
      out.stream.push_back(0x7F);
      out.stream.push_back(b);
      ++i;
    }
    out.stream.push_back(0x00);
    typed += segment;
    out.log += segment;
    segment.clear();
    lastWasText = true;
  }

  void Code(std::initializer_list<uint8_t> bytes) {
    FlushSegment();
    out.stream.insert(out.stream.end(), bytes);
    // This must follow the flush, which sets the flag to true when it writes text.
    lastWasText = false;
  }
};

// Base 0 accepts decimal, 0x and leading-zero octal numbers. A token with trailing characters,
// such as 12x, fails, while tokens beyond count are not looked at.
bool Numbers(std::istringstream& in, std::vector<int64_t>& n, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    std::string t;
    if (!(in >> t)) return false;
    char* end = nullptr;
    n.push_back(std::strtoll(t.c_str(), &end, 0));
    if (!end || *end) return false;
  }
  return true;
}

}  // namespace

// On failure, out keeps what was compiled up to the bad code.
bool CompileText(const std::string& source, CompiledText& out, std::string& error) {
  out = CompiledText();
  Writer w{out, {}, {}, false};
  for (size_t i = 0; i < source.size();) {
    auto b = static_cast<uint8_t>(source[i]);
    // Pairs are taken first because the second byte of a Shift-JIS character can equal a brace.
    if (IsShiftJisLeadByte(b) && i + 1 < source.size()) {
      w.segment.append(source, i, 2);
      i += 2;
      continue;
    }
    if ((b == '{' || b == '}') && i + 1 < source.size() && source[i + 1] == source[i]) {
      w.segment.push_back(source[i]);
      i += 2;
      continue;
    }
    if (b == '\n') {
      w.Code({0x06});
      w.out.log += '\n';
      ++i;
      continue;
    }
    // A single closing brace also counts as text.
    if (b != '{') {
      w.segment.push_back(source[i]);
      ++i;
      continue;
    }
    size_t close = source.find('}', i);
    if (close == std::string::npos) {
      error = "unterminated code";
      return false;
    }
    std::istringstream in(source.substr(i + 1, close - i - 1));
    i = close + 1;
    std::string name;
    in >> name;
    std::vector<int64_t> n;
    // When Numbers fails, no later name matches either, so the chain ends in the error branch.
    // Operands are cut to their size: {print 256} stores 0.
    if (name == "reset") {
      w.Code({0x00});
    } else if (name == "colour" && Numbers(in, n, 4)) {
      w.Code({0x01, uint8_t(n[0]), uint8_t(n[1]), uint8_t(n[2]), uint8_t(n[3])});
    } else if (name == "wait") {
      w.Code({0x02});
    } else if (name == "page") {
      w.Code({0x03});
      // The code has just flushed the text into the log, so the line break lands behind it.
      w.out.log += '\n';
    } else if (name == "print" && Numbers(in, n, 1)) {
      w.Code({0x04, uint8_t(n[0])});
    } else if (name == "close") {
      w.Code({0x05});
    } else if (name == "lf") {
      w.Code({0x06});
      w.out.log += '\n';
    } else if (name == "nop" && Numbers(in, n, 1)) {
      w.Code({0x07, uint8_t(n[0])});
    } else if (name == "read" && Numbers(in, n, 1)) {
      w.Code({0x08});
      PutLE(out.stream, uint64_t(n[0]), 4);
    } else if (name == "type" && Numbers(in, n, 1)) {
      w.Code({0x09, uint8_t(n[0])});
      w.lastWasText = true;
    } else if (name == "number" && Numbers(in, n, 3)) {
      w.Code({0x0A});
      PutLE(out.stream, uint64_t(n[0]), 2);
      out.stream.push_back(uint8_t(n[1]));
      out.stream.push_back(uint8_t(n[2]));
      w.lastWasText = true;
    } else if (name == "speaker" && Numbers(in, n, 1)) {
      w.Code({0x11});
      PutLE(out.stream, uint64_t(n[0]), 4);
    } else if (name == "voice") {
      std::string voice;
      in >> voice;
      w.Code({0x13});
      out.stream.insert(out.stream.end(), voice.begin(), voice.end());
      out.stream.push_back(0);
    } else if (name == "bytes") {
      w.FlushSegment();
      std::string h;
      while (in >> h) out.stream.push_back(uint8_t(std::strtoul(h.c_str(), nullptr, 16)));
      w.lastWasText = false;
    } else {
      error = "unknown or malformed code {" + name + "}";
      return false;
    }
  }
  w.FlushSegment();

  std::string excerpt = w.typed.substr(0, kExcerptBytes);
  size_t skip = 0;
  // Removes leading full-width spaces: just one if the stream ended with text, otherwise the whole
  // run. Two spaces and a word keep one space, but lose both when {wait} follows.
  while (excerpt.compare(skip, 2, "\x81\x40") == 0) {
    skip += 2;
    if (w.lastWasText) break;
  }
  out.excerpt = excerpt.substr(skip);
  return true;
}

CompiledText CompileTextUtf8(const std::string& utf8Source) {
  CompiledText out;
  std::string error;
  if (!CompileText(Utf8ToSjis(utf8Source), out, error)) out = CompiledText();
  return out;
}
