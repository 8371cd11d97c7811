// Scenario signature test and descrambling.
#include "script/ScenarioCheck.h"

#include <cstring>

// Recognises signed files by their trailer and XORs the rest with a key stream made from the key
// tables. Check tests the trailer, derives the key and descrambles in place; Sign runs the same
// stream over plain bytes, since a second XOR undoes the first, and then appends the trailer. Both
// go through PrepareKey first, which caches the key and block length that the stream depends on.
CScenarioCheck g_scenarioCheck;

namespace {

uint8_t RotateLeft(uint8_t b, unsigned n) {
  n &= 7;
  return n ? uint8_t((b << n) | (b >> (8 - n))) : b;
}

uint32_t Fnv1a(uint32_t h, const uint8_t* data, uint32_t size) {
  for (uint32_t i = 0; i < size; ++i) {
    h ^= data[i];
    h *= 0x01000193u;
  }
  return h;
}

}  // namespace

CScenarioCheck::CScenarioCheck(const ScenarioKeyMaterial& material) : m_material(material) {}
CScenarioCheck::~CScenarioCheck() = default;

bool CScenarioCheck::IsSigned(const uint8_t* buffer, uint32_t size) const {
  if (size < kScenarioSignatureSize) return false;
  const uint8_t* trailer = buffer + size - kScenarioSignatureSize;
  for (uint32_t i = 0; i < kScenarioSignatureSize; ++i)
    if ((RotateLeft(trailer[i], 3) ^ m_material.trailerXor) != m_material.signature[i]) return false;
  return true;
}

bool CScenarioCheck::PrepareKey() {
  // The outcome is kept either way, so failed tables are not hashed again.
  if (m_prepared) return m_keyGood;
  m_prepared = true;
  uint32_t h = Fnv1a(0x811C9DC5u, m_material.tableA, kScenarioKeySize);
  h = Fnv1a(h, m_material.tableB, kScenarioKeySize);
  h = Fnv1a(h, reinterpret_cast<const uint8_t*>(m_material.alphabet), kScenarioAlphabetSize);
  if (h != m_material.tablesCheck) return m_keyGood = false;
  for (uint32_t i = 0; i < kScenarioKeySize; ++i)
    m_key[i] = uint8_t(m_material.tableA[i] ^ RotateLeft(m_material.tableB[kScenarioKeySize - 1 - i], i) ^
                       uint8_t(i * 29));
  // The length lies between 16 and 63: a first key byte of 100 gives 16 + 4 = 20.
  m_blockLength = 16 + m_key[0] % 48;
  return m_keyGood = true;
}

void CScenarioCheck::MakeBlock(uint32_t number, std::vector<uint8_t>& block) const {
  block.resize(m_blockLength);
  for (uint32_t j = 0; j < m_blockLength; ++j) {
    uint32_t index = (m_key[j % kScenarioKeySize] + number * 31u + j * 7u + (number >> 8)) %
                     kScenarioAlphabetSize;
    block[j] = uint8_t(uint8_t(m_material.alphabet[index]) ^ m_key[(j + number) % kScenarioKeySize] ^
                       uint8_t(number));
  }
}

void CScenarioCheck::ApplyKeyStream(uint8_t* data, uint32_t size) const {
  std::vector<uint8_t> block;
  // With 20-byte blocks, 50 bytes take blocks 0 and 1 whole and 10 bytes of block 2. A block
  // length of zero would never advance the position, hence PrepareKey first.
  for (uint32_t at = 0, number = 0; at < size; ++number) {
    MakeBlock(number, block);
    for (uint32_t j = 0; j < m_blockLength && at < size; ++j, ++at) data[at] ^= block[j];
  }
}

uint32_t CScenarioCheck::Check(const char*, uint8_t* buffer, uint32_t size) {
  // An unsigned file is accepted before the key is needed, so bad tables refuse only signed files.
  if (!IsSigned(buffer, size)) return 1;
  if (!PrepareKey()) return 0;
  ApplyKeyStream(buffer, size - kScenarioSignatureSize);
  return 1;
}

bool CScenarioCheck::Sign(std::vector<uint8_t>& file) {
  if (!PrepareKey()) return false;
  ApplyKeyStream(file.data(), uint32_t(file.size()));
  // Rotating left by 5 here and by 3 in IsSigned makes a full turn of 8 bits.
  for (uint32_t i = 0; i < kScenarioSignatureSize; ++i)
    file.push_back(RotateLeft(uint8_t(m_material.signature[i] ^ m_material.trailerXor), 5));
  return true;
}

uint32_t CheckScenarioFile(const char* name, uint8_t* buffer, uint32_t size) {
  return g_scenarioCheck.Check(name, buffer, size);
}
