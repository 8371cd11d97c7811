// INI files (the setup file): section and key names match case-insensitively, values are
// trimmed, a missing file or key gives the caller's default, and writing one key keeps every
// other line of the file as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CIniFile {
 public:
  // A setup file is a few hundred bytes; a larger one is damaged.
  static constexpr size_t kMaxFileSize = 64 * 1024;

  // Reads the file; a missing or unreadable file, one that is not a regular file (a FIFO or a
  // device is not waited on) and one larger than kMaxFileSize is an empty document (false).
  bool Load(const std::string& path);
  // Text as the system's profile reader takes it: Shift-JIS, or UTF-16 (either byte order)
  // after its byte-order mark; a UTF-8 byte-order mark (an editor's) is not part of the first
  // line. Writing keeps the file's encoding and mark.
  void Parse(std::string_view text);
  // Value of key in section (Shift-JIS), trimmed and without one pair of enclosing quotes; def
  // when either is missing.
  std::string GetString(std::string_view section, std::string_view key, std::string_view def) const;
  // Replaces the first value of key in section, or adds the key (and the section) at its end;
  // all three are Shift-JIS.
  void SetString(std::string_view section, std::string_view key, std::string_view value);
  std::string Serialize() const;
  // Writes to a temporary file beside path and renames it over path, so that a failed write
  // never leaves a truncated file.
  bool Save(const std::string& path) const;

 private:
  enum class Encoding : uint8_t { kShiftJis, kUtf8Mark, kUtf16Le, kUtf16Be };
  bool IsUtf16() const { return m_encoding == Encoding::kUtf16Le || m_encoding == Encoding::kUtf16Be; }
  // A Shift-JIS name or value as the lines hold it.
  std::string AsLineText(std::string_view sjis) const;

  std::vector<std::string> m_lines;  // without line ends; UTF-8 for a UTF-16 file, so that
                                     // lines nobody writes come back unchanged
  bool m_crlf = true;                // new files get CRLF, as the game's own files have
  Encoding m_encoding = Encoding::kShiftJis;
};

// One-call helpers in the manner of the engine's setup code. The path may use '\\' separators
// and "./"-relative names; the last component matches a file of another letter case.
std::string ReadIniString(const std::string& path, std::string_view section, std::string_view key,
                          std::string_view def);
bool WriteIniString(const std::string& path, std::string_view section, std::string_view key,
                    std::string_view value);

// A path from the engine's own strings ('\\' separators, Shift-JIS aware) as a path on disk;
// when the exact last component does not exist, a same-named file of another case is used.
std::string ResolveLocalPath(const std::string& path);
