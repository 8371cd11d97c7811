#include "platform/FontLookup.h"

#include <fontconfig/fontconfig.h>

#include <mutex>

#include "platform/ShiftJis.h"

namespace {

constexpr uint32_t kShiftJisCharset = 128;

// Faces tried, in order, when the named one is missing or cannot show Japanese.
const char* const kJapaneseFallbacks[] = {"IPAGothic", "IPAexGothic", "Noto Sans CJK JP",
                                          "sans-serif"};

bool CoversJapanese(FcPattern* font) {
  FcCharSet* chars = nullptr;
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch || !chars) return false;
  // Hiragana, katakana, a kanji and the ideographic full stop.
  for (FcChar32 c : {0x3042u, 0x30A2u, 0x6F22u, 0x3002u})
    if (!FcCharSetHasChar(chars, c)) return false;
  return true;
}

// Matches one family name; true with the match filled when the face is acceptable.
bool MatchFamily(const std::string& family, const FontRequest& req, FontFileMatch& match) {
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return false;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  int wantWeight = req.weight >= 850 ? FC_WEIGHT_BLACK
                   : req.weight >= 700 ? FC_WEIGHT_BOLD
                                        : FC_WEIGHT_REGULAR;
  FcPatternAddInteger(pattern, FC_WEIGHT, wantWeight);
  FcPatternAddInteger(pattern, FC_SLANT, req.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  if (req.charset == kShiftJisCharset)
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* font = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!font) return false;

  bool ok = false;
  FcChar8* file = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch && file &&
      (req.charset != kShiftJisCharset || CoversJapanese(font))) {
    ok = true;
    match.path = reinterpret_cast<const char*>(file);
    int index = 0;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    match.index = index;
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(font, FC_SLANT, 0, &slant);
    // fontconfig's own rules may already have asked for emboldening or a slanting matrix
    // because the face lacks the style; then the reported weight and slant are not the face's.
    FcBool embolden = FcFalse;
    FcPatternGetBool(font, FC_EMBOLDEN, 0, &embolden);
    FcMatrix* matrix = nullptr;
    bool slanted = FcPatternGetMatrix(font, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix &&
                   matrix->xy != 0;
    match.syntheticBold = req.weight >= 700 && (embolden || weight < FC_WEIGHT_DEMIBOLD);
    match.syntheticItalic = req.italic && (slanted || slant == FC_SLANT_ROMAN);
  }
  FcPatternDestroy(font);
  return ok;
}

}  // namespace

bool FindFontFile(const FontRequest& req, FontFileMatch& match) {
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  if (!FcInit()) return false;
  std::string family = SjisToUtf8(req.face);
  if (!family.empty() && MatchFamily(family, req, match)) return true;
  if (req.charset != kShiftJisCharset && MatchFamily("sans-serif", req, match)) return true;
  for (const char* fallback : kJapaneseFallbacks) {
    FontRequest japanese = req;
    japanese.charset = kShiftJisCharset;
    if (MatchFamily(fallback, japanese, match)) return true;
  }
  return false;
}
