// Text settings for tests: a language layout, a fixed-pitch switch and the default face, installed
// for the fake's life (the previous settings come back when it goes).
#pragma once

#include "graphics/TextSettings.h"

class CTextSettingsFake : public CDefaultTextSettings {
 public:
  CTextSettingsFake() : m_previous(SetTextSettings(this)) {}
  ~CTextSettingsFake() override { SetTextSettings(m_previous); }
  CTextSettingsFake(const CTextSettingsFake&) = delete;
  CTextSettingsFake& operator=(const CTextSettingsFake&) = delete;

  int32_t GetLanguage() override { return m_language; }

  int32_t m_language = 0;

 private:
  CTextSettings* m_previous;
};
