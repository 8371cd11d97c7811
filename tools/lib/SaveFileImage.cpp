/*
 * Holds a save file as a header, a directory and one run of data, and turns the three into file
 * bytes and back. Directory offsets count from the start of the file while m_data starts at
 * kSaveFirstDataOffset, so AppendEntry adds that distance and GetEntry takes it off.
 */
#include "tools/lib/SaveFileImage.h"

#include <algorithm>
#include <cstring>

#include "tools/lib/PackWriter.h"

CSaveFileImage::CSaveFileImage() {
  m_header = MakeNewSaveFileHeader();
  std::memset(m_directory, 0, sizeof m_directory);
}

// With an empty image, a 100-byte block gets offset 7440 and the next one 7540. Reusing an entry
// leaves its old block in the data, unreferenced. An entry out of range is ignored.
void CSaveFileImage::AppendEntry(uint32_t entry, const std::vector<uint8_t>& block,
                                 uint32_t kind) {
  if (entry >= kSaveDirEntryCount) return;
  m_directory[entry].offset = kSaveFirstDataOffset + static_cast<uint32_t>(m_data.size());
  m_directory[entry].size = static_cast<uint32_t>(block.size());
  m_directory[entry].kind = kind;
  m_data.insert(m_data.end(), block.begin(), block.end());
}

std::vector<uint8_t> CSaveFileImage::GetEntry(uint32_t entry) const {
  if (entry >= kSaveDirEntryCount) return {};
  const SaveDirEntry& e = m_directory[entry];
  // An unused entry is all zero, so its offset falls below the data and it reads as absent.
  if (e.offset < kSaveFirstDataOffset) return {};
  const uint64_t start = e.offset - kSaveFirstDataOffset;
  if (start >= m_data.size()) return {};
  // Summed in 64 bits, so a huge size cannot wrap round.
  const uint64_t end = std::min<uint64_t>(m_data.size(), start + e.size);
  return std::vector<uint8_t>(m_data.begin() + start, m_data.begin() + end);
}

std::vector<uint8_t> CSaveFileImage::Encode() const {
  std::vector<uint8_t> bytes(kSaveFirstDataOffset);
  EncodeSaveFileHeader(m_header, bytes.data());
  EncodeSaveDirectory(m_directory, bytes.data() + kSaveHeaderSize);
  bytes.insert(bytes.end(), m_data.begin(), m_data.end());
  return bytes;
}

// A short input is refused before anything is changed.
bool CSaveFileImage::Decode(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < kSaveFirstDataOffset) return false;
  DecodeSaveFileHeader(bytes.data(), &m_header);
  DecodeSaveDirectory(bytes.data() + kSaveHeaderSize, m_directory);
  m_data.assign(bytes.begin() + kSaveFirstDataOffset, bytes.end());
  return true;
}

bool CSaveFileImage::WriteToFile(const std::string& path) const {
  return WriteBytesToFile(path, Encode());
}

bool CSaveFileImage::ReadFromFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  return ReadBytesFromFile(path, &bytes) && Decode(bytes);
}
