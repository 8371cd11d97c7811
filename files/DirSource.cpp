/*
 * Serves loose files from one host folder, resolving each name through OpenPath. OpenFile keeps
 * the resulting handle in m_file for Seek and Read, while OpenFileHandle gives it away; both leave
 * the length in m_size for GetSize.
 */
#include "files/DirSource.h"

#include <algorithm>

#include "platform/FilePath.h"

CDirSource::~CDirSource() { Close(); }

bool CDirSource::Open(const char* path, uint8_t sequential) {
  Close();
  m_sequential = sequential;
  std::string host;
  if (path && FindHostPath(path, &host) == HostEntryKind::folder) {
    m_folder = host;
    IndexHostFolder(m_folder);  // once, so that lookups do not scan
  } else {
    m_folder = path ? ConvertSeparators(path) : std::string();
  }
  return true;
}

void CDirSource::Close() { CloseFile(); }

std::unique_ptr<CFile> CDirSource::OpenPath(const char* name) {
  // Zeroed first so that a failed lookup reports size 0.
  m_size = 0;
  if (!name || !*name || IsRefusedGameName(name) || m_folder.empty()) return nullptr;
  std::string host;
  if (FindInHostFolder(m_folder, name, !HasExtension(name), &host) != HostEntryKind::file)
    return nullptr;
  auto file = std::make_unique<CFile>();
  if (!file->OpenRead(host, m_sequential != 0)) return nullptr;
  uint64_t length = file->GetLength();
  if (length > UINT32_MAX) return nullptr;  // sizes are 32-bit throughout
  m_size = static_cast<uint32_t>(length);
  file->SetWindow(0, m_size);
  return file;
}

bool CDirSource::OpenFile(const char* name) {
  // CloseFile zeroes m_size, so it has to run before OpenPath sets the new size.
  CloseFile();
  m_file = OpenPath(name);
  return m_file != nullptr;
}

std::unique_ptr<CFile> CDirSource::OpenFileHandle(const char* name) { return OpenPath(name); }

void CDirSource::CloseFile() {
  m_file.reset();
  m_size = 0;
}

void CDirSource::Seek(uint32_t offset) {
  if (!m_file) return;
  uint64_t pos = m_file->GetPosition();
  // At position 90 of a 100-byte file, an offset of 50 moves 10 bytes, to the end.
  uint64_t step = pos >= m_size ? 0 : std::min<uint64_t>(offset, m_size - pos);
  m_file->Seek(static_cast<int64_t>(step), CFile::current);
}

uint32_t CDirSource::Read(void* buffer, uint32_t count) {
  return m_file ? m_file->Read(buffer, count) : 0;
}
