/*
 * Reads and edits ini files while leaving lines it does not touch as they were. Load hands the
 * bytes to Parse, which notes encoding and line ending and splits the text into m_lines; GetString
 * scans those lines, SetString changes or adds one, and Serialize and Save turn them back into a
 * file of the same encoding. Callers pass Shift-JIS, while the lines of a UTF-16 file are held as
 * UTF-8, so names and values are converted on the way in and out. ReadIniString and WriteIniString
 * make the whole trip on each call.
 */
#include "platform/IniFile.h"

#include "platform/File.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/ShiftJis.h"

namespace {

// Folds only ASCII A to Z, independent of the locale; other bytes must match exactly.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// Returns a view into s, so the result lives no longer than the text behind it.
std::string_view Trim(std::string_view s) {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

// "[name]" → name; false for any other line.
bool SectionName(std::string_view line, std::string_view& name) {
  std::string_view t = Trim(line);
  if (t.size() < 2 || t.front() != '[') return false;
  size_t close = t.find(']');
  if (close == std::string_view::npos) return false;
  // Anything after the bracket is ignored: "[ Main ] x" gives "Main", and "[]" gives an empty
  // name.
  name = Trim(t.substr(1, close - 1));
  return true;
}

// "key=value" → key, value; false for comments and lines without '='.
bool KeyValue(std::string_view line, std::string_view& key, std::string_view& value) {
  std::string_view t = Trim(line);
  if (t.empty() || t.front() == ';' || t.front() == '[') return false;
  // Splits at the first '=', so "a=b=c" gives key "a" and value "b=c". A ';' later in the line
  // stays part of the value.
  size_t eq = t.find('=');
  if (eq == std::string_view::npos) return false;
  key = Trim(t.substr(0, eq));
  value = Trim(t.substr(eq + 1));
  return true;
}

}  // namespace

// Turns a path with backslashes into a local one, then looks for the file. An exact match wins;
// otherwise the directory is searched for a name differing only in ASCII case. Just the last
// component is searched this way, the directories must match as spelled. With no match the
// converted path is returned, so it can still name a file to be created.
std::string ResolveLocalPath(const std::string& path) {
  std::string out;
  out.reserve(path.size());
  for (size_t i = 0; i < path.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    bool lead = IsShiftJisLeadByte(c);
    if (lead && i + 1 < path.size()) {  // a trail byte may be 0x5C: keep the pair
      out.push_back(path[i]);
      out.push_back(path[++i]);
      continue;
    }
    out.push_back(c == '\\' ? '/' : path[i]);
  }
  struct stat st;
  if (stat(out.c_str(), &st) == 0) return out;
  size_t slash = out.rfind('/');
  // "cfg/a.ini" searches "cfg", "a.ini" searches "." and "/a.ini" keeps its slash and searches
  // "/".
  std::string dir = slash == std::string::npos ? "." : out.substr(0, slash == 0 ? 1 : slash);
  std::string name = slash == std::string::npos ? out : out.substr(slash + 1);
  DIR* d = opendir(dir.c_str());
  if (!d) return out;
  std::string found;
  while (dirent* entry = readdir(d)) {
    if (EqualsNoCase(entry->d_name, name)) {
      // Copied, since the entry belongs to the directory stream and is gone after closedir.
      found = entry->d_name;
      break;
    }
  }
  closedir(d);
  if (found.empty()) return out;
  return slash == std::string::npos ? found : out.substr(0, slash + 1) + found;
}

bool CIniFile::Load(const std::string& path) {
  // Everything is reset before reading, so a failed load leaves an empty Shift-JIS file with CRLF
  // endings that can still be queried and filled.
  m_lines.clear();
  m_crlf = true;
  m_encoding = Encoding::kShiftJis;
  std::vector<uint8_t> bytes;
  WholeFileResult result = ReadWholeRegularFile(path, kMaxFileSize, bytes);
  if (result == WholeFileResult::kTooLarge || result == WholeFileResult::kNotRegular)
    std::fprintf(stderr, "quorvane: %s is %s; it is read as empty\n", path.c_str(),
                 result == WholeFileResult::kTooLarge ? "too large for a setup file"
                                                      : "not a regular file");
  if (result != WholeFileResult::kRead) return false;
  Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  return true;
}

void CIniFile::Parse(std::string_view text) {
  m_lines.clear();
  m_encoding = Encoding::kShiftJis;
  std::string wide;  // a UTF-16 file's text as UTF-8
  if (text.substr(0, 3) == "\xEF\xBB\xBF") {
    // Editors that save as UTF-8 put a mark before the first section; without this the first
    // section's name would not match and its keys would be lost.
    m_encoding = Encoding::kUtf8Mark;
    text.remove_prefix(3);
  } else if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF") {
    m_encoding = text[0] == '\xFF' ? Encoding::kUtf16Le : Encoding::kUtf16Be;
    wide = Utf16ToUtf8(text.substr(2), m_encoding == Encoding::kUtf16Be);
    // From here text points into wide, which is why wide is declared outside this branch: it has
    // to last through the loop below.
    text = wide;
  }
  bool sawLf = false;
  bool sawCrLf = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t lf = text.find('\n', start);
    size_t end = lf == std::string_view::npos ? text.size() : lf;
    std::string_view line = text.substr(start, end - start);
    if (lf != std::string_view::npos) {
      sawLf = true;
      if (!line.empty() && line.back() == '\r') {
        sawCrLf = true;
        line.remove_suffix(1);
      }
    }
    m_lines.emplace_back(line);
    // Text ending in a newline leaves the loop through its condition instead, so "a\n" is one
    // line, without an empty second one.
    if (lf == std::string_view::npos) break;
    start = lf + 1;
  }
  // A single CRLF makes the whole file CRLF when written back; LF is kept only if every line break
  // was a bare LF. Text without line breaks gets CRLF.
  m_crlf = !sawLf || sawCrLf;
}

std::string CIniFile::AsLineText(std::string_view sjis) const {
  return IsUtf16() ? SjisToUtf8(sjis) : std::string(sjis);
}

std::string CIniFile::GetString(std::string_view sjisSection, std::string_view sjisKey,
                                std::string_view def) const {
  // Converted once to the encoding of m_lines, so that the comparisons below are between like
  // bytes.
  const std::string section = AsLineText(sjisSection), key = AsLineText(sjisKey);
  bool inSection = false;
  for (const std::string& line : m_lines) {
    std::string_view name;
    if (SectionName(line, name)) {
      // Sections repeating the name are searched as well, and the first matching key wins. A key
      // present with an empty value returns an empty string, not def.
      inSection = EqualsNoCase(name, section);
      continue;
    }
    std::string_view k, v;
    if (inSection && KeyValue(line, k, v) && EqualsNoCase(k, key)) {
      // As the system's profile reader does: one pair of enclosing quotes is not part of it.
      if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
      return IsUtf16() ? Utf8ToSjis(v) : std::string(v);
    }
  }
  return std::string(def);
}

// Replaces the key's line if the first matching section has it, otherwise inserts one into that
// section, otherwise appends a new section at the end.
void CIniFile::SetString(std::string_view sjisSection, std::string_view sjisKey,
                         std::string_view sjisValue) {
  const std::string section = AsLineText(sjisSection), key = AsLineText(sjisKey);
  const std::string value = AsLineText(sjisValue);
  std::string newLine = std::string(key) + "=" + std::string(value);
  bool inSection = false;
  bool sectionFound = false;
  size_t insertAt = 0;  // after the last non-blank line of the matching section
  for (size_t i = 0; i < m_lines.size(); ++i) {
    std::string_view name;
    if (SectionName(m_lines[i], name)) {
      if (sectionFound && inSection) break;  // the first matching section has ended
      inSection = EqualsNoCase(name, section);
      if (inSection) {
        sectionFound = true;
        insertAt = i + 1;
      }
      continue;
    }
    if (!inSection) continue;
    std::string_view k, v;
    if (KeyValue(m_lines[i], k, v) && EqualsNoCase(k, key)) {
      // k points into the line being replaced, so the new string must be complete before the
      // assignment, as it is here. Indentation and blanks around '=' are not kept.
      m_lines[i] = std::string(k) + "=" + std::string(value);  // the file's own spelling stays
      return;
    }
    // Blank lines closing a section stay below the new key: for "[A]", "x=1", "", "[B]", a new key
    // in A goes in at index 2, right after "x=1".
    if (!Trim(m_lines[i]).empty()) insertAt = i + 1;
  }
  if (sectionFound) {
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(insertAt), newLine);
    return;
  }
  while (!m_lines.empty() && Trim(m_lines.back()).empty()) m_lines.pop_back();
  std::string header(1, '[');  // built piecewise: GCC 12 misreads "[" + string as overlapping
  header += section;
  header += ']';
  m_lines.push_back(std::move(header));
  m_lines.push_back(newLine);
}

// Puts back the byte order mark that Parse removed. Each line gets an ending, so a file that
// lacked a final newline gains one.
std::string CIniFile::Serialize() const {
  std::string out = m_encoding == Encoding::kUtf8Mark ? "\xEF\xBB\xBF" : "";
  const char* eol = m_crlf ? "\r\n" : "\n";
  for (const std::string& line : m_lines) {
    out += line;
    out += eol;
  }
  if (m_encoding == Encoding::kUtf16Le) return "\xFF\xFE" + Utf8ToUtf16(out, false);
  if (m_encoding == Encoding::kUtf16Be) return "\xFE\xFF" + Utf8ToUtf16(out, true);
  return out;
}

// Writes a temporary file beside the target and renames it over the old one, so a reader finds
// either the old contents or the complete new ones. On failure the temporary file is removed and
// the target is left alone.
bool CIniFile::Save(const std::string& path) const {
  std::string text = Serialize();
  std::string temp = path + ".XXXXXX";
  // mkstemp writes the chosen name into temp itself. It creates the file for the owner only, hence
  // the fchmod calls below.
  int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  struct stat st;
  // The file keeps its permissions; whatever else stood under the name (a FIFO, a device, a
  // link's target) lends none, and is replaced rather than written through.
  if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) fchmod(fd, st.st_mode & 0777);
  else fchmod(fd, 0644);
  size_t done = 0;
  while (done < text.size()) {
    // write may accept fewer bytes than offered, so the loop goes on from done. A result of 0
    // counts as failure, since repeating it might never end.
    ssize_t w = write(fd, text.data() + done, text.size() - done);
    if (w <= 0) {
      close(fd);
      unlink(temp.c_str());
      return false;
    }
    done += static_cast<size_t>(w);
  }
  // close is checked before renaming because some write errors show up only there.
  if (close(fd) != 0 || rename(temp.c_str(), path.c_str()) != 0) {
    unlink(temp.c_str());
    return false;
  }
  return true;
}

std::string ReadIniString(const std::string& path, std::string_view section, std::string_view key,
                          std::string_view def) {
  CIniFile ini;
  // The result can be ignored: after a failed load no key is found and def is returned.
  ini.Load(ResolveLocalPath(path));
  return ini.GetString(section, key, def);
}

bool WriteIniString(const std::string& path, std::string_view section, std::string_view key,
                    std::string_view value) {
  // Resolved once, so that the file read and the file replaced are the same. If none exists,
  // loading gives no lines and saving creates it with just this section and key.
  std::string disk = ResolveLocalPath(path);
  CIniFile ini;
  ini.Load(disk);
  ini.SetString(section, key, value);
  return ini.Save(disk);
}
