// Reading and writing the setup file and the defaults of the machine settings.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/GameApp.h"
#include "platform/FilePath.h"
#include "platform/IniFile.h"
#include "platform/PlatformBackend.h"
#include "platform/ShiftJis.h"

// Fills the application's settings from the setup file and writes the user's part of them back.
// ReadSetup sets defaults first, then lays the UserSetup list over them, and finally lets a
// missing voice archive override the voice switch. WriteSetup stores the same nine fields in the
// same order, so the two must be changed together. Both take the path from GetSetupFilePath and
// turn it into a host path with ResolveLocalPath.
const char* const kSetupFileName = "MOLDAN.SUF";

namespace {

// Up to max comma-separated integers, as the setup code's "%d,%d,..." reads them: it stops at
// the first field that is not a number. Numbers keep their low 32 bits.
int ParseIntList(const std::string& text, int32_t* out, int max) {
  const char* p = text.c_str();
  int n = 0;
  while (n < max) {
    while (*p == ' ' || *p == '\t') ++p;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(p, &end, 10);
    // No digits were consumed, so the list ends here: "1,,2" yields only the 1, because the second
    // field is empty.
    if (end == p) break;
    out[n++] = static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(v)));
    p = end;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p != ',') break;
    ++p;
  }
  return n;
}

}  // namespace

void GetSetupFilePath(char* buffer, size_t size) {
  if (!buffer || size == 0) return;
  std::string path = std::string(".\\") + kSetupFileName;
  // At most 259 characters are kept, or fewer in a smaller buffer, leaving room for the
  // terminator. With size 8 the limit is 7 and the result is ".\MOLDA".
  size_t limit = (size < 260 ? size : 260) - 1;
  size_t n = path.size() < limit ? path.size() : limit;
  std::memcpy(buffer, path.data(), n);
  buffer[n] = '\0';
}

void ReadStartUpInfo(const char* key, const char* def, char* buffer, size_t size, const char* path) {
  if (!buffer || size == 0) return;
  std::string v = ReadIniString(path, "StartUpInfo", key, def ? def : "");
  // One byte is reserved for the terminator, so a buffer of 4 receives at most 3 bytes of the
  // value.
  size_t n = v.size() < size - 1 ? v.size() : size - 1;
  std::memcpy(buffer, v.data(), n);
  buffer[n] = '\0';
}

bool CGameApp::VoiceArchiveExists() {
  // Looks in the data folder, not the voice folder. ReadSetup must therefore have set m_dataFolder
  // and m_voiceArchiveName before it calls this.
  std::string path = ResolveLocalPath(m_dataFolder + m_voiceArchiveName);
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

int CGameApp::ReadSetup() {
  char path[260];
  GetSetupFilePath(path, sizeof path);
  CIniFile ini;
  ini.Load(ResolveLocalPath(path));
  CPlatformBackend* p = GetPlatform();

  std::string key = ini.GetString("StartUpInfo", "KEY", "");  // nothing depends on it
  (void)key;
  std::string icon = ini.GetString("StartUpInfo", "ICON", "");
  m_icon = nullptr;
  // The name may hold Shift-JIS and folders of any letter case, as every game file name does.
  std::string iconPath;
  if (!icon.empty() && p && FindHostPath(icon, &iconPath) == HostEntryKind::file)
    m_icon = p->LoadIconFile(iconPath, 32);
  // Without an icon file the window keeps the default icon.
  m_helpFile = ini.GetString("StartUpInfo", "HELP", "");
  m_title = SjisText(kGameTitle);
  std::string bgmType = ini.GetString("StartUpInfo", "BGMTYPE", "0");  // nothing depends on it
  (void)bgmType;

  m_scenarioFolder = m_dataFolder = m_musicFolder = m_voiceFolder = ".\\";
  m_scenarioArchiveName = "QSX";
  m_imageArchiveName = "PXM";
  m_musicArchiveName = "WMSC";
  m_effectArchiveName = "SE";
  m_voiceArchiveName = "VOICE";
  m_dataArchiveName = "DATA";
  m_startScenario = "START";

  // These sizes stand in when there is no platform to ask, and then the position below becomes
  // (-2, -10).
  int32_t sw = 800, sh = 600;
  if (p) p->GetDesktopSize(sw, sh);
  // Centres an 800x600 area and shifts it slightly left and up: a 1920x1080 desktop gives x = 1120
  // / 2 - 2 = 558 and y = 480 / 2 - 10 = 230.
  m_windowPos.x = (sw - 800) / 2 - 2;
  m_windowPos.y = (sh - 600) / 2 - 10;

  m_voiceMode = 0;
  // Every option switch starts on; of these, only index 6 can be changed by the UserSetup list
  // below.
  for (uint32_t& s : m_optionSwitches) s = 1;
  m_fullScreen = 0;
  m_voiceEnabled = m_effectsEnabled = m_musicEnabled = 1;
  m_voiceLevel = m_effectLevel = m_musicLevel = 128;
  m_textSpeed = 3;

  std::string userSetup = ini.GetString("GameInfo", "UserSetup", "");
  if (!userSetup.empty()) {
    int32_t f[9] = {};
    // The count decides which fields apply: "1,1,0" gives n = 3, so full screen and voice are on,
    // effects are off, and music, levels and text speed keep their defaults.
    int n = ParseIntList(userSetup, f, 9);
    // Fields present are applied in order; missing ones keep their defaults.
    if (n > 0) m_fullScreen = f[0] ? 1 : 0;
    if (n > 1) m_voiceEnabled = f[1] ? 1 : 0;
    if (n > 2) m_effectsEnabled = f[2] ? 1 : 0;
    if (n > 3) m_musicEnabled = f[3] ? 1 : 0;
    // Levels and text speed keep only the low 8 bits, so 300 becomes 44.
    if (n > 4) m_voiceLevel = static_cast<uint8_t>(f[4]);
    if (n > 5) m_effectLevel = static_cast<uint8_t>(f[5]);
    if (n > 6) m_musicLevel = static_cast<uint8_t>(f[6]);
    if (n > 7) m_textSpeed = static_cast<uint8_t>(f[7]);
    if (n > 8) m_optionSwitches[6] = f[8] ? 1 : 0;
  }

  // This must follow the UserSetup fields, otherwise a stored 1 would turn voice back on with no
  // archive to play from.
  if (!VoiceArchiveExists()) {
    m_voiceFolder = m_dataFolder;
    m_voiceEnabled = 0;
    m_voiceDataPresent = 0;
  }
  return 1;
}

void CGameApp::WriteSetup() {
  char path[260];
  GetSetupFilePath(path, sizeof path);
  std::string disk = ResolveLocalPath(path);
  CIniFile ini;
  // The present contents are loaded first so that entries not set here, such as ICON and HELP, are
  // still there when the file is saved.
  ini.Load(disk);
  char value[128];
  std::snprintf(value, sizeof value, "%d,%d", m_windowPos.x, m_windowPos.y);
  ini.SetString("GameInfo", "WndPos", value);
  // The field order is the one ReadSetup takes apart by index; a new field belongs at the end so
  // that older lists still read correctly.
  std::snprintf(value, sizeof value, "%d,%d,%d,%d,%d,%d,%d,%d,%d", m_fullScreen ? 1 : 0,
                static_cast<int>(m_voiceEnabled), static_cast<int>(m_effectsEnabled),
                static_cast<int>(m_musicEnabled), m_voiceLevel, m_effectLevel, m_musicLevel, m_textSpeed,
                static_cast<int>(m_optionSwitches[6]));
  ini.SetString("GameInfo", "UserSetup", value);
  if (!ini.Save(disk)) std::fprintf(stderr, "quorvane: cannot write the setup file %s\n", disk.c_str());
}
