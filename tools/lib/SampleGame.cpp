#include "tools/lib/SampleGame.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/ShiftJis.h"
#include "text/MessageWindow.h"
#include "text/MessageWindowHost.h"
#include "tools/lib/PackWriter.h"
#include "tools/lib/PngWriter.h"
#include "tools/lib/PxqWriter.h"
#include "tools/lib/QsxAssembler.h"
#include "tools/lib/TextStreamWriter.h"

namespace {

struct Rgb {
  int r, g, b;
};

Rgb Mix(Rgb a, Rgb b, int num, int den) {
  return Rgb{a.r + (b.r - a.r) * num / den, a.g + (b.g - a.g) * num / den,
             a.b + (b.b - a.b) * num / den};
}

SamplePicture MakePicture(const char* name, int32_t w, int32_t h) {
  SamplePicture p;
  p.name = name;
  p.width = w;
  p.height = h;
  p.bgra.assign(size_t(w) * h * 4, 255);
  return p;
}

void Put(SamplePicture& p, int32_t x, int32_t y, Rgb c) {
  uint8_t* px = &p.bgra[(size_t(y) * p.width + x) * 4];
  px[0] = uint8_t(c.b);
  px[1] = uint8_t(c.g);
  px[2] = uint8_t(c.r);
  px[3] = 255;
}

void FillRect(SamplePicture& p, int32_t x0, int32_t y0, int32_t w, int32_t h, Rgb c) {
  for (int32_t y = std::max(0, y0); y < std::min(p.height, y0 + h); ++y)
    for (int32_t x = std::max(0, x0); x < std::min(p.width, x0 + w); ++x) Put(p, x, y, c);
}

// Evening sky over a meadow, with the sun.
SamplePicture DrawSky() {
  SamplePicture p = MakePicture("SKY.pxq", 800, 600);
  for (int32_t y = 0; y < 600; ++y) {
    for (int32_t x = 0; x < 800; ++x) {
      Rgb c = y < 460 ? Mix(Rgb{20, 30, 90}, Rgb{250, 150, 80}, y, 460)
                      : Mix(Rgb{60, 140, 50}, Rgb{20, 70, 30}, y - 460, 140);
      int32_t dx = x - 600, dy = y - 200;
      int32_t d2 = dx * dx + dy * dy;
      if (y < 460 && d2 < 70 * 70) c = Rgb{255, 230, 120};
      else if (y < 460 && d2 < 90 * 90) c = Mix(c, Rgb{255, 230, 120}, 1, 3);
      Put(p, x, y, c);
    }
  }
  return p;
}

// A town at night: houses of different heights with lit windows.
SamplePicture DrawTown() {
  SamplePicture p = MakePicture("TOWN.pxq", 800, 600);
  for (int32_t y = 0; y < 600; ++y)
    for (int32_t x = 0; x < 800; ++x) Put(p, x, y, Mix(Rgb{30, 20, 60}, Rgb{90, 40, 100}, y, 600));
  for (int32_t i = 0; i < 10; ++i) {
    int32_t height = 150 + (i * 53) % 200;
    int32_t x0 = i * 80 + 5, y0 = 600 - height;
    FillRect(p, x0, y0, 70, height, Rgb{50 + i * 8, 50, 70});
    for (int32_t row = 0; y0 + 10 + row * 22 + 12 < 600; ++row)
      for (int32_t col = 0; col < 3; ++col)
        if ((row * 7 + col * 3 + i) % 5 != 0)
          FillRect(p, x0 + 8 + col * 20, y0 + 10 + row * 22, 12, 12, Rgb{250, 220, 120});
  }
  return p;
}

// Concentric rings on the colour the scenario fills behind it.
SamplePicture DrawEmblem() {
  SamplePicture p = MakePicture("EMBLEM.pxq", 240, 240);
  const Rgb rings[] = {{240, 240, 250}, {220, 60, 80}, {250, 200, 60}, {60, 160, 220},
                       {120, 200, 90}, {200, 120, 220}};
  for (int32_t y = 0; y < 240; ++y) {
    for (int32_t x = 0; x < 240; ++x) {
      int32_t dx = x - 120, dy = y - 120;
      int32_t d = int32_t(std::sqrt(double(dx * dx + dy * dy)));
      Put(p, x, y, d >= 118 ? Rgb{40, 60, 110} : rings[(d / 20) % 6]);
    }
  }
  return p;
}

bool MakeFolder(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  return mkdir(path.c_str(), 0755) == 0;
}

// The message window's frame: a dark blue pane, three quarters opaque, with a light border.
SamplePicture DrawFrame(const char* name, bool nameTab) {
  SamplePicture p = MakePicture(name, 720, 140);
  p.withAlpha = true;
  for (int32_t y = 0; y < p.height; ++y)
    for (int32_t x = 0; x < p.width; ++x) {
      bool border = x < 3 || y < 3 || x >= p.width - 3 || y >= p.height - 3;
      Put(p, x, y, border ? Rgb{200, 210, 240} : Mix(Rgb{20, 30, 70}, Rgb{40, 50, 110}, y, p.height));
      p.bgra[(size_t(y) * p.width + x) * 4 + 3] = border ? 255 : 190;
    }
  if (nameTab) FillRect(p, 20, 10, 44, 24, Rgb{170, 60, 110});
  return p;
}

// The message window as start.qss sets it up.
const char* const kSampleFrame = "MSGFRAME";
const SurfacePoint kSampleFramePos{40, 448};
const SurfaceRect kSampleTextArea{26, 12, 26 + 668, 12 + 120};
const char* const kSampleSpeaker = "ミナ";
const char* const kSampleDialogue =
    "{speaker 1}{print 1}「ねえ、見て。夕焼けがあんなにきれい。」{lf}"
    "「この町に来てから、もう一年になるんだね。」{lf}"
    "「毎日が早くて、気がついたら季節がひとまわりしていた。」{lf}"
    "「明日もまた、ここで会えるかな。」{lf}"
    "「……うん、きっと。約束だよ。」{lf}"
    "「じゃあ、また明日。」";

// The sample's pictures by name, for the message window drawn here as the engine draws it.
class SamplePictureHost : public CMessageWindowHost {
 public:
  std::unique_ptr<CDibSurface> LoadSurface(const char* name, bool) override {
    for (const SamplePicture& p : m_pictures) {
      if (p.name != std::string(name) + ".pxq") continue;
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
    return nullptr;
  }
  std::vector<SamplePicture> m_pictures = DrawSamplePictures();
};

// The message window over the picture as the scenario leaves it: first page typed, waiting.
void ComposeSampleWindow(SamplePicture& picture) {
  SamplePictureHost host;
  CMessageWindow window(&host);
  if (!window.CreateFrame(kSampleFrame, nullptr, nullptr, nullptr, nullptr, nullptr)) return;
  window.GetFrame().MoveTo(kSampleFramePos.x, kSampleFramePos.y);
  window.SetTextArea(kSampleTextArea.left, kSampleTextArea.top, kSampleTextArea.right,
                     kSampleTextArea.bottom);
  window.GetFrame().SetStringRegister(1, SjisText(kSampleSpeaker));
  window.OpenText();
  CompiledText text = CompileTextUtf8(kSampleDialogue);
  window.StartText(text.stream.data(), static_cast<int32_t>(text.stream.size()));
  for (int i = 0; i < 100000 && window.m_textState == CMessageWindow::kTyping; ++i) window.Update();
  CDibSurface screen;
  if (!screen.Create32Bit(800, 600)) return;
  for (int32_t y = 0; y < 600; ++y)
    std::memcpy(screen.GetRow(y), &picture.bgra[size_t(y) * 800 * 4], 800 * 4);
  window.Compose(screen, {0, 0}, {0, 0, 800, 600});
  for (int32_t y = 0; y < 600; ++y)
    std::memcpy(&picture.bgra[size_t(y) * 800 * 4], screen.GetRow(y), 800 * 4);
}

}  // namespace

std::vector<SamplePicture> DrawSamplePictures() {
  return {DrawSky(),
          DrawTown(),
          DrawEmblem(),
          DrawFrame("MSGFRAME.pxq", false),
          DrawFrame("FW000.pxq", false),
          DrawFrame("FW001.pxq", true)};
}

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
    std::vector<uint8_t> png;
    if (!WritePng(p.width, p.height, p.bgra.data(), p.withAlpha ? PngKind::kRgba : PngKind::kRgb,
                  false, png))
      return fail("cannot encode " + p.name);
    pictures.push_back(PackFileSpec{p.name, WritePxq(png, PxqWriteOptions{})});
  }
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

  // Window mode, sound on at the default levels, text speed 3.
  const char* setup =
      "[StartUpInfo]\r\nKEY=\r\nICON=\r\nHELP=\r\nBGMTYPE=0\r\n"
      "[GameInfo]\r\nUserSetup=0,1,1,1,128,128,128,3,1\r\n";
  std::vector<uint8_t> setupBytes(setup, setup + std::strlen(setup));
  if (!WriteBytesToFile(base + "MOLDAN.SUF", setupBytes))
    return fail("cannot write " + base + "MOLDAN.SUF");
  return true;
}

std::vector<uint8_t> ComputeSampleFinalPicture() {
  // Slot 3 as the last part of start.qss draws it, then brought whole onto the screen.
  SamplePicture slot = MakePicture("", 800, 600);
  FillRect(slot, 0, 0, 800, 600, Rgb{40, 60, 110});
  FillRect(slot, 0, 0, 800, 40, Rgb{200, 80, 120});
  FillRect(slot, 0, 520, 800, 80, Rgb{230, 190, 90});
  std::vector<SamplePicture> pictures = DrawSamplePictures();
  const SamplePicture& town = pictures[1];
  const SamplePicture& emblem = pictures[2];
  // Town rows 300-519 blended in at alpha 96, each product shifted on its own.
  const int a = 96;
  for (int32_t y = 300; y < 520; ++y) {
    for (int32_t x = 0; x < 800; ++x) {
      uint8_t* d = &slot.bgra[(size_t(y) * 800 + x) * 4];
      const uint8_t* s = &town.bgra[(size_t(y) * 800 + x) * 4];
      for (int i = 0; i < 3; ++i) d[i] = uint8_t((s[i] * a >> 8) + (d[i] * (255 - a) >> 8));
    }
  }
  // The emblem copied opaque at (280, 50).
  for (int32_t y = 0; y < 240; ++y)
    std::memcpy(&slot.bgra[(size_t(y + 50) * 800 + 280) * 4], &emblem.bgra[size_t(y) * 240 * 4],
                240 * 4);
  ComposeSampleWindow(slot);
  for (size_t i = 3; i < slot.bgra.size(); i += 4) slot.bgra[i] = 0;
  return slot.bgra;
}
