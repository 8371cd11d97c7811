// The save-file container "MOLDAN.SAV": a fixed header holding the persistent options, a
// directory of 64 entries, and the entries' data blocks behind them. What the entries hold is
// the saved-game code's business; this keeps the header and directory and moves blocks.
#pragma once

#include <cstdint>

#include "platform/File.h"

constexpr uint32_t kSaveHeaderSize = 3344;
constexpr uint32_t kSaveDirEntrySize = 64;
constexpr uint32_t kSaveDirEntryCount = 64;
constexpr uint32_t kSaveDirectorySize = kSaveDirEntrySize * kSaveDirEntryCount;  // 4096
constexpr uint32_t kSaveFirstDataOffset = kSaveHeaderSize + kSaveDirectorySize;  // 7440

// A saved game's slot record (the block of its directory entry) holds its thumbnail here:
// 112 x 84 pixels of B, G, R, top row first, 28,224 bytes.
constexpr uint32_t kSaveSlotThumbnailOffset = 56;
constexpr uint32_t kSaveSlotThumbnailSize = 112 * 84 * 3;

// The header in memory; stored byte by byte at offset 0 (see EncodeSaveFileHeader).
struct SaveFileHeader {
  uint32_t firstDataOffset;      // 0
  uint32_t entryCount;           // 4
  uint8_t reserved[2880];        // 8: not read
  uint8_t autoAdvanceWait;       // 2888: 51 - slider position
  uint8_t effectSpeed;           // 2889: 0, 50 or 100
  uint8_t optionVar43;           // 2890: mirrored into game variable 43
  uint8_t skipMode;              // 2891: 0 or 1
  uint8_t optionVar19;           // 2892: mirrored into game variable 19
  uint8_t quickWithoutConfirm;   // 2893
  uint8_t reserved2[194];        // 2894
  uint8_t voiceFlags[255];       // 3088: bit 1 = that character's voice plays
  uint8_t reserved3;             // 3343
};

struct SaveDirEntry {
  uint32_t offset;  // file offset of the block; 0 = entry absent
  uint32_t size;
  uint32_t kind;    // written by the entry's owner, read by nobody
  uint8_t reserved[52];
};

void EncodeSaveFileHeader(const SaveFileHeader& header, uint8_t* out);  // kSaveHeaderSize bytes
void DecodeSaveFileHeader(const uint8_t* in, SaveFileHeader* header);
void EncodeSaveDirectory(const SaveDirEntry* entries, uint8_t* out);    // kSaveDirectorySize
void DecodeSaveDirectory(const uint8_t* in, SaveDirEntry* entries);
// The header a new save file gets (reserved bytes 0, as written at creation).
SaveFileHeader MakeNewSaveFileHeader();

class CSaveFile {
 public:
  CSaveFile();
  CSaveFile(const CSaveFile&) = delete;
  CSaveFile& operator=(const CSaveFile&) = delete;
  virtual ~CSaveFile();

  // Opens the save file at a game path, creating it with the initial header and an empty
  // directory when it is missing or empty. The file is held exclusively: false when another
  // holder has it, or when it cannot be opened or created.
  bool Open(const char* path);
  // Flushes and closes; false when the final flush failed.
  bool Close();
  // Writes header and directory at offset 0 and pushes the file to disk.
  bool Flush();
  // Writes `size` zero bytes at `offset` and pushes the file to disk.
  bool ZeroFill(uint32_t offset, uint32_t size);
  // Grows an entry's block in place, moving every later block (and its directory offset) back
  // by the growth. Never shrinks (true). False for an entry whose block does not lie inside the
  // data area of the file, or when the file cannot be rewritten. The caller flushes.
  bool ResizeEntry(uint32_t entry, uint32_t newSize);

  bool IsOpen() const { return m_file.IsOpen(); }

  CFile m_file;  // data blocks are read and written here at offsets from the directory
  char m_path[260];
  SaveFileHeader m_header;
  SaveDirEntry m_directory[kSaveDirEntryCount];
};

extern CSaveFile g_saveFile;
