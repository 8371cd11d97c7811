// Damaged records are refused whole: the load answers false with its message and the running
// game keeps every flag, variable, text, sound state, picture name and log it had.
#include <gtest/gtest.h>

#include <functional>

#include "SavesFixture.h"

namespace {

// Offsets inside the record of SetSmallState (16 flags, three variables, sound bytes, two log
// records).
constexpr size_t kSound = 28454, kName = 29095, kLogSize = 29355, kLog = 29359;

// One way to spoil a saved slot: apply edits the record's bytes, its directory entry or both, and
// message is what the load must then report.
struct Damage {
  const char* what;
  std::function<void(std::vector<uint8_t>& record, SaveDirEntry& entry)> apply;
  const char* message = "セーブデータの読み込みに失敗しました。";
};

TEST_F(SavesTest, DamagedRecordsAreRefusedWithTheGameUntouched) {
  const Damage cases[] = {
      {"log total differs from its size word", [](auto& r, auto&) { PutU32At(r, kLog, 151); }},
      {"log header size is not 16", [](auto& r, auto&) { PutU32At(r, kLog + 4, 17); }},
      {"log record size is not 68", [](auto& r, auto&) { PutU32At(r, kLog + 12, 64); }},
      {"log count does not match its size", [](auto& r, auto&) { PutU32At(r, kLog + 8, 1); }},
      {"log size reaches past the record",
       [](auto& r, auto&) { PutU32At(r, kLogSize, 16 + 68 * 3); }},
      {"log size below a header", [](auto& r, auto&) { PutU32At(r, kLogSize, 8); }},
      {"title without its NUL", [](auto& r, auto&) { std::fill_n(&r[28280], 80, 'x'); }},
      {"subtitle without its NUL", [](auto& r, auto&) { std::fill_n(&r[28360], 80, 'y'); }},
      {"image name without its NUL", [](auto& r, auto&) { std::fill_n(&r[kName], 260, 'n'); }},
      {"music name without its NUL", [](auto& r, auto&) { std::fill_n(&r[kSound + 64], 64, 'm'); }},
      {"effect names run past their field",
       [](auto& r, auto&) { std::fill_n(&r[kSound + 129], 512, 'e'); }},
      {"log picture name without its NUL",
       [](auto& r, auto&) { std::fill_n(&r[kLog + 16 + 68 + 52], 16, 'p'); }},
      {"directory size cuts the record", [](auto&, auto& e) { e.size -= 1; }},
      {"file ends inside the record", [](auto& r, auto&) { r.resize(20000); }},
      {"record beyond the end of the file", [](auto&, auto& e) { e.offset += 100000; }},
      {"record of a program with one variable more",
       [](auto& r, auto& e) {
         // The three variables end at 28442 + 3 * 4 = 28454, so four bytes inserted there make a
         // fourth. A three-variable program then finds the end of the image name field at 29355,
         // where it expects the log size.
         r.insert(r.begin() + 28454, 4, 0);
         // The entry grows with the record, so the refusal cannot come from a cut-off size.
         e.size += 4;
       }},
      {"absent slot", [](auto&, auto& e) { e.offset = 0; }, "セーブデータがありません。"},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a new file, so no damage carries over into the next one.
    CloseSaveFile();
    std::remove(Path().c_str());
    OpenSaveFile();
    // The previous case left the game altered, and the fixed offsets hold only for this state's
    // record.
    SetSmallState();
    ASSERT_EQ(m_saves->SaveSlot(0, -1), 1);
    CloseSaveFile();
    CSaveFileImage image = Image();
    std::vector<uint8_t> record = image.GetEntry(0);
    c.apply(record, image.m_directory[0]);
    // Slot 0 is the only record, so its bytes can stand as the whole data area. A record cut to
    // 20000 bytes thus ends the file early while the directory still gives the full size.
    image.m_data = record;
    ASSERT_TRUE(image.WriteToFile(Path()));
    OpenSaveFile();

    // The running game, different from the saved one in everything a load restores.
    AddScenario("START", "255");
    Engine().Restart("START");
    Engine().GetFlags()->SetBit(3, 1);
    Engine().GetVars()->Set(1, 77);
    Engine().SetSaveTitle("playing");
    m_host.m_imageName = "NOW";
    // An empty log here means that anything found in it afterwards came from the refused record.
    Engine().m_loadedVramLog.clear();
    // A successful load clears this mark, so its survival shows that the game was not restarted.
    Engine().m_abortPending = 1;
    m_host.m_sound->ReadSoundState(std::vector<uint8_t>(641, 0).data(), 641);
    m_host.m_messages.clear();
    m_host.m_refreshes = 0;
    // Sixteen flags fill two bytes, so these two hold the whole flag state.
    const std::vector<uint8_t> flagsBefore(Engine().GetFlags()->GetBytes(),
                                           Engine().GetFlags()->GetBytes() + 2);

    // The log lies behind the flags, variables, sound and image name, so a load that applied
    // fields as it read them would fail the checks below when only the log is bad.
    EXPECT_FALSE(m_saves->LoadSlotAndRefresh(0));
    EXPECT_EQ(m_host.Messages(), c.message);
    EXPECT_EQ(m_host.m_refreshes, 0);
    EXPECT_EQ(Engine().GetScenarioName(), "START.qsx");
    EXPECT_EQ(std::vector<uint8_t>(Engine().GetFlags()->GetBytes(),
                                   Engine().GetFlags()->GetBytes() + 2),
              flagsBefore);
    EXPECT_EQ(Engine().GetVars()->Get(1), 77);
    uint8_t texts[160];
    Engine().GetSaveText(texts);
    EXPECT_STREQ(reinterpret_cast<char*>(texts), "playing");
    EXPECT_EQ(m_host.m_imageName, "NOW");
    EXPECT_TRUE(Engine().m_loadedVramLog.empty());
    EXPECT_EQ(Engine().m_abortPending, 1);
    // The saved state has a music name, so a zero first byte shows the silence set above is still
    // in place.
    EXPECT_EQ(m_host.m_sound->GetSoundState().musicIntro[0], 0);
  }
}

}  // namespace
