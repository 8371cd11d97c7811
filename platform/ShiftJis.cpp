/*
 * Converts text between CP932, UTF-8 and UTF-16 through iconv and tests single bytes of CP932
 * text. SjisToUtf8 and both UTF-16 directions share one loop that carries on past bad input, while
 * Utf8ToSjis steps through its input by whole characters. SjisText builds on the latter and holds
 * the only state kept between calls, behind a mutex. When iconv cannot open a conversion, the
 * result is an empty string.
 */
#include "platform/ShiftJis.h"

#include <iconv.h>

#include <cerrno>
#include <map>
#include <memory>
#include <mutex>

namespace {

// Runs iconv over the whole input; on a bad sequence writes `replacement` and skips one code
// unit of `unit` bytes.
std::string Convert(const char* to, const char* from, std::string_view in,
                    std::string_view replacement, size_t unit = 1) {
  std::string out;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return out;
  out.reserve(in.size() * 2 + 4);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char buf[512];
  while (srcLeft > 0) {
    char* dst = buf;
    size_t dstLeft = sizeof buf;
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    // Appended before the result is checked, since iconv may have converted a good stretch before
    // it stopped. On E2BIG the source pointer has already moved on, so the next pass continues
    // with an empty buffer.
    out.append(buf, dst - buf);
    if (r != static_cast<size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // EILSEQ, or EINVAL for a sequence cut off at the end: skip one unit.
    out.append(replacement);
    // An odd last byte of UTF-16 leaves srcLeft at 1 with a unit of 2; the limit keeps srcLeft
    // from wrapping below zero.
    size_t skip = unit < srcLeft ? unit : srcLeft;
    src += skip;
    srcLeft -= skip;
  }
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  iconv_close(cd);
  return out;
}

}  // namespace

std::string SjisToUtf8(std::string_view sjis) { return Convert("UTF-8", "CP932", sjis, "\xEF\xBF\xBD"); }

std::string Utf16ToUtf8(std::string_view utf16, bool bigEndian) {
  return Convert("UTF-8", bigEndian ? "UTF-16BE" : "UTF-16LE", utf16, "\xEF\xBF\xBD", 2);
}

std::string Utf8ToUtf16(std::string_view utf8, bool bigEndian) {
  // The replacement is copied to the output as raw bytes, so U+FFFD must already be in the
  // target's byte order.
  return Convert(bigEndian ? "UTF-16BE" : "UTF-16LE", "UTF-8", utf8,
                 bigEndian ? std::string_view("\xFF\xFD", 2) : std::string_view("\xFD\xFF", 2));
}

std::string Utf8ToSjis(std::string_view utf8) {
  // A character CP932 lacks is valid UTF-8, so skipping one byte would leave its tail; step
  // over the whole character and put '?' in its place.
  std::string out;
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return out;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8.data());
  size_t left = utf8.size();
  while (left > 0) {
    size_t len = 1;
    if (p[0] >= 0xF0) len = 4;
    else if (p[0] >= 0xE0) len = 3;
    else if (p[0] >= 0xC0) len = 2;
    else if (p[0] >= 0x80) {  // stray continuation byte
      ++p;
      --left;
      continue;
    }
    // A character cut off at the end is dropped: E3 81 asks for 3 bytes with 2 left.
    if (len > left) break;
    char* src = reinterpret_cast<char*>(const_cast<unsigned char*>(p));
    size_t srcLeft = len;
    char buf[8];
    char* dst = buf;
    size_t dstLeft = sizeof buf;
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) {
      // Resets the converter so that the failed character does not affect the next.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      out.push_back('?');
    } else {
      out.append(buf, dst - buf);
    }
    p += len;
    left -= len;
  }
  iconv_close(cd);
  return out;
}

const char* SjisText(const char* utf8) {
  static std::mutex lock;
  static std::map<std::string, std::unique_ptr<std::string>> texts;
  std::lock_guard<std::mutex> guard(lock);
  // Keyed by content, so equal texts at different addresses share one entry. An entry is never
  // replaced or erased, which keeps the returned pointer valid.
  auto& slot = texts[utf8];
  if (!slot) slot = std::make_unique<std::string>(Utf8ToSjis(utf8));
  return slot->c_str();
}

// The gap between the ranges holds the single-byte half-width katakana, 0xA1 to 0xDF.
bool IsShiftJisLeadByte(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Trail bytes overlap ASCII (0x5C is also the backslash), so a byte can be judged only together
// with the one before it.
bool IsShiftJisTrailByte(uint8_t c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

int ShiftJisCharSize(const char* text) {
  auto lead = static_cast<uint8_t>(text[0]);
  if (!IsShiftJisLeadByte(lead)) return 1;
  auto trail = static_cast<uint8_t>(text[1]);
  return trail != 0 && IsShiftJisTrailByte(trail) ? 2 : 1;
}

void SelectShiftJisCodePage() {}
void RestoreCodePage() {}

// A null template counts as empty. Only the first "%s" is replaced, and a '%' inside the name is
// plain text.
std::string FillShiftJisTemplate(const char* sjisTemplate, std::string_view name) {
  std::string out(sjisTemplate ? sjisTemplate : "");
  size_t at = out.find("%s");
  if (at != std::string::npos) out.replace(at, 2, name);
  return out;
}
