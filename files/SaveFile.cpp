#include "files/SaveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/ByteOrder.h"
#include "platform/FilePath.h"

#include <unistd.h>

CSaveFile g_saveFile;

namespace {

constexpr uint32_t kOptionsAt = 2888;
constexpr uint32_t kVoiceFlagsAt = 3088;

}  // namespace

void EncodeSaveFileHeader(const SaveFileHeader& h, uint8_t* out) {
  WriteLe32(out + 0, h.firstDataOffset);
  WriteLe32(out + 4, h.entryCount);
  std::memcpy(out + 8, h.reserved, sizeof h.reserved);
  out[kOptionsAt + 0] = h.autoAdvanceWait;
  out[kOptionsAt + 1] = h.effectSpeed;
  out[kOptionsAt + 2] = h.optionVar43;
  out[kOptionsAt + 3] = h.skipMode;
  out[kOptionsAt + 4] = h.optionVar19;
  out[kOptionsAt + 5] = h.quickWithoutConfirm;
  std::memcpy(out + 2894, h.reserved2, sizeof h.reserved2);
  std::memcpy(out + kVoiceFlagsAt, h.voiceFlags, sizeof h.voiceFlags);
  out[3343] = h.reserved3;
}

void DecodeSaveFileHeader(const uint8_t* in, SaveFileHeader* h) {
  h->firstDataOffset = ReadLe32(in + 0);
  h->entryCount = ReadLe32(in + 4);
  std::memcpy(h->reserved, in + 8, sizeof h->reserved);
  h->autoAdvanceWait = in[kOptionsAt + 0];
  h->effectSpeed = in[kOptionsAt + 1];
  h->optionVar43 = in[kOptionsAt + 2];
  h->skipMode = in[kOptionsAt + 3];
  h->optionVar19 = in[kOptionsAt + 4];
  h->quickWithoutConfirm = in[kOptionsAt + 5];
  std::memcpy(h->reserved2, in + 2894, sizeof h->reserved2);
  std::memcpy(h->voiceFlags, in + kVoiceFlagsAt, sizeof h->voiceFlags);
  h->reserved3 = in[3343];
}

void EncodeSaveDirectory(const SaveDirEntry* entries, uint8_t* out) {
  for (uint32_t i = 0; i < kSaveDirEntryCount; ++i) {
    uint8_t* p = out + i * kSaveDirEntrySize;
    WriteLe32(p + 0, entries[i].offset);
    WriteLe32(p + 4, entries[i].size);
    WriteLe32(p + 8, entries[i].kind);
    std::memcpy(p + 12, entries[i].reserved, sizeof entries[i].reserved);
  }
}

void DecodeSaveDirectory(const uint8_t* in, SaveDirEntry* entries) {
  for (uint32_t i = 0; i < kSaveDirEntryCount; ++i) {
    const uint8_t* p = in + i * kSaveDirEntrySize;
    entries[i].offset = ReadLe32(p + 0);
    entries[i].size = ReadLe32(p + 4);
    entries[i].kind = ReadLe32(p + 8);
    std::memcpy(entries[i].reserved, p + 12, sizeof entries[i].reserved);
  }
}

SaveFileHeader MakeNewSaveFileHeader() {
  SaveFileHeader h;
  std::memset(&h, 0, sizeof h);
  h.firstDataOffset = kSaveFirstDataOffset;
  h.entryCount = kSaveDirEntryCount;
  h.autoAdvanceWait = 13;
  h.skipMode = 1;
  std::memset(h.voiceFlags, 3, sizeof h.voiceFlags);
  return h;
}

CSaveFile::CSaveFile() {
  std::memset(m_path, 0, sizeof m_path);
  std::memset(&m_header, 0, sizeof m_header);
  std::memset(m_directory, 0, sizeof m_directory);
}

CSaveFile::~CSaveFile() { Close(); }

bool IsUsableSaveFileStart(const uint8_t* bytes, uint64_t length) {
  return length >= kSaveFirstDataOffset && ReadLe32(bytes) == kSaveFirstDataOffset &&
         ReadLe32(bytes + 4) == kSaveDirEntryCount;
}

std::string KeepDamagedCopy(const std::string& hostPath, const CFile& file) {
  for (int n = 1; n <= 99; ++n) {
    std::string copy = hostPath + ".damaged";
    if (n > 1) copy += "." + std::to_string(n);
    // O_EXCL: neither an earlier copy nor a link planted under the name is ever written through.
    int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return {};
    bool ok = true;
    uint8_t buffer[65536];
    for (uint64_t at = 0; ok;) {
      uint32_t got = file.ReadAt(at, buffer, sizeof buffer);
      if (got == 0) break;
      for (uint32_t done = 0; ok && done < got;) {
        ssize_t w = ::write(fd, buffer + done, got - done);
        if (w < 0 && errno == EINTR) continue;
        ok = w > 0;
        if (ok) done += static_cast<uint32_t>(w);
      }
      at += got;
    }
    ok = ok && ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    if (!ok) {
      ::unlink(copy.c_str());
      return {};
    }
    return copy;
  }
  return {};
}

bool CSaveFile::Open(const char* path) {
  Close();
  m_openNote = SaveFileOpenNote::kNone;
  m_keptDamagedPath.clear();
  std::memset(m_path, 0, sizeof m_path);
  // A path cut to fit would name another file.
  if (!path || std::strlen(path) >= sizeof m_path) return false;
  std::memcpy(m_path, path, std::strlen(path) + 1);
  std::string host;
  if (!MakeHostPathForCreate(m_path, &host)) return false;
  // Only a regular file of the folder: a link could lead anywhere, and the file it reached
  // would be rewritten. The open below refuses the same things, so nothing slips in between.
  struct stat st;
  if (::lstat(host.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    m_openNote = SaveFileOpenNote::kRefused;
    return false;
  }
  if (!m_file.OpenReadWriteExclusive(host, nullptr)) {
    if (::lstat(host.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) m_openNote = SaveFileOpenNote::kRefused;
    return false;
  }
  m_hostPath = host;

  std::memset(&m_header, 0, sizeof m_header);
  std::memset(m_directory, 0, sizeof m_directory);
  const uint64_t length = m_file.GetLength();
  if (length > 0) {
    uint8_t bytes[kSaveFirstDataOffset] = {};
    m_file.ReadAt(0, bytes, sizeof bytes);
    if (IsUsableSaveFileStart(bytes, length)) {
      DecodeSaveFileHeader(bytes, &m_header);
      DecodeSaveDirectory(bytes + kSaveHeaderSize, m_directory);
      return true;
    }
    // Whatever the player could still recover from it is kept before anything is written.
    m_keptDamagedPath = KeepDamagedCopy(host, m_file);
    if (m_keptDamagedPath.empty()) {
      m_openNote = SaveFileOpenNote::kDamagedNotKept;
      m_file.Close();
      return false;
    }
    m_openNote = SaveFileOpenNote::kDamagedKept;
    if (!m_file.SetLength(0)) {
      m_file.Close();
      return false;
    }
  }
  return StartNewFile();
}

bool CSaveFile::StartNewFile() {
  m_header = MakeNewSaveFileHeader();
  std::memset(m_directory, 0, sizeof m_directory);
  uint8_t header[kSaveHeaderSize];
  uint8_t directory[kSaveDirectorySize];
  EncodeSaveFileHeader(m_header, header);
  EncodeSaveDirectory(m_directory, directory);
  if (!m_file.WriteAt(0, header, sizeof header) || !m_file.Flush() ||
      !m_file.WriteAt(kSaveHeaderSize, directory, sizeof directory) || !m_file.Flush()) {
    m_file.Close();
    return false;
  }
  // The first header write after creation stores these as 0xFF, as files made by the game do.
  std::memset(m_header.reserved, 0xFF, sizeof m_header.reserved);
  return true;
}

bool CSaveFile::Close() {
  if (!m_file.IsOpen()) return true;
  bool ok = Flush();
  m_file.Close();
  return ok;
}

bool CSaveFile::Flush() {
  if (!m_file.IsOpen()) return false;
  uint8_t bytes[kSaveFirstDataOffset];
  EncodeSaveFileHeader(m_header, bytes);
  EncodeSaveDirectory(m_directory, bytes + kSaveHeaderSize);
  bool written = m_file.WriteAt(0, bytes, sizeof bytes);
  return m_file.Flush() && written;
}

bool CSaveFile::ZeroFill(uint32_t offset, uint32_t size) {
  if (!m_file.IsOpen()) return false;
  static const uint8_t zeros[65536] = {};
  bool ok = true;
  for (uint64_t done = 0; ok && done < size;) {
    uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(sizeof zeros, size - done));
    ok = m_file.WriteAt(uint64_t{offset} + done, zeros, n);
    done += n;
  }
  return m_file.Flush() && ok;
}

bool CSaveFile::ResizeEntry(uint32_t entry, uint32_t newSize) {
  if (!m_file.IsOpen() || entry >= kSaveDirEntryCount) return false;
  SaveDirEntry& e = m_directory[entry];
  const uint32_t oldSize = e.size;
  if (oldSize >= newSize) return true;
  if (!m_file.Flush()) return false;
  const uint64_t fileSize = m_file.GetLength();
  const uint64_t end = uint64_t{e.offset} + oldSize;
  const uint32_t growth = newSize - oldSize;
  // Only a block inside the data area can be grown; anything else would move the header or
  // blocks that do not belong to it.
  if (e.offset < kSaveFirstDataOffset || end > fileSize) return false;
  if (fileSize + growth > UINT32_MAX) return false;  // offsets are 32-bit

  // Move the tail back by `growth`, last chunk first, so nothing is overwritten before it moved.
  const uint32_t kChunk = 1 << 20;
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kChunk]);
  if (!buffer) return false;
  uint64_t left = fileSize - end;
  while (left > 0) {
    uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(kChunk, left));
    uint64_t from = end + left - n;
    if (m_file.ReadAt(from, buffer.get(), n) != n) return false;
    if (!m_file.WriteAt(from + growth, buffer.get(), n)) return false;
    left -= n;
  }
  for (uint32_t i = 0; i < kSaveDirEntryCount; ++i) {
    // The entry itself stays where it is even when it was empty (its offset then equals end).
    if (i != entry && m_directory[i].offset != 0 && m_directory[i].offset >= end)
      m_directory[i].offset += growth;
  }
  e.size = newSize;
  return true;
}

bool CSaveFile::ReadContents(std::vector<uint8_t>& bytes) const {
  if (!m_file.IsOpen()) return false;
  const uint64_t size = m_file.GetLength();
  if (size > UINT32_MAX) return false;
  try {
    bytes.resize(size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return m_file.ReadAt(0, bytes.data(), static_cast<uint32_t>(size)) == size;
}

bool CSaveFile::ReplaceContents(const std::vector<uint8_t>& bytes) {
  if (!m_file.IsOpen() || bytes.size() < kSaveFirstDataOffset || bytes.size() > UINT32_MAX)
    return false;
  const std::string scratchPath = m_hostPath + ".new";
  CFile scratch;
  // A scratch file left by an interrupted save is taken over and cut to nothing.
  if (!Probe(SaveCommitStep::OpenScratch) || !scratch.OpenReadWriteExclusive(scratchPath, nullptr) ||
      !scratch.SetLength(0)) {
    scratch.Close();
    ::unlink(scratchPath.c_str());
    return false;
  }
  const uint32_t kChunk = 1024 * 1024;  // several steps, so interruptions can land between them
  bool ok = true;
  for (size_t done = 0; ok && done < bytes.size(); done += kChunk) {
    uint32_t n = static_cast<uint32_t>(std::min<size_t>(kChunk, bytes.size() - done));
    ok = Probe(SaveCommitStep::WriteScratch) && scratch.WriteAt(done, bytes.data() + done, n);
  }
  if (ok && m_durable) ok = Probe(SaveCommitStep::SyncScratch) && scratch.Flush();
  if (ok) ok = Probe(SaveCommitStep::Rename) && ReplaceFileByRename(scratchPath, m_hostPath);
  if (!ok) {
    scratch.Close();
    ::unlink(scratchPath.c_str());
    return false;
  }
  // The new file is in place: hold it (and its lock) from now on.
  m_file.SwapWith(scratch);
  scratch.Close();
  DecodeSaveFileHeader(bytes.data(), &m_header);
  DecodeSaveDirectory(bytes.data() + kSaveHeaderSize, m_directory);
  if (!m_durable) return true;
  return Probe(SaveCommitStep::SyncFolder) && SyncFolderOf(m_hostPath);
}

uint64_t CSaveFile::FindFreeStretch(uint32_t size) const {
  const uint64_t fileSize = std::max<uint64_t>(m_file.GetLength(), kSaveFirstDataOffset);
  // Every stretch an entry points at counts as taken (the entry's own old block too), clipped
  // to the file; what lies between them is free.
  std::vector<std::pair<uint64_t, uint64_t>> used;
  for (uint32_t i = 0; i < kSaveDirEntryCount; ++i) {
    const SaveDirEntry& e = m_directory[i];
    if (e.offset == 0 || e.offset >= fileSize) continue;
    used.emplace_back(e.offset, std::min<uint64_t>(fileSize, uint64_t{e.offset} + e.size));
  }
  std::sort(used.begin(), used.end());
  uint64_t at = kSaveFirstDataOffset;
  for (const auto& [start, end] : used) {
    if (start >= at && start - at >= size) return at;
    at = std::max(at, end);
  }
  return std::max(at, fileSize);
}

bool CSaveFile::WriteEntryBlock(uint32_t entry, const uint8_t* data, uint32_t size,
                                uint32_t kind) {
  if (!m_file.IsOpen() || entry >= kSaveDirEntryCount) return false;
  const uint64_t oldLength = m_file.GetLength();
  const uint64_t at = FindFreeStretch(size);
  if (at + size > UINT32_MAX) return false;
  const bool appended = at + size > oldLength;
  auto undo = [&] {
    if (appended) m_file.SetLength(oldLength);
    return false;
  };
  // The header with the options goes out with every save, as every flush stores them; the
  // directory is left to the one record below.
  uint8_t header[kSaveHeaderSize];
  EncodeSaveFileHeader(m_header, header);
  if (!Probe(SaveCommitStep::WriteHeader) || !m_file.WriteAt(0, header, sizeof header))
    return undo();
  if (!Probe(SaveCommitStep::WriteBlock) || !m_file.WriteAt(at, data, size)) return undo();
  if (m_durable && (!Probe(SaveCommitStep::SyncBlock) || !m_file.Flush())) return undo();

  // The directory record: offset, size and kind lie in 12 bytes of one disk sector, written at
  // once, so the entry changes whole or not at all.
  SaveDirEntry updated = m_directory[entry];
  updated.offset = static_cast<uint32_t>(at);
  updated.size = size;
  updated.kind = kind;
  uint8_t record[12];
  WriteLe32(record, updated.offset);
  WriteLe32(record + 4, updated.size);
  WriteLe32(record + 8, updated.kind);
  const uint64_t recordAt = kSaveHeaderSize + uint64_t{entry} * kSaveDirEntrySize;
  if (!Probe(SaveCommitStep::WriteEntry) || !m_file.WriteAt(recordAt, record, sizeof record))
    return undo();
  m_directory[entry] = updated;
  if (!m_durable) return true;
  return Probe(SaveCommitStep::SyncEntry) && m_file.Flush();
}
