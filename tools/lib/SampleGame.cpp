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
#include "tools/lib/SampleMovie.h"
#include "tools/lib/SlotScreenPictures.h"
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

// A 16-bit PCM WAVE image of interleaved samples.
std::vector<uint8_t> PcmWave(const std::vector<int16_t>& samples, uint16_t channels, uint32_t rate) {
  uint32_t dataBytes = uint32_t(samples.size() * 2);
  std::vector<uint8_t> out(44 + dataBytes);
  auto le16 = [&](size_t at, uint32_t v) {
    out[at] = uint8_t(v);
    out[at + 1] = uint8_t(v >> 8);
  };
  auto le32 = [&](size_t at, uint32_t v) {
    le16(at, v & 0xFFFF);
    le16(at + 2, v >> 16);
  };
  std::memcpy(&out[0], "RIFF", 4);
  le32(4, 36 + dataBytes);
  std::memcpy(&out[8], "WAVEfmt ", 8);
  le32(16, 16);
  le16(20, 1);
  le16(22, channels);
  le32(24, rate);
  le32(28, rate * channels * 2);
  le16(32, channels * 2);
  le16(34, 16);
  std::memcpy(&out[36], "data", 4);
  le32(40, dataBytes);
  for (size_t i = 0; i < samples.size(); ++i) le16(44 + 2 * i, uint16_t(samples[i]));
  return out;
}

int16_t Clip(double v) { return int16_t(std::lrint(std::clamp(v, -32767.0, 32767.0))); }

// Music: a four-bar loop of a soft arpeggio over a bass note, whole periods of its beat so the
// loop joins without a click (22050 Hz stereo, 4 s).
std::vector<uint8_t> MakeSampleMusic() {
  const uint32_t rate = 22050, frames = rate * 4;
  const double notes[8] = {261.63, 329.63, 392.00, 523.25, 392.00, 329.63, 293.66, 349.23};
  std::vector<int16_t> s(frames * 2);
  for (uint32_t i = 0; i < frames; ++i) {
    double t = double(i) / rate;
    int step = int(i / (rate / 2));  // eight half-second steps
    double local = t - step * 0.5;
    double env = std::exp(-3.0 * local);
    double lead = std::sin(2 * M_PI * notes[step % 8] * t) * env;
    double bass = std::sin(2 * M_PI * (step < 4 ? 130.81 : 110.0) * t);
    double v = 6000 * lead + 3000 * bass;
    s[2 * i] = Clip(v * (0.8 + 0.2 * std::sin(2 * M_PI * t / 4)));
    s[2 * i + 1] = Clip(v * (0.8 - 0.2 * std::sin(2 * M_PI * t / 4)));
  }
  return PcmWave(s, 2, rate);
}

// An effect: a bell that dies away (22050 Hz mono, 0.8 s).
std::vector<uint8_t> MakeSampleBell() {
  const uint32_t rate = 22050, frames = rate * 8 / 10;
  std::vector<int16_t> s(frames);
  for (uint32_t i = 0; i < frames; ++i) {
    double t = double(i) / rate;
    double v = std::sin(2 * M_PI * 880 * t) + 0.5 * std::sin(2 * M_PI * 2211 * t) +
               0.25 * std::sin(2 * M_PI * 3300 * t);
    s[i] = Clip(9000 * v * std::exp(-5.0 * t));
  }
  return PcmWave(s, 1, rate);
}

// A voice line: five voiced syllables with a falling pitch, as a speaking voice has (22050 Hz
// mono, 1.5 s).
std::vector<uint8_t> MakeSampleVoice() {
  const uint32_t rate = 22050, frames = rate * 3 / 2;
  const double formants[5] = {700, 400, 1100, 500, 800};
  std::vector<int16_t> s(frames);
  double phase = 0;
  for (uint32_t i = 0; i < frames; ++i) {
    double t = double(i) / rate;
    int syllable = std::min(int(t / 0.3), 4);
    double local = t - syllable * 0.3;
    double env = std::sin(M_PI * std::min(local / 0.26, 1.0));
    double pitch = 220 - 40 * t;
    phase += 2 * M_PI * pitch / rate;
    double v = 0;
    for (int h = 1; h <= 12; ++h) {
      double f = pitch * h;
      double gain = std::exp(-std::pow((f - formants[syllable]) / 300, 2));
      v += gain * std::sin(h * phase);
    }
    s[i] = Clip(7000 * v * env);
  }
  return PcmWave(s, 1, rate);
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
  // The pictures and masks of the load, save, backlog and options screens.
  ScreenPictureFiles screenPictures;
  AddSlotScreenPictures(screenPictures);
  AddBacklogPictures(screenPictures);
  AddOptionsPictures(screenPictures);
  for (auto& [name, bytes] : screenPictures) pictures.push_back(PackFileSpec{name, std::move(bytes)});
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
  // The sounds: a music loop, an effect and a voice line, each in its pack.
  const struct {
    const char* pack;
    const char* name;
    std::vector<uint8_t> bytes;
  } sounds[] = {{"WMSC", "BGM01.wav", MakeSampleMusic()},
                {"SE", "BELL.wav", MakeSampleBell()},
                {"VOICE", "V0001.wav", MakeSampleVoice()}};
  for (const auto& sound : sounds) {
    if (!BuildZkPack({PackFileSpec{sound.name, sound.bytes}}, PackOrder::sorted, &pack, &packError))
      return fail(packError);
    if (!WriteBytesToFile(base + sound.pack, pack)) return fail("cannot write " + base + sound.pack);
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

void GetSampleAnswerPoint(int answer, int32_t& x, int32_t& y) {
  // The answers lie side by side at (40, 36) and (340, 36) of the text area, 260 x 30 each.
  x = kSampleFramePos.x + kSampleTextArea.left + (answer == 0 ? 40 : 340) + 130;
  y = kSampleFramePos.y + kSampleTextArea.top + 36 + 15;
}

std::vector<uint8_t> ComputeSampleAnswerPicture(int answer) {
  std::vector<SamplePicture> pictures = DrawSamplePictures();
  std::vector<uint8_t> bgra = pictures[answer == 0 ? 0 : 1].bgra;  // the sky or the town
  for (size_t i = 3; i < bgra.size(); i += 4) bgra[i] = 0;
  return bgra;
}
