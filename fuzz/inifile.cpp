// INI text from a setup file: parsing, reading keys, writing one and serialising again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  CIniFile ini;
  ini.Parse(text);
  ini.GetString("GameInfo", "UserSetup", "");
  ini.GetString("StartUpInfo", "ICON", "x");
  ini.SetString("GameInfo", "WndPos", "1,2");
  ini.SetString("GameInfo", "UserSetup", "0,1,1,1,128,128,128,3,1");
  std::string out = ini.Serialize();
  // Writing must keep what it does not touch readable: parse the result again.
  CIniFile again;
  again.Parse(out);
  if (again.GetString("GameInfo", "WndPos", "") != "1,2") __builtin_trap();
  ResolveLocalPath(std::string(text.substr(0, 64)));
  return 0;
}
