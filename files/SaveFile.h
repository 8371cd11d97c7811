// The save-file container "MOLDAN.SAV": a fixed header holding the persistent options, a
// directory of 64 entries, and the entries' data blocks behind them. What the entries hold is
// the saved-game code's business; this keeps the header and directory and moves blocks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

// The steps of putting a new version of the file in place, in their order; a test probe sees
// each before it runs.
enum class SaveCommitStep {
  OpenScratch, WriteScratch, SyncScratch, Rename, SyncFolder,  // ReplaceContents
  WriteHeader, WriteBlock, SyncBlock, WriteEntry, SyncEntry,   // WriteEntryBlock
};

// What an Open had to do or refuse beyond opening, for the one message the player gets.
enum class SaveFileOpenNote {
  kNone,
  kDamagedKept,     // the file could not be read as a save file: kept beside it, a new one begun
  kDamagedNotKept,  // the same, but no copy could be written: the file was left alone, not opened
  kRefused,         // not a regular file inside its folder (a link, FIFO, folder, device)
};

class CSaveFile {
 public:
  CSaveFile();
  CSaveFile(const CSaveFile&) = delete;
  CSaveFile& operator=(const CSaveFile&) = delete;
  virtual ~CSaveFile();

  // Opens the save file at a game path, creating it with the initial header and an empty
  // directory when it is missing or empty. The file is held exclusively: false when another
  // holder has it, or when it cannot be opened or created. Only a regular file is used: a
  // symbolic link (wherever it leads), FIFO, folder or device under the name is refused and
  // nothing is written. A file too short for its header and directory, or whose header does
  // not describe 64 entries from offset 7440, is first copied beside it (GetKeptDamagedPath)
  // and then started anew; when no copy can be made it is left alone and Open fails.
  bool Open(const char* path);
  // What the last Open did beyond opening (kNone after a plain open or a creation).
  SaveFileOpenNote GetOpenNote() const { return m_openNote; }
  // Host path of the copy kept by the last Open (kDamagedKept), else empty.
  const std::string& GetKeptDamagedPath() const { return m_keptDamagedPath; }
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

  // Puts `bytes` (a whole file: header, directory and blocks) in place of the file so that
  // the file on disk is the old one or the new one whatever interrupts it: the bytes go to a
  // scratch file beside it, are pushed to disk and renamed over it. On success the in-memory
  // header and directory are those of `bytes`; on failure nothing changed, in memory or on
  // disk. A failure to push the folder after the rename reports false with the new contents
  // already in place (and adopted).
  bool ReplaceContents(const std::vector<uint8_t>& bytes);
  // Gives an entry a new block holding `data` without writing over any byte that the directory
  // points at. The header (the options, not the directory) is written first; the block goes to
  // the first free stretch behind the directory that is large enough (or the end of the file)
  // and is pushed to disk, and only then does one small write of the entry's directory record
  // (offset, size, kind) point at it. Whatever interrupts it,
  // the entry reads as its old block or its new one and every other entry is untouched. On
  // failure the container still describes the file; a block appended at the end is cut off
  // again. A failure to push the directory record after it was written reports false with the
  // new entry already adopted.
  bool WriteEntryBlock(uint32_t entry, const uint8_t* data, uint32_t size, uint32_t kind);
  // Where WriteEntryBlock would put a block of `size` bytes.
  uint64_t FindFreeStretch(uint32_t size) const;
  // Reads the whole file; false when it cannot be read whole.
  bool ReadContents(std::vector<uint8_t>& bytes) const;

  bool IsOpen() const { return m_file.IsOpen(); }

  // Off only for benchmarks and tests that need no disk sync of replaced contents.
  bool m_durable = true;
  // Sees every step of ReplaceContents and WriteEntryBlock before it runs; returning false
  // makes the step fail.
  std::function<bool(SaveCommitStep)> m_commitProbe;

  CFile m_file;  // data blocks are read and written here at offsets from the directory
  char m_path[260];
  SaveFileHeader m_header;
  SaveDirEntry m_directory[kSaveDirEntryCount];

 private:
  bool Probe(SaveCommitStep step) const { return !m_commitProbe || m_commitProbe(step); }
  bool StartNewFile();

  std::string m_hostPath;
  SaveFileOpenNote m_openNote = SaveFileOpenNote::kNone;
  std::string m_keptDamagedPath;
};

// Whether the first bytes of a save file (length of them given) hold a header and directory
// the engine can use: all 7440 bytes, 64 entries, data from offset 7440.
bool IsUsableSaveFileStart(const uint8_t* bytes, uint64_t length);

// Copies the whole file at hostPath to a new file beside it, "<name>.damaged" or, when that
// exists, "<name>.damaged.2" and so on; never replaces a file. The copy is on disk when this
// returns its path; empty when no copy could be made.
std::string KeepDamagedCopy(const std::string& hostPath, const CFile& file);

extern CSaveFile g_saveFile;
