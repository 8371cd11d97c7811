// The save texts: what the next save stores as its title and subtitle.
#include <algorithm>
#include <cstring>

#include "script/ScriptEngine.h"

namespace {

// Reads no more than `limit` bytes, so a field without a terminator is fine.
std::string FirstBytes(const char* text, size_t limit) {
  return std::string(text, strnlen(text, limit));
}

}  // namespace

// Null empties the title; a null subtitle is refused instead.
void CScriptEngine::SetSaveTitle(const char* text) {
  m_saveTitle = text ? FirstBytes(text, kSaveTextSize - 1) : std::string();
}

bool CScriptEngine::SetSaveSubtitle(const char* text) {
  if (!text) return false;
  m_saveSubtitle = FirstBytes(text, kSaveTextSize - 1);
  return true;
}

// Zeroing all 2 * kSaveTextSize bytes first terminates and pads both texts, which are copied one
// byte short of their halves.
void CScriptEngine::GetSaveText(uint8_t* out) const {
  std::memset(out, 0, 2 * kSaveTextSize);
  std::memcpy(out, m_saveTitle.data(), std::min<size_t>(m_saveTitle.size(), kSaveTextSize - 1));
  std::memcpy(out + kSaveTextSize, m_saveSubtitle.data(),
              std::min<size_t>(m_saveSubtitle.size(), kSaveTextSize - 1));
}

// The inverse of GetSaveText: each half is cut at its first zero byte.
void CScriptEngine::SetSaveTexts(const uint8_t* texts) {
  const char* p = reinterpret_cast<const char*>(texts);
  m_saveTitle = FirstBytes(p, kSaveTextSize - 1);
  m_saveSubtitle = FirstBytes(p + kSaveTextSize, kSaveTextSize - 1);
}
