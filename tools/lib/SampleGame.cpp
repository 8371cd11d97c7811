/*
 * Writes a small sample game to a folder and computes the screens expected at its waiting points.
 * WriteSampleGame encodes pictures, scenarios and sounds, packs them into archives and adds a
 * setup file, stopping with a message at the first failure. The checkpoint functions do not read
 * those files back: they compose each screen from the same drawing code, and the names
 * SampleCheckpoints returns are the ones ComputeSampleCheckpoint accepts.
 */
#include "tools/lib/SampleGame.h"

#include <sys/stat.h>

#include <cstring>
#include <map>

#include "tools/lib/PackWriter.h"
#include "tools/lib/QsxAssembler.h"
#include "tools/lib/SampleMovie.h"
#include "tools/lib/SampleScenes.h"
#include "tools/lib/SampleScreens.h"
#include "tools/lib/SampleSounds.h"
#include "tools/lib/SampleWindow.h"

namespace {

namespace scenes = sample_scenes;

// An existing path passes only if it is a folder. Just the last level is created, so the parent
// must already exist.
bool MakeFolder(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  return mkdir(path.c_str(), 0755) == 0;
}

// The waits: the background picture and the line shown (none for the end). The lines are
// story.qss's messages as they stand there.
struct Checkpoint {
  const char* name;
  const char* picture;
  const char* line;
  sample_window::BarState bar;  // the backlog and quick load buttons enabled or not
};
// "dialogue" and "loaded" show the same scene and line and differ only in the button states. Names
// must be unique, because the lookup stops at the first match.
const Checkpoint kCheckpoints[] = {
    {"dialogue", "TOWN", "{page}{speaker 3}夏の終わりの夕暮れ。町に灯りがともりはじめた。", {false, false}},
    {"loaded", "TOWN", "{page}{speaker 3}夏の終わりの夕暮れ。町に灯りがともりはじめた。", {true, true}},
    {"answer0", "SKY", "{page}{speaker 3}丘の上から見る空は、茜色に染まっていた。", {true, false}},
    {"answer1", "STALLS", "{page}{speaker 3}通りには屋台が並び、ちょうちんが揺れていた。", {true, false}},
    {"river", "NIGHT0", "{page}{speaker 1}「ハルは、どれを流す？」{lf}（灯籠か、月をクリック）", {true, false}},
    {"area1", "NIGHT1", "{page}{speaker 1}「赤い灯籠。元気が出る色だね。」", {true, false}},
    {"area2", "NIGHT2", "{page}{speaker 1}「青い灯籠。静かな願いの色。」", {true, false}},
    {"area3", "NIGHT3", "{page}{speaker 1}「金色の灯籠。幸せを呼ぶんだって。」", {true, false}},
    {"area4", "NIGHT4", "{page}{speaker 1}「灯籠より、月？　ハルらしいね。」", {true, false}},
    {"end", "END", nullptr, {}},
};

}  // namespace

std::vector<SamplePicture> DrawSamplePictures() {
  std::vector<SamplePicture> all = scenes::DrawScenePictures();
  for (SamplePicture& p : sample_window::DrawWindowPictures()) all.push_back(std::move(p));
  return all;
}

bool WriteSampleGame(const std::string& folder, const std::vector<SampleScenario>& scenarios,
                     std::string* error) {
  // Returns false so that a caller can report and leave in one statement; a null `error` just
  // drops the message.
  auto fail = [&](const std::string& what) {
    if (error) *error = what;
    return false;
  };
  if (!MakeFolder(folder)) return fail("cannot make the folder " + folder);
  // Paths are built by plain joining, so the base must end in a slash. An empty folder name has
  // already failed in MakeFolder, so back() has a character to read.
  const std::string base = folder.back() == '/' ? folder : folder + "/";

  std::vector<PackFileSpec> pictures;
  for (const SamplePicture& p : DrawSamplePictures()) {
    std::vector<uint8_t> pxq = EncodeSamplePicture(p);
    if (pxq.empty()) return fail("cannot encode " + p.name);
    pictures.push_back(PackFileSpec{p.name, std::move(pxq)});
  }
  // The pictures and masks of the system screens.
  ScreenPictureFiles screenPictures = MakeSampleScreenPictures();
  for (auto& [name, bytes] : screenPictures) pictures.push_back(PackFileSpec{name, std::move(bytes)});
  pictures.push_back(PackFileSpec{"MOONMASK.pxm", scenes::MakeMoonMask()});
  pictures.push_back(PackFileSpec{"MSGMASK.pxm", sample_window::MakeButtonMask()});
  // The frame movie lies with the pictures.
  pictures.push_back(PackFileSpec{"OPENING.Rvm", MakeSampleMovie()});
  std::vector<PackFileSpec> scenarioFiles;
  for (const SampleScenario& scenario : scenarios) {
    std::string assembly;
    std::vector<uint8_t> qsx = BuildQsx(scenario.source, &assembly);
    // An empty result is the sign of an assembly error; the scenario's name goes in front because
    // the message itself only names the line.
    if (qsx.empty()) return fail(scenario.name + ": " + assembly);
    scenarioFiles.push_back(PackFileSpec{scenario.name + ".qsx", std::move(qsx)});
  }

  std::vector<uint8_t> pack;
  std::string packError;
  // Pictures and scenarios are all encoded before the first write, so an error in them leaves no
  // new files behind. A failure from here on can leave the files written earlier in the folder.
  if (!BuildZkPack(pictures, PackOrder::sorted, &pack, &packError)) return fail(packError);
  if (!WriteBytesToFile(base + "PXM", pack)) return fail("cannot write " + base + "PXM");
  if (!BuildZkPack(scenarioFiles, PackOrder::sorted, &pack, &packError)) return fail(packError);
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
  // The length comes from strlen, so the string's closing zero does not get into the file.
  std::vector<uint8_t> setupBytes(setup, setup + std::strlen(setup));
  if (!WriteBytesToFile(base + "MOLDAN.SUF", setupBytes))
    return fail("cannot write " + base + "MOLDAN.SUF");
  return true;
}

std::vector<std::string> SampleCheckpoints() {
  // The title is not in the table because it has its own drawing function and no message window;
  // ComputeSampleCheckpoint handles the name separately, so the two must stay in step.
  std::vector<std::string> names = {"title"};
  for (const Checkpoint& c : kCheckpoints) names.push_back(c.name);
  return names;
}

std::vector<uint8_t> ComputeSampleCheckpoint(const std::string& name) {
  if (name == "title") return OpaqueBgrx(sample_screens::DrawTitlePicture());
  for (const Checkpoint& c : kCheckpoints) {
    if (name != c.name) continue;
    std::vector<uint8_t> bgrx = OpaqueBgrx(scenes::DrawScenePicture(c.picture));
    // A null line, as for "end", leaves the picture without a message window.
    if (c.line) sample_window::ComposeWindow(bgrx, c.line, c.bar);
    // Clears the fourth byte again after the window is drawn, so the result keeps to the form
    // OpaqueBgrx gives, whatever the window drawing put there.
    for (size_t i = 3; i < bgrx.size(); i += 4) bgrx[i] = 0;
    return bgrx;
  }
  // An unknown name gives an empty vector, not a blank picture.
  return {};
}

void GetSampleAnswerPoint(int answer, int32_t& x, int32_t& y) {
  // The answers lie side by side at (40, 40) and (340, 40) of the text area, 260 x 34 each.
  using namespace sample_window;
  // Adds half the answer's size to reach its centre: inside the text area, answer 0 gives (170,
  // 57) and every other value gives (470, 57).
  x = kWindowPos.x + kTextArea.left + (answer == 0 ? 40 : 340) + 130;
  y = kWindowPos.y + kTextArea.top + 40 + 17;
}
