/*
 * Records thumbnail and message requests, and builds an artificial VRAM log block that a test can
 * put in m_vramLog for SerializeVramLog to return.
 */
#include "tests/support/SaveGameFakeHost.h"

#include <cstdio>
#include <cstring>

#include "platform/ShiftJis.h"

CSaveGameFakeHost::CSaveGameFakeHost(bool withSound) {
  // The manager is given the address of m_soundHost, which is declared before m_sound and is
  // therefore destroyed after it.
  if (withSound) m_sound = std::make_unique<CSoundManager>(&m_soundHost);
}

bool CSaveGameFakeHost::MakeThumbnail(uint8_t* out, int32_t vramSlot) {
  m_thumbnailSlots.push_back(vramSlot);
  if (!m_hasThumbnail) return false;
  for (uint32_t i = 0; i < kSaveThumbnailPixelSize; ++i)
    out[i] = uint8_t(m_thumbnailSeed + vramSlot + i);
  return true;
}

void CSaveGameFakeHost::ShowMessage(const char* textSjis, uint32_t flags) {
  m_messages.push_back(SjisToUtf8(textSjis));
  m_messageFlags.push_back(flags);
}

std::string CSaveGameFakeHost::Messages() const {
  std::string out;
  for (const std::string& m : m_messages) out += (out.empty() ? "" : "|") + m;
  return out;
}

std::vector<uint8_t> MakeVramLogBlock(uint32_t count) {
  // A 16-byte header and 68 bytes for each record: two records make 152 bytes.
  const uint32_t n = 16 + 68 * count;
  std::vector<uint8_t> block(n, 0);
  auto put = [&](size_t at, uint32_t v) {
    // Lowest byte first, so 152 is stored as 98 00 00 00 in hex.
    for (int i = 0; i < 4; ++i) block[at + i] = uint8_t(v >> (8 * i));
  };
  put(0, n);
  put(4, 16);
  put(8, count);
  put(12, 68);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t r = 16 + 68 * size_t(i);
    // Slots repeat after 128 records and names after 100: record 130 has slot 2 and name BG30.
    put(r, i % 128);               // slot
    put(r + 4, 3);                 // picture
    put(r + 16, 800), put(r + 20, 600);
    put(r + 32, 800), put(r + 36, 600);
    put(r + 40, 0xFFFFFFFFu);
    put(r + 44, 1);
    char name[16];
    std::snprintf(name, sizeof name, "BG%02u", i % 100);
    std::memcpy(&block[r + 52], name, std::strlen(name));
  }
  return block;
}
