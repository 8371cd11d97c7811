// A save file in a scratch folder, a headless engine whose "LOAD" scenario replays the log, the
// recording program fake, and the saved-games object over them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/SaveFile.h"
#include "platform/ShiftJis.h"
#include "saves/GameSaves.h"
#include "tests/support/FilesTestDir.h"
#include "tests/support/SaveGameFakeHost.h"
#include "tests/support/ScriptTestRig.h"
#include "tools/lib/QsxAssembler.h"
#include "tools/lib/QsxMemoryHost.h"
#include "tools/lib/SaveFileImage.h"

// Scenarios in memory, with the saved-games service under test once it is set.
class CSavesScriptHost : public CQsxMemoryHost {
 public:
  CScriptSaves& GetSaves() override { return m_saves ? *m_saves : CQsxMemoryHost::GetSaves(); }
  CScriptSaves* m_saves = nullptr;
};

class SavesTest : public ::testing::Test {
 protected:
  explicit SavesTest(bool withSound = true)
      : m_engine(std::make_unique<CScriptEngine>(&m_scripts)), m_host(withSound) {}

  void SetUp() override {
    AddScenario("LOAD", "188\n255");
    OpenSaveFile();
  }
  void AddScenario(const std::string& name, const std::string& source) {
    std::string error;
    m_scripts.AddFile(name + ".qsx", BuildQsx(source, &error));
    ASSERT_EQ(error, "") << name;
  }
  // Runs `source` as START (the engine's start included) until it halts.
  void Run(const std::string& source) {
    AddScenario("START", source + "\n255");
    for (int pass = 0; pass < 1000 && m_engine->GetState() != 255 && !m_engine->IsStopped();
         ++pass)
      if (m_engine->OnIdleWait(m_scripts.m_time)) m_engine->Step();
  }
  void OpenSaveFile() {
    m_saves.reset();
    m_file = std::make_unique<CSaveFile>();
    ASSERT_TRUE(m_file->Open(Path().c_str()));
    m_file->m_durable = false;
    m_saves = std::make_unique<CGameSaves>(*m_file, Engine(), m_host);
    m_scripts.m_saves = m_saves.get();
  }
  void CloseSaveFile() {
    m_scripts.m_saves = nullptr;
    m_saves.reset();
    m_file.reset();
  }
  std::string Path() const { return m_dir.Root() + "/MOLDAN.SAV"; }
  CScriptEngine& Engine() { return *m_engine; }
  CSaveFileImage Image() const {
    CSaveFileImage image;
    EXPECT_TRUE(image.ReadFromFile(Path()));
    return image;
  }
  std::vector<uint8_t> FileBytes() const {
    std::vector<uint8_t> bytes;
    ReadBytesFromFile(Path(), &bytes);
    return bytes;
  }
  // A small game state: 16 flags, three variables, both texts, a sound state, a picture name
  // and a two-record log.
  void SetSmallState() {
    Engine().GetFlags()->Resize(16);
    Engine().GetFlags()->SetBit(0, 1);
    Engine().GetFlags()->SetBit(9, 1);
    Engine().GetVars()->Resize(3);
    Engine().GetVars()->Set(0, 1);
    Engine().GetVars()->Set(1, -2);
    Engine().GetVars()->Set(2, 0x12345678);
    Engine().SetSaveTitle(SjisText("第一章"));
    Engine().SetSaveSubtitle("ab");
    m_host.m_imageName = "BG01";
    m_host.m_vramLog = MakeVramLogBlock(2);
    if (m_host.m_sound) m_host.m_sound->ReadSoundState(SoundBytes().data(), 641);
  }

 public:
  static std::vector<uint8_t> SoundBytes() {
    std::vector<uint8_t> s(641, 0);
    std::memcpy(&s[0], "OP_A", 4);
    std::memcpy(&s[64], "OP_B", 4);
    s[128] = 1;
    std::memcpy(&s[129], "RAIN\0WIND", 9);
    return s;
  }

 protected:
  CTestDir m_dir;
  CSavesScriptHost m_scripts;
  std::unique_ptr<CScriptEngine> m_engine;
  CSaveGameFakeHost m_host;
  std::unique_ptr<CSaveFile> m_file;
  std::unique_ptr<CGameSaves> m_saves;
};

inline uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
         uint32_t(b[at + 3]) << 24;
}
inline void PutU32At(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}
