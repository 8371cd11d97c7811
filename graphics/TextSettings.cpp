/*
 * Keeps the process-wide pointer to the installed text settings and falls back to a built-in
 * object while it is null.
 */
#include "graphics/TextSettings.h"

#include "platform/ShiftJis.h"

namespace {

CTextSettings* installedSettings = nullptr;

CDefaultTextSettings& DefaultSettings() {
  static CDefaultTextSettings settings;
  return settings;
}

}  // namespace

void CDefaultTextSettings::GetFontFace(std::string& face, uint32_t& charset) {
  face = SjisText("ＭＳ ゴシック");
  charset = 128;
}

CTextSettings& GetTextSettings() { return installedSettings ? *installedSettings : DefaultSettings(); }

CTextSettings* SetTextSettings(CTextSettings* settings) {
  CTextSettings* old = installedSettings;
  // Only the pointer is kept, so the object must outlive its installation.
  installedSettings = settings;
  return old;
}
