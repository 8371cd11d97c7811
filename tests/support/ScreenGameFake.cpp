/*
 * Holds the settings, log pages and suspended channels in memory, so that a screen reads back what
 * it stored and a test can follow its changes in m_calls.
 */
#include "tests/support/ScreenGameFake.h"

#include <cstring>

void CScreenFakeGame::StoreAppSettings(const ScreenAppSettings& s) {
  // These three fields survive a store: they are set aside before the whole record is overwritten,
  // and changed values for them in s are dropped.
  const uint8_t full = m_app.fullScreen, caps = m_app.displayCaps, voice = m_app.voiceDataPresent;
  m_app = s;
  m_app.fullScreen = full;
  m_app.displayCaps = caps;
  m_app.voiceDataPresent = voice;
  m_calls.push_back("settings");
}

void CScreenFakeGame::SetFullScreen(uint8_t full) {
  m_app.fullScreen = full;
  m_calls.push_back("fullscreen " + std::to_string(full));
}

void CScreenFakeGame::GetLogPageVoice(int32_t page, char* out, size_t outSize) {
  if (!out || !outSize) return;
  // Emptied before the page check, so a bad page number leaves an empty string.
  out[0] = 0;
  if (page < 0 || page >= GetLogPageCount()) return;
  std::strncpy(out, m_pages[page].voice.c_str(), outSize - 1);
  // strncpy adds no terminator when the voice fills the space: "V001" with outSize 4 becomes
  // "V00".
  out[outSize - 1] = 0;
}

bool CScreenFakeGame::GetLogPageCharacter(int32_t page, uint8_t& character) {
  if (page < 0 || page >= GetLogPageCount()) return false;
  character = m_pages[page].character;
  return true;
}

void CScreenFakeGame::SuspendLoopingChannel(int32_t channel) {
  // m_looping is left alone, so GetLoopFlag stays true for a suspended channel.
  m_suspended.insert(channel);
  m_calls.push_back("suspend " + std::to_string(channel));
}

void CScreenFakeGame::ResumeLoopingChannel(int32_t channel) {
  m_suspended.erase(channel);
  m_calls.push_back("resume " + std::to_string(channel));
}
