/*
 * Resolves Shift-JIS game paths to real host paths one component at a time, through a process-wide
 * cache of folder listings. A component is normally first tried as spelt; otherwise it is folded
 * to lower case and searched among the sorted keys of its folder, where a UTF-8 disk name is also
 * entered in its CP932 form. A listing is scanned on first need and rescanned when a lookup fails
 * in a folder that may have changed, or when the file found has gone. One mutex guards the map of
 * listings, and callers receive copies of entries, not pointers into it.
 */
#include "platform/FilePath.h"

#include <dirent.h>
#include <iconv.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <mutex>
#include <vector>

#include "platform/ShiftJis.h"

namespace {

// Folds 'A'-'Z' to 'a'-'z', passing over the second byte of every double-byte character.
std::string FoldSjis(std::string_view s) {
  // A trail byte may have the value of a letter: in 83 41 the 41 belongs to a katakana and must
  // not become 61, which would name another character. A lead byte at the very end has no partner
  // and is kept as it is.
  std::string out(s);
  for (size_t i = 0; i < out.size(); ++i) {
    uint8_t c = static_cast<uint8_t>(out[i]);
    if (IsShiftJisLeadByte(c) && i + 1 < out.size()) {
      ++i;
    } else if (c >= 'A' && c <= 'Z') {
      out[i] = static_cast<char>(c + ('a' - 'A'));
    }
  }
  return out;
}

// Whole-string conversion that fails instead of replacing what it cannot convert.
bool ConvertStrict(const char* to, const char* from, std::string_view in, std::string* out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // Four output bytes per input byte leave room for growth, for example one half-width katakana
  // byte (B1) becoming three in UTF-8 (EF BD B1).
  std::string result(in.size() * 4 + 8, '\0');
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = result.data();
  size_t dstLeft = result.size();
  size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  // All input must be consumed, and the second call, with null input, flushes any pending shift
  // state; *out is written only when both succeed.
  bool ok = r != static_cast<size_t>(-1) && srcLeft == 0 &&
            iconv(cd, nullptr, nullptr, &dst, &dstLeft) != static_cast<size_t>(-1);
  iconv_close(cd);
  if (!ok) return false;
  result.resize(result.size() - dstLeft);
  *out = std::move(result);
  return true;
}

bool HasHighByte(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<uint8_t>(c) >= 0x80; });
}

struct FolderEntry {
  std::string diskName;
  std::string cp932;  // the disk name as the game spells it (UTF-8 names converted), unfolded
  bool isFolder = false;
};

// Keys refer to entries by position, so entries must not be reordered or removed after the keys
// are built; a change means replacing the whole index.
struct FolderIndex {
  std::vector<FolderEntry> entries;
  std::vector<std::pair<std::string, size_t>> keys;  // folded name -> entry, sorted
  timespec mtime{};
  time_t scannedAt = 0;
};

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool ScanFolder(const std::string& dir, FolderIndex* index) {
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return false;
  FolderIndex fresh;
  // The time is taken before the listing is read, so a file added during the scan leaves a newer
  // folder time behind and MayHaveChanged notices it.
  fresh.mtime = st.st_mtim;
  fresh.scannedAt = ::time(nullptr);
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    FolderEntry entry;
    entry.diskName = name;
    entry.cp932 = name;
    bool folder = e->d_type == DT_DIR;
    if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
      struct stat es;
      // File systems may leave the type unknown, and a link must be followed to learn what it
      // points to; a dangling link counts as a file.
      folder = ::stat((dir + "/" + name).c_str(), &es) == 0 && S_ISDIR(es.st_mode);
    }
    entry.isFolder = folder;
    size_t at = fresh.entries.size();
    fresh.keys.emplace_back(FoldSjis(name), at);
    std::string converted;
    // Plain ASCII is the same in both encodings and needs no second key; a name that is not valid
    // UTF-8 fails the conversion and keeps its raw bytes as the game spelling.
    if (HasHighByte(name) && ConvertStrict("CP932", "UTF-8", name, &converted) &&
        converted != name) {
      entry.cp932 = converted;
      fresh.keys.emplace_back(FoldSjis(converted), at);
    }
    fresh.entries.push_back(std::move(entry));
  }
  ::closedir(d);
  std::sort(fresh.keys.begin(), fresh.keys.end());
  *index = std::move(fresh);
  return true;
}

// The folder may have changed since it was indexed: its time differs, or it was changed within
// the second of the scan, which a coarse time stamp cannot tell apart.
bool MayHaveChanged(const std::string& dir, const FolderIndex& index) {
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0) return true;
  // With a folder time of 100 s, a scan at 101 is still doubted (101 >= 101) while one at 102 is
  // relied on. Inequality is tested, not just a later time, so a folder time set back also counts
  // as a change.
  return !SameTime(st.st_mtim, index.mtime) || index.mtime.tv_sec + 1 >= index.scannedAt;
}

class CFolderIndexCache {
 public:
  // Finds the entry matching `wanted` in the folder; see FindInHostFolder.
  bool Find(const std::string& dir, std::string_view wanted, bool anyExtension,
            FolderEntry* found) {
    // A name spelt exactly as on disk needs no index (and big folders such as /tmp need none).
    struct stat st;
    if (!anyExtension && ::stat((dir + "/" + std::string(wanted)).c_str(), &st) == 0) {
      found->diskName = found->cp932 = std::string(wanted);
      found->isFolder = S_ISDIR(st.st_mode);
      return true;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    // A hit in an existing index counts only if the file is still on disk. A miss is final if the
    // folder cannot have changed; anything else, including a hit whose file has gone, causes a
    // rescan and one last lookup.
    auto it = m_folders.find(dir);
    if (it == m_folders.end()) {
      FolderIndex index;
      if (!ScanFolder(dir, &index)) return false;
      it = m_folders.emplace(dir, std::move(index)).first;
    } else if (Lookup(it->second, wanted, anyExtension, found) && StillThere(dir, *found)) {
      return true;
    } else if (!MayHaveChanged(dir, it->second) && !Lookup(it->second, wanted, anyExtension, found)) {
      return false;
    } else if (!ScanFolder(dir, &it->second)) {
      m_folders.erase(it);
      return false;
    }
    return Lookup(it->second, wanted, anyExtension, found) && StillThere(dir, *found);
  }

  void Prime(const std::string& dir) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_folders.count(dir)) return;
    FolderIndex index;
    if (ScanFolder(dir, &index)) m_folders.emplace(dir, std::move(index));
  }

 private:
  // An indexed name can have gone since the scan.
  static bool StillThere(const std::string& dir, const FolderEntry& entry) {
    struct stat st;
    return ::lstat((dir + "/" + entry.diskName).c_str(), &st) == 0;
  }

  static bool Lookup(const FolderIndex& index, std::string_view wanted, bool anyExtension,
                     FolderEntry* found) {
    const std::string key = FoldSjis(wanted);
    auto first = std::lower_bound(index.keys.begin(), index.keys.end(),
                                  std::make_pair(key, size_t{0}));
    const FolderEntry* best = nullptr;
    for (auto k = first; k != index.keys.end() && k->first == key; ++k) {
      const FolderEntry& e = index.entries[k->second];
      // Several host names can fold alike; the one spelt as asked wins.
      if (!best || e.cp932 == wanted) best = &e;
      if (e.cp932 == wanted) break;
    }
    if (!best && anyExtension) {
      const std::string prefix = key + ".";
      // Names sharing a prefix lie together in sorted order, so one search suffices: BGM01
      // searches for "bgm01." and takes bgm01.ogg before bgm01.wav.
      auto p = std::lower_bound(index.keys.begin(), index.keys.end(),
                                std::make_pair(prefix, size_t{0}));
      if (p != index.keys.end() && p->first.compare(0, prefix.size(), prefix) == 0)
        best = &index.entries[p->second];
    }
    if (!best) return false;
    *found = *best;
    return true;
  }

  std::mutex m_lock;
  std::map<std::string, FolderIndex> m_folders;
};

CFolderIndexCache& FolderCache() {
  static CFolderIndexCache cache;
  return cache;
}

std::vector<std::string> SplitComponents(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    // Empty parts are dropped, so /a//b/ gives a and b; a leading slash has to be noticed by the
    // caller.
    if (slash > start) parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// Resolves all components but leaves the last one to the caller when `stopBeforeLast`.
HostEntryKind Resolve(std::string_view sjisPath, bool stopBeforeLast, std::string* hostPath,
                      std::string* last) {
  const std::string path = ConvertSeparators(sjisPath);
  std::vector<std::string> parts = SplitComponents(path);
  std::string current = !path.empty() && path[0] == '/' ? "/" : "";
  HostEntryKind kind = HostEntryKind::folder;
  size_t stop = parts.size();
  if (stopBeforeLast) {
    if (parts.empty()) return HostEntryKind::missing;
    *last = parts.back();
    stop = parts.size() - 1;
  }
  for (size_t i = 0; i < stop; ++i) {
    // Anything after a file, even a dot component, makes the path missing.
    if (kind != HostEntryKind::folder) return HostEntryKind::missing;
    const std::string& part = parts[i];
    if (part == "." || part == "..") {  // settings may name folders relative to others
      current = Join(current, part);
      continue;
    }
    FolderEntry found;
    // Find joins with a slash, so an empty folder would mean the root directory; the current
    // folder has to be passed as a dot.
    if (!FolderCache().Find(current.empty() ? "." : current, part, false, &found))
      return HostEntryKind::missing;
    current = Join(current, found.diskName);
    kind = found.isFolder ? HostEntryKind::folder : HostEntryKind::file;
  }
  if (current.empty()) current.push_back('.');
  *hostPath = current;
  return kind;
}

}  // namespace

std::string ConvertSeparators(std::string_view sjisPath) {
  std::string out(sjisPath);
  for (size_t i = 0; i < out.size(); ++i) {
    uint8_t c = static_cast<uint8_t>(out[i]);
    if (IsShiftJisLeadByte(c) && i + 1 < out.size()) ++i;
    else if (c == '\\') out[i] = '/';
  }
  return out;
}

bool IsRefusedGameName(std::string_view sjisName) {
  const std::string path = ConvertSeparators(sjisName);
  if (!path.empty() && path[0] == '/') return true;
  // ':' (3A) and '/' (2F) lie below 40, where trail bytes begin, so a plain byte search cannot hit
  // half of a character.
  if (path.find(':') != std::string::npos) return true;
  for (const std::string& part : SplitComponents(path))
    if (part == "..") return true;
  return false;
}

HostEntryKind FindHostPath(std::string_view sjisPath, std::string* hostPath) {
  std::string resolved;
  HostEntryKind kind = Resolve(sjisPath, false, &resolved, nullptr);
  if (kind != HostEntryKind::missing && hostPath) *hostPath = resolved;
  return kind;
}

HostEntryKind FindInHostFolder(const std::string& hostFolder, std::string_view sjisName,
                               bool anyExtension, std::string* hostPath) {
  const std::string name = ConvertSeparators(sjisName);
  if (name.find('/') != std::string::npos) {
    // A name with folders inside: resolve it below the folder component by component.
    std::string folder = hostFolder;
    std::vector<std::string> parts = SplitComponents(name);
    if (parts.empty()) return HostEntryKind::missing;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
      if (parts[i] == ".") continue;
      std::string next;
      // Inner components must match a folder by their full names; anyExtension applies only to the
      // last one.
      if (FindInHostFolder(folder, parts[i], false, &next) != HostEntryKind::folder)
        return HostEntryKind::missing;
      folder = next;
    }
    return FindInHostFolder(folder, parts.back(), anyExtension, hostPath);
  }
  FolderEntry found;
  if (name.empty() || !FolderCache().Find(hostFolder, name, anyExtension, &found))
    return HostEntryKind::missing;
  if (hostPath) *hostPath = Join(hostFolder, found.diskName);
  return found.isFolder ? HostEntryKind::folder : HostEntryKind::file;
}

void IndexHostFolder(const std::string& hostFolder) { FolderCache().Prime(hostFolder); }

bool MakeHostPathForCreate(std::string_view sjisPath, std::string* hostPath) {
  std::string folder, last;
  if (Resolve(sjisPath, true, &folder, &last) != HostEntryKind::folder) return false;
  if (last == "." || last == "..") return false;
  if (FindInHostFolder(folder, last, false, hostPath) != HostEntryKind::missing) return true;
  std::string utf8;
  // New files get UTF-8 names, so 95 5C is stored as E8 A1 A8 and found again through its CP932
  // key; bytes that cannot be converted are used unchanged.
  if (!ConvertStrict("UTF-8", "CP932", last, &utf8)) utf8 = last;
  *hostPath = Join(folder, utf8);
  return true;
}
