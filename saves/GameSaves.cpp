// Saving and loading slot records, the slot queries and the game sound state.
#include "saves/GameSaves.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "files/SaveFile.h"
#include "platform/ByteOrder.h"
#include "platform/ShiftJis.h"
#include "script/ScriptEngine.h"
#include "sound/SoundManager.h"

// Only references are kept, so the file, the engine and the host must outlive this object.
CGameSaves::CGameSaves(CSaveFile& file, CScriptEngine& engine, CSaveGameHost& host)
    : m_file(file), m_engine(engine), m_host(host) {}

// A slot record stores neither this byte count nor the variable count; both come from the running
// engine, for writing and for reading alike. With other counts than at save time, everything
// behind the flags would be looked for in the wrong place.
uint32_t CGameSaves::GetFlagBytes() const { return uint32_t(m_engine.GetFlags()->GetByteCount()); }
uint32_t CGameSaves::GetVariableCount() const { return uint32_t(m_engine.GetVars()->GetCount()); }

// Reads relative to the start of the entry's block and succeeds only when all `size` bytes arrive.
// It accepts system-area entries too, so methods that take a slot number from a caller check
// HasSlot first.
bool CGameSaves::ReadEntryBytes(uint32_t entry, uint32_t offset, uint32_t size,
                                uint8_t* out) const {
  if (!m_file.IsOpen() || entry >= kSaveDirEntryCount || !m_file.m_directory[entry].offset)
    return false;
  // Added in 64 bits, as a block offset near 4 GiB plus a field position would wrap in 32.
  const uint64_t at = uint64_t{m_file.m_directory[entry].offset} + offset;
  return m_file.m_file.ReadAt(at, out, size) == size;
}

// Offset 0 marks an unused directory entry. Only the directory is asked: the file may be closed or
// the record damaged, which the reading methods find out themselves.
bool CGameSaves::HasSlot(int32_t slot) const {
  return slot >= 0 && slot < kSaveSlotCount && m_file.m_directory[slot].offset != 0;
}

// Collects the whole game state in memory first; the file is written only by the single
// WriteEntryBlock call near the end.
uint8_t CGameSaves::SaveSlot(int32_t slot, int32_t vramSlot) {
  if (slot < 0 || slot >= kSaveSlotCount) return 0;

  SaveSlotRecord record;
  record.time = m_host.GetLocalTime();
  record.thumbnail.assign(kSaveThumbnailPixelSize, 0);
  if (!m_host.MakeThumbnail(record.thumbnail.data(), vramSlot))
    std::fill(record.thumbnail.begin(), record.thumbnail.end(), 0);
  m_engine.GetSaveText(record.texts);
  const CFlagBits& flags = *m_engine.GetFlags();
  record.flags.assign(flags.GetBytes(), flags.GetBytes() + flags.GetByteCount());
  const CScriptVars& vars = *m_engine.GetVars();
  record.variables.resize(size_t(vars.GetCount()));
  for (int32_t i = 0; i < vars.GetCount(); ++i) record.variables[size_t(i)] = vars.Get(i);
  // The sound bytes are always stored (zero without a sound manager), so a game saved on a
  // machine without sound loads on one with sound and the other way round.
  record.hasSoundState = true;
  WriteGameSoundState(record.soundState);
  const std::string image = m_host.GetImageName();
  // imageName starts zeroed and at most 259 bytes are copied, so a NUL remains at its end;
  // DecodeSaveSlotRecord refuses a name without one.
  std::memcpy(record.imageName, image.data(), std::min<size_t>(image.size(), kSaveImageNameSize - 1));
  record.vramLog = m_host.SerializeVramLog();

  // The file must hold the directory, and a slot saved before must lie inside the file (a
  // directory pointing past the end is damaged: nothing is written). The record goes to free
  // space and the slot's directory record is pointed at it afterwards, so the old record stays
  // whole until then.
  bool ok = false;
  const SaveDirEntry& entry = m_file.m_directory[slot];
  if (m_file.IsOpen() && uint64_t(slot) * 64 + kSaveHeaderSize <= m_file.m_file.GetLength() &&
      entry.offset <= m_file.m_file.GetLength()) {
    const std::vector<uint8_t> bytes = EncodeSaveSlotRecord(record);
    // A slot already in use keeps its kind; a new one gets its number plus 3, so slot 0 gets 3 and
    // slot 59 gets 62.
    const uint32_t kind = entry.offset ? entry.kind : uint32_t(slot) + 3;
    ok = m_file.WriteEntryBlock(uint32_t(slot), bytes.data(), uint32_t(bytes.size()), kind);
  }
  if (!ok) m_host.ShowMessage(SjisText("セーブに失敗しました。"), kSaveMessageStopIcon);
  return ok ? 1 : 0;
}

bool CGameSaves::LoadSlot(int32_t slot) {
  if (!HasSlot(slot) || !m_file.IsOpen()) {
    m_host.ShowMessage(SjisText("セーブデータがありません。"), kSaveMessageStopIcon);
    return false;
  }
  const SaveDirEntry& entry = m_file.m_directory[slot];
  const uint64_t fileSize = m_file.m_file.GetLength();
  SaveSlotRecord record;
  // Starts as a failure, so a step skipped below (block past the end of the file, no memory, short
  // read) ends in the same message as a damaged record.
  SaveRecordError error = SaveRecordError::Truncated;
  // Besides refusing a record cut off before its texts, this keeps fileSize - entry.offset below
  // from wrapping. An entry of 33000 bytes at offset 5000 in a file of 37000 bytes is read as
  // 32000 bytes.
  if (uint64_t{entry.offset} + kSaveTextsAt <= fileSize) {
    // The record is read whole, bounded by its directory entry and by the file, and checked
    // before anything of it is applied.
    const uint32_t size = uint32_t(std::min<uint64_t>(entry.size, fileSize - entry.offset));
    std::vector<uint8_t> bytes;
    try {
      bytes.resize(size);
    } catch (const std::bad_alloc&) {
      // An empty buffer fails the size comparison below, so running out of memory becomes a failed
      // load.
      bytes.clear();
    }
    if (bytes.size() == size && m_file.m_file.ReadAt(entry.offset, bytes.data(), size) == size)
      error = DecodeSaveSlotRecord(bytes.data(), size, GetFlagBytes(), GetVariableCount(), record);
  }
  if (error != SaveRecordError::None) {
    m_host.ShowMessage(SjisText("セーブデータの読み込みに失敗しました。"), kSaveMessageStopIcon);
    return false;
  }

  // The running game changes only from here on, after the checks have passed. Restart comes last,
  // once the texts, flags, variables, sound bytes, image name and VRAM log are in place.
  m_engine.m_abortPending = 0;
  m_engine.SetSaveTexts(record.texts);
  // Decoding was given the engine's own counts, so record.flags is exactly as long as the live
  // flag bytes and the copy fits. The same holds for the variables.
  std::copy(record.flags.begin(), record.flags.end(), m_engine.GetFlags()->GetBytes());
  for (size_t i = 0; i < record.variables.size(); ++i)
    m_engine.GetVars()->Set(int64_t(i), record.variables[i]);
  // A record without sound bytes means no music and no looping effects.
  ReadGameSoundState(record.soundState);
  m_host.SetImageName(record.imageName);
  m_engine.m_loadedVramLog = std::move(record.vramLog);
  m_engine.Restart("LOAD");
  return true;
}

bool CGameSaves::LoadSlotAndRefresh(int32_t slot) {
  if (!LoadSlot(slot)) return false;
  m_host.RefreshAfterLoad();
  return true;
}

int32_t CGameSaves::FindLatestSaveSlot() const {
  int32_t best = -1;
  // A slot must beat these zeros to be chosen, so a record whose date and time are all zero is
  // passed over.
  uint32_t bestDate = 0, bestTime = 0;
  for (int32_t slot = 0; slot < kNormalSaveSlotCount; ++slot) {
    uint8_t bytes[kSaveTimeSize];
    // A slot whose time cannot be read whole is passed over.
    if (!ReadEntryBytes(uint32_t(slot), 0, kSaveTimeSize, bytes)) continue;
    const SaveTime t = DecodeSaveTime(bytes);
    // Packs the fields so that one comparison orders them: 2024-03-15 gives (2024 * 256 + 3) * 256
    // + 15 = 132645647. Milliseconds are not compared, so two saves within one second count as a
    // tie.
    const uint32_t date = (uint32_t(t.year) * 256 + t.month) * 256 + t.day;
    const uint32_t time = (uint32_t(t.hour) * 256 + t.minute) * 256 + t.second;
    if (date > bestDate || (date == bestDate && time > bestTime)) {
      best = slot;
      bestDate = date;
      bestTime = time;
    }
  }
  return best;
}

// Adds the field's fixed place in the record to the block's file offset. The variables follow the
// flags, so their place depends on the flag count: for a block at 5000 and 1000 flag bytes, kind 7
// gives 5000 + 28440 + 1000 = 34440.
uint32_t CGameSaves::GetSlotFieldOffset(int32_t slot, int32_t kind) const {
  // Entry 60 holds stored flags, not a record: it has no fields.
  if (!HasSlot(slot)) return 0;
  const uint32_t at = m_file.m_directory[slot].offset;
  switch (kind) {
    case 1:
    case 2:
      return at;
    case 3:
      return at + kSaveTextsAt;
    case 4:
      return at + kSaveThumbnailInfoAt;
    case 6:
      return at + kSaveFlagsAt;
    case 7:
      return at + kSaveFlagsAt + GetFlagBytes();
    default:
      return 0;
  }
}

bool CGameSaves::ReadSlotText(int32_t slot, uint8_t* out) const {
  if (!out) return false;
  if (slot == -1) {
    m_engine.GetSaveText(out);
    return true;
  }
  if (!HasSlot(slot)) return false;
  // Both texts lie next to each other and are read in one go. This path does not pass through
  // DecodeSaveSlotRecord, which is why the NULs are forced in below.
  if (!ReadEntryBytes(uint32_t(slot), kSaveTextsAt, 2 * kSaveTextSize, out)) return false;
  // Texts from the file end inside their fields whatever the bytes held.
  out[kSaveTextSize - 1] = 0;
  out[2 * kSaveTextSize - 1] = 0;
  return true;
}

bool CGameSaves::ReadSlotTime(int32_t slot, SaveTime* out) const {
  if (!out) return false;
  if (slot == -1) {
    *out = m_host.GetLocalTime();
    return true;
  }
  uint8_t bytes[kSaveTimeSize];
  // HasSlot also stops negative numbers other than -1, which the cast to unsigned would turn into
  // huge entry numbers.
  if (!HasSlot(slot) || !ReadEntryBytes(uint32_t(slot), 0, kSaveTimeSize, bytes))
    return false;
  *out = DecodeSaveTime(bytes);
  return true;
}

// Goes through ReadSlotTime, so slot -1 gives the current local time here as well.
bool CGameSaves::ReadSlotDate(int32_t slot, int32_t* out6) {
  SaveTime t;
  if (!out6 || !ReadSlotTime(slot, &t)) return false;
  // The day of the week is left out.
  const uint16_t fields[6] = {t.year, t.month, t.day, t.hour, t.minute, t.second};
  for (int i = 0; i < 6; ++i) out6[i] = fields[i];
  return true;
}

// Mode 0 copies into the live flags, mode 1 into variables as 0 or 1, and another mode copies
// nothing. Flags copied before a stop stay copied.
void CGameSaves::CopyFlagsFromSlot(int32_t dst, int32_t slot, int32_t src, int32_t count,
                                   int32_t mode) {
  if (!HasSlot(slot)) return;
  CFlagBits& flags = *m_engine.GetFlags();
  std::vector<uint8_t> stored(GetFlagBytes(), 0);
  if (!ReadEntryBytes(uint32_t(slot), kSaveFlagsAt, uint32_t(stored.size()), stored.data())) return;
  for (int64_t i = 0; i < count; ++i) {
    // Indices are 64-bit so that a start near the int32 limit plus `i` cannot overflow before the
    // range checks see it.
    const int64_t s = int64_t{src} + i, d = int64_t{dst} + i;
    if (s < 0 || s >= flags.GetBitCount()) break;
    // Flags are packed lowest bit first: flag 19 is bit 3 of byte 2. The shift binds tighter than
    // `&`, so the mask applies to the shifted byte.
    const bool bit = stored[size_t(s / 8)] >> (s % 8) & 1;
    if (mode == 0) {
      if (!flags.SetBit(d, bit ? 1 : 0)) break;
    } else if (mode == 1) {
      if (!m_engine.GetVars()->IsValid(d)) break;
      m_engine.GetVars()->Set(d, bit ? 1 : 0);
    } else {
      break;
    }
  }
}

// Reads all stored variables at once, from right behind the flag bytes, then copies one by one
// until an index leaves either array.
void CGameSaves::CopyVariablesFromSlot(int32_t dst, int32_t slot, int32_t src, int32_t count) {
  if (!HasSlot(slot)) return;
  CScriptVars& vars = *m_engine.GetVars();
  const uint32_t n = GetVariableCount();
  std::vector<uint8_t> stored(size_t{n} * 4, 0);
  if (!ReadEntryBytes(uint32_t(slot), kSaveFlagsAt + GetFlagBytes(), n * 4, stored.data())) return;
  for (int64_t i = 0; i < count; ++i) {
    const int64_t s = int64_t{src} + i, d = int64_t{dst} + i;
    if (s < 0 || s >= n || !vars.IsValid(d)) break;
    vars.Set(d, ReadLeI32(&stored[size_t(s) * 4]));
  }
}

// Negative slot numbers are written as absent, while number 60 ends the copy: slot 58 with count 5
// writes two results. Unlike in CopyFlagsFromSlot, each mode other than 0 means variables.
void CGameSaves::CopySlotPresence(int32_t first, int32_t slot, int32_t count, int32_t mode) {
  for (int64_t i = 0; i < count; ++i) {
    const int64_t s = int64_t{slot} + i, d = int64_t{first} + i;
    if (s >= kSaveSlotCount) break;
    const bool exists = s >= 0 && HasSlot(int32_t(s));
    if (mode == 0) {
      if (!m_engine.GetFlags()->SetBit(d, exists ? 1 : 0)) break;
    } else {
      if (!m_engine.GetVars()->IsValid(d)) break;
      m_engine.GetVars()->Set(d, exists ? 1 : 0);
    }
  }
}

// With no save found, the variable receives -1.
void CGameSaves::StoreLatestSlot(int32_t variable) {
  if (m_engine.GetVars()->IsValid(variable))
    m_engine.GetVars()->Set(variable, FindLatestSaveSlot());
}

// SaveSlot does not call this; it stores whatever WriteSoundState hands out, so capturing is a
// separate step for the caller.
void CGameSaves::CaptureGameSoundState() {
  if (CSoundManager* sound = m_host.GetSoundManager()) sound->CaptureSoundState();
}

bool CGameSaves::WriteGameSoundState(uint8_t* out) {
  CSoundManager* sound = m_host.GetSoundManager();
  return sound && sound->WriteSoundState(out, kSaveSoundStateSize);
}

bool CGameSaves::ReadGameSoundState(const uint8_t* in) {
  CSoundManager* sound = m_host.GetSoundManager();
  return sound && sound->ReadSoundState(in, kSaveSoundStateSize);
}

// LoadSlot only hands the stored bytes to the sound manager; bringing the sound back with a fade
// is this separate call.
void CGameSaves::RestoreGameSoundState(uint32_t fadeMs) {
  if (CSoundManager* sound = m_host.GetSoundManager()) sound->RestoreSoundState(fadeMs);
}

// SaveSlot does not depend on this size: its records reserve the sound bytes even when this
// returns 0.
uint32_t CGameSaves::GetGameSoundStateSize() {
  return m_host.GetSoundManager() ? kSaveSoundStateSize : 0;
}
