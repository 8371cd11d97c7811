/*
 * Builds the system screens' pictures and hit masks as encoded files in one map by file name. The
 * title, menu and confirm screens are drawn from nothing; the slot, backlog and options pictures
 * come from their own builders and are then decoded, labelled and encoded again. For the drawn
 * screens one rectangle per button feeds the picture, the parts table and the mask, so a button is
 * moved by changing that rectangle alone. Parts are found by number, which makes the order in
 * which they are pushed part of the contract.
 */
#include "tools/lib/SampleScreens.h"

#include <functional>
#include <string>

#include "graphics/ImageDecoder.h"
#include "tools/lib/SampleArt.h"
#include "tools/lib/SampleScenes.h"
#include "tools/lib/ScreenPictureBuilder.h"

namespace {

const Rgb kLabel{240, 240, 250};

// A PXQ picture as a sample picture with its alpha and its parts table; empty when it does not
// decode.
SamplePicture Decode(const std::vector<uint8_t>& pxq) {
  SamplePicture p;
  std::unique_ptr<CDibSurface> s = CImageDecoder().DecodePxq(pxq.data(), pxq.size());
  // A failed decode or another depth returns the picture with width 0, which is what Relabel tests
  // for.
  if (!s || s->GetDepth() != 32) return p;
  p.width = s->GetWidth();
  p.height = s->GetHeight();
  p.withAlpha = true;
  p.withParts = s->m_partCount > 0;
  // The table is copied because the surface is freed when this function returns.
  p.parts.assign(s->m_parts, s->m_parts + s->m_partCount);
  p.bgra.resize(size_t(p.width) * p.height * 4);
  for (int32_t y = 0; y < p.height; ++y)
    for (int32_t x = 0; x < p.width; ++x) {
      const uint8_t* src = s->GetRow(y) + x * 4;
      uint8_t* d = &p.bgra[(size_t(y) * p.width + x) * 4];
      d[0] = src[0];
      d[1] = src[1];
      d[2] = src[2];
      // The alpha plane is indexed by width alone, with no row padding, unlike the colour rows,
      // which are reached through GetRow. A surface without alpha becomes opaque.
      d[3] = s->HasAlpha() ? s->GetAlpha()[size_t(y) * p.width + x] : 255;
    }
  return p;
}

// Redraws one picture of the set: decoded, drawn on, encoded again with its parts table.
void Relabel(ScreenPictureFiles& files, const std::string& name,
             const std::function<void(SamplePicture&)>& draw) {
  auto it = files.find(name);
  // A name that is not in the set is passed over without an error, as is a picture that does not
  // decode.
  if (it == files.end()) return;
  SamplePicture p = Decode(it->second);
  if (p.width == 0) return;
  draw(p);
  std::vector<uint8_t> bytes = EncodeSamplePicture(p);
  // When encoding yields nothing, the unlabelled picture stays in the set instead of an empty
  // file.
  if (!bytes.empty()) it->second = std::move(bytes);
}

// The label centred on the source rectangle of each part in [first, last].
void LabelParts(SamplePicture& p, uint32_t first, uint32_t last, const std::string& label,
                int32_t height) {
  // The range is cut at the end of the table, so a picture with fewer parts is labelled as far as
  // it goes.
  for (uint32_t k = first; k <= last && k < p.parts.size(); ++k) {
    const ImagePartEntry& e = p.parts[k];
    // The source rectangle is the part's place in this sheet, not on the screen, so each state's
    // picture gets its own copy of the label.
    DrawLabelCentred(p, {e.srcX, e.srcY, e.srcX + e.width, e.srcY + e.height}, label, height, kLabel,
                     true);
  }
}

// Button looks by state: 0 normal, 1 hover, 2 pressed, 3 disabled.
struct ButtonLook {
  Rgb fill;
  int alpha;  // of the fill over what lies behind
  Rgb edge;
  Rgb text;
};
// Indexed by the state number. The title and confirm buttons use the first three rows; only the
// menu uses the disabled one.
const ButtonLook kLooks[4] = {{{30, 40, 90}, 170, {200, 210, 240}, {240, 240, 250}},
                              {{70, 100, 180}, 210, {255, 255, 255}, {255, 255, 255}},
                              {{230, 180, 70}, 230, {255, 230, 160}, {40, 30, 10}},
                              {{40, 40, 50}, 200, {90, 90, 100}, {110, 110, 120}}};

// A button picture at (x, y) of dst: the part of `behind` at the button's place on the screen,
// the state's fill blended over it, a border and the label.
void DrawScreenButton(SamplePicture& dst, int32_t x, int32_t y, const SurfaceRect& place,
                      const SamplePicture* behind, const char* label, int32_t state) {
  const ButtonLook& look = kLooks[state];
  // The fill is translucent, so the button needs its background in the sheet: the piece of the
  // screen it will cover, or black when none is given.
  if (behind) CopyRect(dst, x, y, *behind, place);
  else FillRect(dst, x, y, place.Width(), place.Height(), Rgb{0, 0, 0}, 255);
  for (int32_t yy = 0; yy < place.Height(); ++yy)
    for (int32_t xx = 0; xx < place.Width(); ++xx) {
      bool edge = xx < 2 || yy < 2 || xx >= place.Width() - 2 || yy >= place.Height() - 2;
      Blend(dst, x + xx, y + yy, edge ? look.edge : look.fill, edge ? 255 : look.alpha);
      // The sheets from Blank start with alpha 0; this makes the whole button opaque whatever the
      // copy and the blend left there.
      dst.bgra[(size_t(y + yy) * dst.width + x + xx) * 4 + 3] = 255;
    }
  // The buttons made here are all 40 high, so their labels are 20 high and start 10 below the top
  // edge.
  int32_t h = place.Height() >= 40 ? 20 : 16;
  int32_t w = LabelWidth(label, h, true);
  DrawLabel(dst, x + (place.Width() - w) / 2, y + (place.Height() - h) / 2, label, h, look.text,
            true, state < 2);
}

ImagePartEntry PartAt(const SurfaceRect& place, int32_t srcX, int32_t srcY) {
  // The screen place comes first, then the place in the sheet. The fields are 16 bits wide, which
  // the 800x600 coordinates fit.
  return ImagePartEntry{int16_t(place.left), int16_t(place.top), int16_t(srcX), int16_t(srcY),
                        int16_t(place.Width()), int16_t(place.Height())};
}

SamplePicture Blank(const char* name, int32_t w, int32_t h) {
  SamplePicture p = MakePicture(name, w, h);
  p.withAlpha = true;
  p.withParts = true;
  // Starts fully transparent, so whatever is not drawn later lets the screen below show through.
  FillRect(p, 0, 0, w, h, Rgb{0, 0, 0}, 0);
  p.parts.push_back(ImagePartEntry{});  // parts are numbered from 1
  return p;
}

const char* const kTitleLabels[5] = {"はじめから", "つづきから", "", "設定", "終了"};

// Parts 1 + i normal, 6 + i hover, 11 + i pressed, each drawn over the title at its place.
SamplePicture DrawTitleButtons(const SamplePicture& title) {
  using sample_screens::TitleButton;
  // Three columns of 160, one per state, and five rows of 40, one per button.
  SamplePicture parts = Blank("tit_p.pxq", 480, 200);
  // The state is the outer loop, which gives part 1 + 5s + b: the hover picture of button 3 is
  // part 9. Swapping the loops would renumber the parts.
  for (int32_t s = 0; s < 3; ++s)
    for (int32_t b = 0; b < 5; ++b) {
      if (b == 2) {  // the extra button: a dot of the title's own corner
        // The unused button still gets a part, or the numbers after it would shift. Its one pixel
        // is the title's own, drawn back at its own place, so nothing is seen.
        CopyRect(parts, s * 160, b * 40, title, {0, 0, 1, 1});
        parts.parts.push_back(PartAt({0, 0, 1, 1}, s * 160, b * 40));
        continue;
      }
      DrawScreenButton(parts, s * 160, b * 40, TitleButton(b), &title, kTitleLabels[b], s);
      parts.parts.push_back(PartAt(TitleButton(b), s * 160, b * 40));
    }
  return parts;
}

// The title shows its buttons in their normal state.
SamplePicture WithNormalButtons(SamplePicture title, const SamplePicture& parts) {
  using sample_screens::TitleButton;
  title.name = "tit_h.pxq";
  // Takes the first column of the sheet, the normal state. The title was passed by value, so the
  // caller's picture stays without buttons.
  for (int32_t b = 0; b < 5; ++b)
    if (b != 2)
      CopyRect(title, TitleButton(b).left, TitleButton(b).top, parts,
               {0, b * 40, TitleButton(b).Width(), b * 40 + TitleButton(b).Height()});
  return title;
}

// The title's picture without its buttons: the river at night, darker, with the game's name.
SamplePicture DrawTitleBackground() {
  // The veil goes on before the lettering, so the name keeps its full brightness. The result still
  // has the night picture's name until a caller renames it.
  SamplePicture title = sample_scenes::DrawScenePicture("NIGHT0");
  for (int32_t y = 0; y < 600; ++y)
    for (int32_t x = 0; x < 800; ++x) Blend(title, x, y, Rgb{0, 0, 20}, 70);
  DrawLabel(title, 60, 110, "灯籠の夜", 64, Rgb{250, 236, 200}, true);
  DrawLabel(title, 66, 190, "Quorvane sample game", 20, Rgb{200, 210, 240});
  return title;
}

void AddTitle(ScreenPictureFiles& files) {
  using sample_screens::TitleButton;
  // The two pictures the first opening fades through, then the title itself.
  SamplePicture logo = MakePicture("tit_0.pxq", 800, 600);
  FillRect(logo, 0, 0, 800, 600, Rgb{8, 8, 16});
  DrawLabelCentred(logo, {0, 250, 800, 310}, "QUORVANE", 48, Rgb{235, 235, 245}, true);
  FillRect(logo, 300, 320, 200, 2, Rgb{200, 160, 80});
  DrawLabelCentred(logo, {0, 330, 800, 360}, "visual novel engine", 18, Rgb{160, 160, 180});
  files["tit_0.pxq"] = EncodeSamplePicture(logo);

  SamplePicture title = DrawTitleBackground();
  // A darkened copy; the title itself must stay as it is for the buttons drawn from it below.
  SamplePicture glow = title;
  glow.name = "tit_1.pxq";
  for (int32_t y = 0; y < 600; ++y)
    for (int32_t x = 0; x < 800; ++x) Blend(glow, x, y, Rgb{0, 0, 0}, 150);
  files["tit_1.pxq"] = EncodeSamplePicture(glow);

  // The buttons are drawn over the bare title. Over one that already showed its buttons, the
  // normal look would shine through the hover and pressed fills.
  SamplePicture parts = DrawTitleButtons(title);
  files["tit_p.pxq"] = EncodeSamplePicture(parts);
  files["tit_h.pxq"] = EncodeSamplePicture(WithNormalButtons(title, parts));
  CHitMaskBuilder mask;
  // The mask's values are the button numbers 0, 1, 3 and 4, not the rows they stand in.
  for (int32_t b = 0; b < 5; ++b)
    if (b != 2) mask.AddButton(TitleButton(b), uint8_t(b));
  files["tit_s.PXM"] = mask.BuildPxm();
}

void AddMenu(ScreenPictureFiles& files) {
  using sample_screens::MenuButton;
  // Parts 1 + 4b + s for the states normal, hover, pressed and disabled.
  const char* const labels[5] = {"セーブ", "ロード", "設定", "履歴", "閉じる"};
  SamplePicture parts = Blank("MENU.pxq", 400, 200);
  // Here the button is the outer loop, unlike in the title's sheet: button 2 pressed is part 1 + 8
  // + 2 = 11.
  for (int32_t b = 0; b < 5; ++b)
    for (int32_t s = 0; s < 4; ++s) {
      DrawScreenButton(parts, s * 100, b * 40, MenuButton(b), nullptr, labels[b], s);
      parts.parts.push_back(PartAt(MenuButton(b), s * 100, b * 40));
    }
  files["MENU.pxq"] = EncodeSamplePicture(parts);
  CHitMaskBuilder mask;
  for (int32_t b = 0; b < 5; ++b) mask.AddButton(MenuButton(b), uint8_t(b));
  files["menu_s.PXM"] = mask.BuildPxm();
}

void AddConfirm(ScreenPictureFiles& files) {
  using namespace sample_screens;
  // Each question: the panel with its text, part 1, on a clear screen.
  const struct {
    const char* file;
    const char* text;
  } questions[] = {{"end_k.pxq", "ゲームを終了しますか？"},
                   {"tit_k.pxq", "タイトルに戻りますか？"},
                   {"q_save.pxq", "クイックセーブしました。"},
                   {"q_load.pxq", "クイックロードしますか？"}};
  for (const auto& q : questions) {
    // The picture is as large as the screen, so the panel's source and screen positions are equal.
    // The text lies at y 240 to 290, clear of the buttons, which begin at 330.
    SamplePicture p = Blank(q.file, 800, 600);
    FrameRect(p, kConfirmPanel, Rgb{24, 30, 70}, Rgb{200, 210, 240}, 3, 255);
    DrawLabelCentred(p, {kConfirmPanel.left, kConfirmPanel.top + 40, kConfirmPanel.right,
                         kConfirmPanel.top + 90},
                     q.text, 24, Rgb{245, 245, 255}, true);
    p.parts.push_back(PartAt(kConfirmPanel, kConfirmPanel.left, kConfirmPanel.top));
    files[q.file] = EncodeSamplePicture(p);
  }
  // Parts 1-3 yes and 4-6 no in the states normal, hover and pressed.
  SamplePicture buttons = Blank("kakunin.pxq", 300, 80);
  const SurfaceRect places[2] = {kConfirmYes, kConfirmNo};
  const char* const labels[2] = {"はい", "いいえ"};
  // Part 1 + 3b + s, so "no" pressed is part 6.
  for (int32_t b = 0; b < 2; ++b)
    for (int32_t s = 0; s < 3; ++s) {
      DrawScreenButton(buttons, s * 100, b * 40, places[b], nullptr, labels[b], s);
      buttons.parts.push_back(PartAt(places[b], s * 100, b * 40));
    }
  files["kakunin.pxq"] = EncodeSamplePicture(buttons);
  CHitMaskBuilder mask;
  // The mask tells the buttons apart by value, 0 for yes and 1 for no, in the order of the places
  // above.
  mask.AddButton(kConfirmYes, 0);
  mask.AddButton(kConfirmNo, 1);
  files["kak_mask.PXM"] = mask.BuildPxm();
}

void LabelSlotScreens(ScreenPictureFiles& files) {
  Relabel(files, "sl_p.pxq", [](SamplePicture& p) {
    // Three parts a tab: tab 0 has parts 1 to 3, tab 4 has 13 to 15, and the digit shown is one
    // higher than the index.
    for (uint32_t tab = 0; tab < 5; ++tab)
      LabelParts(p, 1 + 3 * tab, 3 + 3 * tab, std::to_string(tab + 1), 20);
    LabelParts(p, 16, 18, "戻る", 18);
    LabelParts(p, 19, 21, "はい", 18);
    LabelParts(p, 22, 24, "いいえ", 18);
    LabelParts(p, 25, 25, "NEW", 14);
    LabelParts(p, 28, 30, "Q", 20);
  });
  auto page = [](const char* title) {
    // The pointer is captured by value and points to a string literal, so it outlives the call to
    // page.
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
    // The part numbers are those of the backlog builder's table; parts 1 to 3 keep the look they
    // were built with.
    LabelParts(p, 4, 6, "▲", 16);
    LabelParts(p, 7, 9, "▼", 16);
  });
}

void LabelOptions(ScreenPictureFiles& files) {
  Relabel(files, "op_h.pxq", [](SamplePicture& p) {
    DrawLabelCentred(p, {560, 16, 780, 60}, "設定", 28, kLabel, true);
  });
  // The buttons' pictures by the parts the options screen draws for them.
  Relabel(files, "op_p.pxq", [](SamplePicture& p) {
    // The ranges must follow the order in which the options builder makes its parts: a wrong
    // number puts the label on another button without any error. Ranges hold two or three parts,
    // and numbers between them, such as 82 to 85, stay unlabelled.
    const struct {
      uint32_t first, last;
      const char* label;
    } buttons[] = {{61, 63, "フル画面"},   {64, 66, "ウィンドウ"}, {67, 69, "効果なし"},
                   {70, 72, "効果速い"},   {73, 75, "効果普通"},   {76, 78, "全部スキップ"},
                   {79, 81, "既読スキップ"}, {86, 87, "確認なし"},   {88, 89, "確認あり"},
                   {90, 91, "音楽OFF"},    {92, 93, "音楽ON"},     {94, 95, "効果音OFF"},
                   {96, 97, "効果音ON"},   {98, 99, "音声OFF"},    {100, 101, "音声ON"},
                   {102, 104, "決定"},     {105, 107, "取消"},     {128, 130, "設定"},
                   {131, 133, "ボイステスト"}};
    for (const auto& b : buttons) LabelParts(p, b.first, b.last, b.label, 12);
  });
}

}  // namespace

namespace sample_screens {

SurfaceRect TitleButton(int32_t button) {
  // The row of each button, with -1 for the one that is not shown, so the column has no gap:
  // button 3 is in row 2, at y = 330 + 108 = 438.
  static const int32_t rows[5] = {0, 1, -1, 2, 3};
  if (button < 0 || button >= 5 || rows[button] < 0) return {0, 0, 0, 0};
  const int32_t y = 330 + 54 * rows[button];
  return {560, y, 720, y + 40};
}

SamplePicture DrawTitlePicture() {
  // Goes the same way as AddTitle does for "tit_h.pxq", without the encoding, so a check can
  // compare the screen with it.
  SamplePicture title = DrawTitleBackground();
  return WithNormalButtons(title, DrawTitleButtons(title));
}

SurfaceRect MenuButton(int32_t button) {
  // The buttons stand 56 apart, and the last is set off by 16 more: button 3 is at y = 318, button
  // 4 at 390.
  const int32_t y = 150 + 56 * button + (button == 4 ? 16 : 0);
  return {520, y, 620, y + 40};
}

}  // namespace sample_screens

ScreenPictureFiles MakeSampleScreenPictures() {
  ScreenPictureFiles files;
  AddTitle(files);
  AddMenu(files);
  AddConfirm(files);
  AddSlotScreenPictures(files);
  AddBacklogPictures(files);
  AddOptionsPictures(files);
  // The labelling comes after the three builders, because it changes files already in the set; run
  // earlier it would find none and leave the screens without text.
  LabelSlotScreens(files);
  LabelBacklog(files);
  LabelOptions(files);
  return files;
}
