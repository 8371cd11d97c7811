/*
 * Keeps copied files in a linked list ordered by use: OpenFile moves a hit to the front, AddFile
 * puts a new node there, and Trim drops nodes from the back until m_capacity is met. m_current
 * points into a list node, which std::list does not relocate, so it survives moving or adding
 * nodes but not the removal of its own.
 */
#include "files/CacheSource.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/ShiftJis.h"

namespace {

// Case-insensitive for ASCII letters, leaving the second byte of double-byte characters alone.
bool SameName(const std::string& stored, const char* name) {
  size_t n = std::strlen(name);
  if (n != stored.size()) return false;
  for (size_t i = 0; i < n; ++i) {
    uint8_t a = static_cast<uint8_t>(stored[i]);
    uint8_t b = static_cast<uint8_t>(name[i]);
    // A trail byte may equal an ASCII letter, so pairs are compared exactly: 83 41 and 83 61 are
    // two different characters, though folding would make them equal.
    if (IsShiftJisLeadByte(a) && i + 1 < n) {
      if (a != b || stored[i + 1] != name[i + 1]) return false;
      ++i;
      continue;
    }
    if (a >= 'A' && a <= 'Z') a += 'a' - 'A';
    if (b >= 'A' && b <= 'Z') b += 'a' - 'A';
    if (a != b) return false;
  }
  return true;
}

}  // namespace

CCacheSource::~CCacheSource() { Close(); }

bool CCacheSource::Open(const char*, uint8_t) {
  Close();
  return true;
}

void CCacheSource::Close() {
  m_current = nullptr;
  m_nodes.clear();
}

bool CCacheSource::OpenFile(const char* name) {
  m_current = nullptr;
  if (!name) return false;
  for (auto it = m_nodes.begin(); it != m_nodes.end(); ++it) {
    if (!SameName(it->name, name)) continue;
    m_nodes.splice(m_nodes.begin(), m_nodes, it);
    m_current = &m_nodes.front();
    m_current->position = 0;
    return true;
  }
  return false;
}

void CCacheSource::Seek(uint32_t offset) {
  if (!m_current) return;
  uint32_t left = m_current->position >= m_current->size ? 0 : m_current->size - m_current->position;
  m_current->position += std::min(offset, left);
}

uint32_t CCacheSource::Read(void* buffer, uint32_t count) {
  if (!m_current || m_current->position >= m_current->size) return 0;
  count = std::min(count, m_current->size - m_current->position);
  std::memcpy(buffer, m_current->data.get() + m_current->position, count);
  m_current->position += count;
  return count;
}

void CCacheSource::SetCacheCapacity(uint32_t files) {
  m_capacity = files;
  Trim();
}

bool CCacheSource::AddFile(const char* name, CFileSource* from) {
  if (m_capacity == 0 || !name || !from) return false;
  CacheNode node;
  node.size = from->GetSize();
  node.data.reset(new (std::nothrow) uint8_t[node.size ? node.size : 1]);
  if (!node.data) return false;
  // A short read would hand later readers a file with a zero tail as if it were whole.
  if (from->Read(node.data.get(), node.size) != node.size) return false;
  // The whole name is kept: a cut name could answer for another file.
  node.name = name;
  // Duplicate names are not looked for here; CArchiveSetBase adds a file only after the cache has
  // missed it. With capacity 2 and entries B, A, adding C gives C, B, A, and Trim then drops A.
  m_nodes.push_front(std::move(node));
  m_current = &m_nodes.front();
  Trim();
  return true;
}

void CCacheSource::Trim() {
  while (m_nodes.size() > m_capacity && !m_nodes.empty()) {
    // Cleared before the node is destroyed. A capacity of 0 empties the list and so leaves no
    // current file.
    if (m_current == &m_nodes.back()) m_current = nullptr;
    m_nodes.pop_back();
  }
}

std::list<std::string> CCacheSource::ListNames() const {
  std::list<std::string> names;
  for (const CacheNode& n : m_nodes) names.push_back(n.name);
  return names;
}
