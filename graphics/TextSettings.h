// What text drawing takes from the game's settings: the text layout of the current language
// (0-3; other layouts draw no text), its font, and the fixed-pitch switch that layout 1 honours.
// Text is drawn from deep inside the surfaces, so the settings are installed once for the
// process: app/ installs its adapter while the application runs, tests install a fake.
// (Seam style: see graphics/DisplayWindow.h.)
#pragma once

#include <cstdint>
#include <string>

class CTextSettings {
 public:
  virtual ~CTextSettings() = default;

  virtual int32_t GetLanguage() = 0;
  // Face name (Shift-JIS) and character set of the current language's font.
  virtual void GetFontFace(std::string& face, uint32_t& charset) = 0;
  virtual int32_t GetFixedPitch() = 0;
  // Stores a new fixed-pitch switch and returns the previous one.
  virtual int32_t SetFixedPitch(int32_t flag) = 0;
};

// No settings: layout 0, the default gothic face in Shift-JIS, a switch of its own.
class CDefaultTextSettings : public CTextSettings {
 public:
  int32_t GetLanguage() override { return 0; }
  void GetFontFace(std::string& face, uint32_t& charset) override;
  int32_t GetFixedPitch() override { return m_fixedPitch; }
  int32_t SetFixedPitch(int32_t flag) override {
    int32_t old = m_fixedPitch;
    m_fixedPitch = flag;
    return old;
  }

 private:
  int32_t m_fixedPitch = 0;
};

// The installed settings (the default ones while none is installed).
CTextSettings& GetTextSettings();
// Installs settings; null goes back to the default ones. Returns the previous installation (null
// for the default), so a caller can put it back.
CTextSettings* SetTextSettings(CTextSettings* settings);
