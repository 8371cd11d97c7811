#include "tools/lib/SampleScreens.h"

#include <functional>
#include <string>

#include "graphics/ImageDecoder.h"
#include "tools/lib/SampleArt.h"

namespace {

const Rgb kLabel{240, 240, 250};

// A PXQ picture as a sample picture with its alpha and its parts table; empty when it does not
// decode.
SamplePicture Decode(const std::vector<uint8_t>& pxq) {
  SamplePicture p;
  std::unique_ptr<CDibSurface> s = CImageDecoder().DecodePxq(pxq.data(), pxq.size());
  if (!s || s->GetDepth() != 32) return p;
  p.width = s->GetWidth();
  p.height = s->GetHeight();
  p.withAlpha = true;
  p.withParts = s->m_partCount > 0;
  p.parts.assign(s->m_parts, s->m_parts + s->m_partCount);
  p.bgra.resize(size_t(p.width) * p.height * 4);
  for (int32_t y = 0; y < p.height; ++y)
    for (int32_t x = 0; x < p.width; ++x) {
      const uint8_t* src = s->GetRow(y) + x * 4;
      uint8_t* d = &p.bgra[(size_t(y) * p.width + x) * 4];
      d[0] = src[0];
      d[1] = src[1];
      d[2] = src[2];
      d[3] = s->HasAlpha() ? s->GetAlpha()[size_t(y) * p.width + x] : 255;
    }
  return p;
}

// Redraws one picture of the set: decoded, drawn on, encoded again with its parts table.
void Relabel(ScreenPictureFiles& files, const std::string& name,
             const std::function<void(SamplePicture&)>& draw) {
  auto it = files.find(name);
  if (it == files.end()) return;
  SamplePicture p = Decode(it->second);
  if (p.width == 0) return;
  draw(p);
  std::vector<uint8_t> bytes = EncodeSamplePicture(p);
  if (!bytes.empty()) it->second = std::move(bytes);
}

// The label centred on the source rectangle of each part in [first, last].
void LabelParts(SamplePicture& p, uint32_t first, uint32_t last, const std::string& label,
                int32_t height) {
  for (uint32_t k = first; k <= last && k < p.parts.size(); ++k) {
    const ImagePartEntry& e = p.parts[k];
    DrawLabelCentred(p, {e.srcX, e.srcY, e.srcX + e.width, e.srcY + e.height}, label, height, kLabel,
                     true);
  }
}

void LabelSlotScreens(ScreenPictureFiles& files) {
  Relabel(files, "sl_p.pxq", [](SamplePicture& p) {
    for (uint32_t tab = 0; tab < 5; ++tab)
      LabelParts(p, 1 + 3 * tab, 3 + 3 * tab, std::to_string(tab + 1), 20);
    LabelParts(p, 16, 18, "戻る", 18);
    LabelParts(p, 19, 21, "はい", 18);
    LabelParts(p, 22, 24, "いいえ", 18);
    LabelParts(p, 25, 25, "NEW", 14);
    LabelParts(p, 28, 30, "Q", 20);
  });
  auto page = [](const char* title) {
    return [title](SamplePicture& p) {
      DrawLabelCentred(p, {560, 16, 680, 56}, title, 24, kLabel, true);
    };
  };
  Relabel(files, "save_b.pxq", page("セーブ"));
  Relabel(files, "LOAD_b.pxq", page("ロード"));
  auto question = [](const char* text) {
    return [text](SamplePicture& p) {
      DrawLabelCentred(p, {180, 230, 620, 290}, text, 24, kLabel, true);
    };
  };
  Relabel(files, "save_k.pxq", question("ここにセーブしますか？"));
  Relabel(files, "uwa_k.pxq", question("上書きしますか？"));
  Relabel(files, "LOAD_k.pxq", question("このデータをロードしますか？"));
}

void LabelBacklog(ScreenPictureFiles& files) {
  Relabel(files, "blog_p.pxq", [](SamplePicture& p) {
    LabelParts(p, 4, 6, "▲", 16);
    LabelParts(p, 7, 9, "▼", 16);
  });
}

void LabelOptions(ScreenPictureFiles& files) {
  Relabel(files, "op_h.pxq", [](SamplePicture& p) {
    DrawLabelCentred(p, {560, 16, 780, 60}, "設定", 28, kLabel, true);
  });
}

}  // namespace

ScreenPictureFiles MakeSampleScreenPictures() {
  ScreenPictureFiles files;
  AddSlotScreenPictures(files);
  AddBacklogPictures(files);
  AddOptionsPictures(files);
  LabelSlotScreens(files);
  LabelBacklog(files);
  LabelOptions(files);
  return files;
}
