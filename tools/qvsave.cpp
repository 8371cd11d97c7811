// qvsave: writes a fresh save file as the engine creates it, prints the options and directory
// of one, lists its saved games, or writes a slot record into it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/ShiftJis.h"
#include "tools/lib/SaveFileImage.h"
#include "tools/lib/SaveSlotWriter.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: qvsave new FILE\n"
               "       qvsave dump FILE\n"
               "       qvsave list FILE [FLAG_BYTES VARIABLES]\n"
               "       qvsave put FILE SLOT [--flag-bytes N] [--variables N] [--flag I]...\n"
               "              [--var I=V]... [--title TEXT] [--subtitle TEXT] [--image NAME]\n"
               "              [--music NAME] [--no-sound] [--time Y,M,D,h,m,s]\n"
               "              [--fill VRAM,W,H,R,G,B]...\n"
               "Texts are UTF-8 and stored as Shift-JIS. Counts default to 256 flag bytes and\n"
               "2048 variables, the engine's own.\n");
  return 2;
}

// The switch has no default, which lets compilers warn when a new error value is not handled. None
// gives an empty string.
const char* Reason(SaveRecordError e) {
  switch (e) {
    case SaveRecordError::Truncated: return "shorter than its fixed part";
    case SaveRecordError::LogBlock: return "no whole log block";
    case SaveRecordError::Texts: return "a save text without its end";
    case SaveRecordError::ImageName: return "a picture name without its end";
    case SaveRecordError::SoundNames: return "sound names without their end";
    case SaveRecordError::LogNames: return "log picture names without their end";
    case SaveRecordError::None: break;
  }
  return "";
}

// The two counts come from the caller and are handed to the decoder for each record, so they apply
// to the whole listing.
int List(const CSaveFileImage& image, uint32_t flagBytes, uint32_t variables) {
  for (int32_t slot = 0; slot < kSaveSlotCount; ++slot) {
    const SaveDirEntry& e = image.m_directory[slot];
    // Offset 0 marks a slot without a record.
    if (!e.offset) continue;
    // The line is left open here; either the error text or the save time below completes it.
    std::printf("slot %2d: offset %u size %u", slot, e.offset, e.size);
    const std::vector<uint8_t> bytes = image.GetEntry(uint32_t(slot));
    SaveSlotRecord r;
    const SaveRecordError error =
        DecodeSaveSlotRecord(bytes.data(), bytes.size(), flagBytes, variables, r);
    // A record that can't be decoded is reported and the listing goes on. The fields of r are used
    // only after this check.
    if (error != SaveRecordError::None) {
      std::printf(", unreadable: %s\n", Reason(error));
      continue;
    }
    const SaveTime& t = r.time;
    std::printf(", saved %04u-%02u-%02u %02u:%02u:%02u\n", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
    // Both texts share one array, with the subtitle starting at byte 80.
    std::printf("  title \"%s\" subtitle \"%s\"\n",
                SjisToUtf8(reinterpret_cast<const char*>(r.texts)).c_str(),
                SjisToUtf8(reinterpret_cast<const char*>(r.texts + 80)).c_str());
    // The record count leaves out 16 bytes and divides the rest by 68: a log of 152 bytes has (152
    // - 16) / 68 = 2. The empty case is tested first, since the unsigned subtraction would wrap to
    // a huge number.
    std::printf("  picture \"%s\", sound state %s, log %zu bytes, %zu records\n",
                SjisToUtf8(r.imageName).c_str(), r.hasSoundState ? "stored" : "absent",
                r.vramLog.size(), r.vramLog.empty() ? size_t(0) : (r.vramLog.size() - 16) / 68);
  }
  return 0;
}

// Wants exactly count decimal numbers with single commas between them. A missing number leaves end
// at text and fails, as does anything after the last number. On failure, out may already be partly
// filled.
bool ParseInts(const char* text, int count, long* out) {
  char* end = nullptr;
  for (int i = 0; i < count; ++i) {
    out[i] = std::strtol(text, &end, 10);
    if (end == text || (i + 1 < count && *end != ',')) return false;
    text = end + (i + 1 < count ? 1 : 0);
  }
  return *end == 0;
}

// Takes main's argv unshifted, so FILE is argument 2 and SLOT argument 3. Options are gathered
// into content first, and the file is touched only once they have been accepted.
int Put(int argc, char** argv) {
  const std::string path = argv[2];
  SaveSlotContent content;
  const int slot = std::atoi(argv[3]);
  if (slot < 0 || slot >= kSaveSlotCount) return Usage();
  for (int i = 4; i < argc; ++i) {
    const std::string opt = argv[i];
    // Handled before the rest because it is the one option without a value; the code below takes
    // the next argument as the value.
    if (opt == "--no-sound") {
      content.withSound = false;
      continue;
    }
    if (i + 1 >= argc) return Usage();
    const char* value = argv[++i];
    // Shared by --time and --fill, which both take six numbers. The time gets 0 in the field
    // between month and day and in its last field.
    long v[6];
    // A --var without an equals sign, or a --time or --fill that doesn't parse, fails its own
    // condition and falls through to the usage text. Title, subtitle and image are converted to
    // Shift-JIS, while the music name is stored as typed.
    if (opt == "--flag-bytes") content.flagBytes = uint32_t(std::strtoul(value, nullptr, 10));
    else if (opt == "--variables") content.variables = uint32_t(std::strtoul(value, nullptr, 10));
    else if (opt == "--flag") content.setFlags.push_back(std::atoi(value));
    else if (opt == "--var" && std::strchr(value, '='))
      content.values.emplace_back(std::atoi(value), std::atoi(std::strchr(value, '=') + 1));
    else if (opt == "--title") content.title = Utf8ToSjis(value);
    else if (opt == "--subtitle") content.subtitle = Utf8ToSjis(value);
    else if (opt == "--image") content.imageName = Utf8ToSjis(value);
    else if (opt == "--music") content.musicLoop = value;
    else if (opt == "--time" && ParseInts(value, 6, v))
      content.time = {uint16_t(v[0]), uint16_t(v[1]), 0, uint16_t(v[2]),
                   uint16_t(v[3]), uint16_t(v[4]), uint16_t(v[5]), 0};
    else if (opt == "--fill" && ParseInts(value, 6, v))
      content.fills.push_back({uint32_t(v[0]), uint32_t(v[1]), uint32_t(v[2]), uint8_t(v[3]),
                            uint8_t(v[4]), uint8_t(v[5])});
    else return Usage();
  }
  CSaveFileImage image;
  // Opening the file only tests whether it is there. If it can't be opened, the default image is
  // kept, so put can also create a save file; if it opens but is too short, the command stops
  // without overwriting it.
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    std::fclose(f);
    if (!image.ReadFromFile(path)) {
      std::fprintf(stderr, "qvsave: %s is shorter than a save-file header\n", path.c_str());
      return 1;
    }
  }
  // Changes the image in memory only; the write below stores it as a whole, together with the
  // slots read before.
  PutSaveSlot(image, slot, content);
  if (image.WriteToFile(path)) return 0;
  std::fprintf(stderr, "qvsave: cannot write %s\n", path.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && !std::strcmp(argv[1], "new")) {
    // A default-constructed image is the fresh save file, the same starting point Put uses when
    // there is no file.
    if (CSaveFileImage().WriteToFile(argv[2])) return 0;
    std::fprintf(stderr, "qvsave: cannot write %s\n", argv[2]);
    return 1;
  }
  // The two counts must be given together or not at all, hence 3 or 5 arguments but not 4.
  if ((argc == 3 || argc == 5) && !std::strcmp(argv[1], "list")) {
    CSaveFileImage image;
    if (!image.ReadFromFile(argv[2])) {
      std::fprintf(stderr, "qvsave: %s is shorter than a save-file header\n", argv[2]);
      return 1;
    }
    return List(image, argc == 5 ? uint32_t(std::strtoul(argv[3], nullptr, 10)) : 256,
                argc == 5 ? uint32_t(std::strtoul(argv[4], nullptr, 10)) : 2048);
  }
  if (argc >= 4 && !std::strcmp(argv[1], "put")) return Put(argc, argv);
  if (argc == 3 && !std::strcmp(argv[1], "dump")) {
    CSaveFileImage image;
    if (!image.ReadFromFile(argv[2])) {
      std::fprintf(stderr, "qvsave: %s is shorter than a save-file header\n", argv[2]);
      return 1;
    }
    const SaveFileHeader& h = image.m_header;
    std::printf("first data offset %u, entries %u\n", h.firstDataOffset, h.entryCount);
    std::printf("auto-advance wait %u, effect speed %u, skip mode %u, quick without confirm %u\n",
                h.autoAdvanceWait, h.effectSpeed, h.skipMode, h.quickWithoutConfirm);
    std::printf("switches for variables 43 and 19: %u %u\n", h.optionVar43, h.optionVar19);
    std::printf("voices off:");
    // A voice is listed as off when the bit of value 2 is clear: a flag of 1 is printed, while 2
    // and 3 are not.
    for (int i = 0; i < 255; ++i)
      if (!(h.voiceFlags[i] & 2)) std::printf(" %d", i);
    std::printf("\n");
    // Goes through the whole directory, not just the saved-game slots that List shows, and skips
    // entries with offset 0.
    for (uint32_t i = 0; i < kSaveDirEntryCount; ++i) {
      const SaveDirEntry& e = image.m_directory[i];
      if (e.offset) std::printf("entry %2u: offset %u size %u kind %u\n", i, e.offset, e.size, e.kind);
    }
    return 0;
  }
  return Usage();
}
