#include "tools/lib/SampleGame.h"

#include <sys/stat.h>

#include <cstring>
#include <map>

#include "platform/ShiftJis.h"
#include "text/MessageWindow.h"
#include "text/MessageWindowHost.h"
#include "tools/lib/PackWriter.h"
#include "tools/lib/PngWriter.h"
#include "tools/lib/PxqWriter.h"
#include "tools/lib/QsxAssembler.h"
#include "tools/lib/SampleMovie.h"
#include "tools/lib/SampleScenes.h"
#include "tools/lib/SampleSounds.h"
#include "tools/lib/SlotScreenPictures.h"
#include "tools/lib/TextStreamWriter.h"

namespace {

namespace scenes = sample_scenes;

bool MakeFolder(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  return mkdir(path.c_str(), 0755) == 0;
}

std::vector<uint8_t> EncodePicture(const SamplePicture& p) {
  std::vector<uint8_t> png;
  if (!WritePng(p.width, p.height, p.bgra.data(), p.withAlpha ? PngKind::kRgba : PngKind::kRgb,
                false, png))
    return {};
  PxqWriteOptions options;
  options.withParts = p.withParts;
  options.parts = p.parts;
  return WritePxq(png, options);
}

// The message window's frames by name, for the message window drawn here as the engine draws it.
class SampleFrameHost : public CMessageWindowHost {
 public:
  std::unique_ptr<CDibSurface> LoadSurface(const char* name, bool) override {
    SamplePicture p = scenes::DrawScenePicture(name);
    if (p.width == 0) return nullptr;
    auto s = std::make_unique<CDibSurface>();
    if (!s->Create32Bit(p.width, p.height) || !s->AllocAlpha(p.width, p.height, false))
      return nullptr;
    for (int32_t y = 0; y < p.height; ++y)
      for (int32_t x = 0; x < p.width; ++x) {
        const uint8_t* px = &p.bgra[(size_t(y) * p.width + x) * 4];
        uint8_t* d = s->GetRow(y) + x * 4;
        d[0] = px[0];
        d[1] = px[1];
        d[2] = px[2];
        d[3] = 0xFF;
        s->GetAlpha()[size_t(y) * p.width + x] = p.withAlpha ? px[3] : 0xFF;
      }
    return s;
  }
};

// The message window over the picture as the scenario leaves it at a click wait: the line
// (a compiled text in the readable form) typed whole on a new page.
void ComposeWindow(std::vector<uint8_t>& bgrx, const std::string& line) {
  SampleFrameHost host;
  CMessageWindow window(&host);
  if (!window.CreateFrame("MSGFRAME", nullptr, nullptr, nullptr, nullptr, nullptr)) return;
  window.GetFrame().MoveTo(scenes::kWindowPos.x, scenes::kWindowPos.y);
  window.SetTextArea(scenes::kTextArea.left, scenes::kTextArea.top, scenes::kTextArea.right,
                     scenes::kTextArea.bottom);
  window.GetFrame().SetFontHeight(scenes::kFontHeight);
  window.OpenText();
  CompiledText text = CompileTextUtf8(line);
  window.StartText(text.stream.data(), static_cast<int32_t>(text.stream.size()));
  for (int i = 0; i < 100000 && window.m_textState == CMessageWindow::kTyping; ++i) window.Update();
  CDibSurface screen;
  if (!screen.Create32Bit(800, 600)) return;
  for (int32_t y = 0; y < 600; ++y)
    std::memcpy(screen.GetRow(y), &bgrx[size_t(y) * 800 * 4], 800 * 4);
  window.Compose(screen, {0, 0}, {0, 0, 800, 600});
  for (int32_t y = 0; y < 600; ++y)
    std::memcpy(&bgrx[size_t(y) * 800 * 4], screen.GetRow(y), 800 * 4);
}

// The waits: the background picture and the line shown (none for the end). The lines are
// start.qss's messages as they stand there.
struct Checkpoint {
  const char* name;
  const char* picture;
  const char* line;
};
const Checkpoint kCheckpoints[] = {
    {"dialogue", "TOWN", "{page}{speaker 0}夏の終わりの夕暮れ。町に灯りがともりはじめた。"},
    {"answer0", "SKY", "{page}{speaker 0}丘の上から見る空は、茜色に染まっていた。"},
    {"answer1", "STALLS", "{page}{speaker 0}通りには屋台が並び、ちょうちんが揺れていた。"},
    {"river", "NIGHT0", "{page}{speaker 1}「ハルは、どれを流す？」{lf}（灯籠か、月をクリック）"},
    {"area1", "NIGHT1", "{page}{speaker 1}「赤い灯籠。元気が出る色だね。」"},
    {"area2", "NIGHT2", "{page}{speaker 1}「青い灯籠。静かな願いの色。」"},
    {"area3", "NIGHT3", "{page}{speaker 1}「金色の灯籠。幸せを呼ぶんだって。」"},
    {"area4", "NIGHT4", "{page}{speaker 1}「灯籠より、月？　ハルらしいね。」"},
    {"end", "END", nullptr},
};

}  // namespace

std::vector<SamplePicture> DrawSamplePictures() { return scenes::DrawScenePictures(); }

bool WriteSampleGame(const std::string& folder, const std::string& scenarioSource,
                     std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what;
    return false;
  };
  if (!MakeFolder(folder)) return fail("cannot make the folder " + folder);
  const std::string base = folder.back() == '/' ? folder : folder + "/";

  std::vector<PackFileSpec> pictures;
  for (const SamplePicture& p : DrawSamplePictures()) {
    std::vector<uint8_t> pxq = EncodePicture(p);
    if (pxq.empty()) return fail("cannot encode " + p.name);
    pictures.push_back(PackFileSpec{p.name, std::move(pxq)});
  }
  // The pictures and masks of the load, save, backlog and options screens.
  ScreenPictureFiles screenPictures;
  AddSlotScreenPictures(screenPictures);
  AddBacklogPictures(screenPictures);
  AddOptionsPictures(screenPictures);
  for (auto& [name, bytes] : screenPictures) pictures.push_back(PackFileSpec{name, std::move(bytes)});
  pictures.push_back(PackFileSpec{"MOONMASK.pxm", scenes::MakeMoonMask()});
  // The frame movie lies with the pictures.
  pictures.push_back(PackFileSpec{"OPENING.Rvm", MakeSampleMovie()});
  std::string assembly;
  std::vector<uint8_t> start = BuildQsx(scenarioSource, &assembly);
  if (start.empty()) return fail("START: " + assembly);

  std::vector<uint8_t> pack;
  std::string packError;
  if (!BuildZkPack(pictures, PackOrder::sorted, &pack, &packError)) return fail(packError);
  if (!WriteBytesToFile(base + "PXM", pack)) return fail("cannot write " + base + "PXM");
  if (!BuildZkPack({PackFileSpec{"START.qsx", start}}, PackOrder::sorted, &pack, &packError))
    return fail(packError);
  if (!WriteBytesToFile(base + "QSX", pack)) return fail("cannot write " + base + "QSX");
  // The sounds, each pack with its files.
  std::map<std::string, std::vector<PackFileSpec>> soundPacks;
  for (SampleSound& sound : MakeSampleSounds())
    soundPacks[sound.pack].push_back(PackFileSpec{sound.name, std::move(sound.bytes)});
  for (const auto& [name, files] : soundPacks) {
    if (!BuildZkPack(files, PackOrder::sorted, &pack, &packError)) return fail(packError);
    if (!WriteBytesToFile(base + name, pack)) return fail("cannot write " + base + name);
  }

  // Window mode, sound on at the default levels, text speed 3.
  const char* setup =
      "[StartUpInfo]\r\nKEY=\r\nICON=\r\nHELP=\r\nBGMTYPE=0\r\n"
      "[GameInfo]\r\nUserSetup=0,1,1,1,128,128,128,3,1\r\n";
  std::vector<uint8_t> setupBytes(setup, setup + std::strlen(setup));
  if (!WriteBytesToFile(base + "MOLDAN.SUF", setupBytes))
    return fail("cannot write " + base + "MOLDAN.SUF");
  return true;
}

std::vector<std::string> SampleCheckpoints() {
  std::vector<std::string> names;
  for (const Checkpoint& c : kCheckpoints) names.push_back(c.name);
  return names;
}

std::vector<uint8_t> ComputeSampleCheckpoint(const std::string& name) {
  for (const Checkpoint& c : kCheckpoints) {
    if (name != c.name) continue;
    std::vector<uint8_t> bgrx = OpaqueBgrx(scenes::DrawScenePicture(c.picture));
    if (c.line) ComposeWindow(bgrx, c.line);
    for (size_t i = 3; i < bgrx.size(); i += 4) bgrx[i] = 0;
    return bgrx;
  }
  return {};
}

void GetSampleAnswerPoint(int answer, int32_t& x, int32_t& y) {
  // The answers lie side by side at (40, 40) and (340, 40) of the text area, 260 x 34 each.
  x = scenes::kWindowPos.x + scenes::kTextArea.left + (answer == 0 ? 40 : 340) + 130;
  y = scenes::kWindowPos.y + scenes::kTextArea.top + 40 + 17;
}
