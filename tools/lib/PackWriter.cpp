/*
 * Builds two archive layouts in memory from a list of named byte blocks, and overwrites single
 * fields of a finished one. Both builders start with one shared step that checks the names and
 * yields pointers in record order. They then lay down a zeroed directory and fill each record just
 * before that block's bytes are appended, so its offset is simply the output size at that moment.
 * The patchers write at fixed field positions and leave a pack too short for the field as it is;
 * DamagePack chooses among them by a word.
 */
#include "tools/lib/PackWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "files/PackSourceBase.h"
#include "platform/ByteOrder.h"

namespace {

// Fills out with pointers into files, so that vector must stay unchanged while the list is in use.
// The length check here is what lets PutName and the comparison below copy names without their own
// bounds.
bool Ordered(const std::vector<PackFileSpec>& files, PackOrder order,
             std::vector<const PackFileSpec*>* out, std::string* error) {
  for (const PackFileSpec& f : files) {
    if (f.name.empty() || f.name.size() > 12) {
      if (error) *error = "name must be 1 to 12 bytes: " + f.name;
      return false;
    }
    out->push_back(&f);
  }
  if (order == PackOrder::sorted) {
    // Stable, so names that compare equal keep their listed order. The 13-byte copy of b's name
    // stays zero-terminated even at the full 12 bytes.
    std::stable_sort(out->begin(), out->end(), [](const PackFileSpec* a, const PackFileSpec* b) {
      char nb[13] = {};
      std::memcpy(nb, b->name.data(), b->name.size());
      return ComparePackName(a->name.c_str(), nb) < 0;
    });
  }
  return true;
}

// A 12-byte name fills the field and has no terminator; shorter ones are padded with zeros.
void PutName(uint8_t* p, const std::string& name) {
  std::memset(p, 0, 12);
  std::memcpy(p, name.data(), name.size());
}

}  // namespace

bool BuildZkPack(const std::vector<PackFileSpec>& files, PackOrder order,
                 std::vector<uint8_t>* out, std::string* error) {
  std::vector<const PackFileSpec*> list;
  if (!Ordered(files, order, &list, error)) return false;
  // Summed in 64 bits, so the limit below is tested before any offset is cut to 32 bits.
  uint64_t total = 32 + 20 * uint64_t{list.size()};
  for (const PackFileSpec* f : list) total += f->data.size();
  if (total > UINT32_MAX) {
    if (error) *error = "pack too large";
    return false;
  }
  // The directory gets its full size first, so data can be appended behind it. Two files of 5 and
  // 7 bytes give a 72-byte directory, offsets 72 and 77, and 84 bytes in all.
  out->assign(32 + 20 * list.size(), 0);
  std::memcpy(out->data(), "ZKPACK10", 8);
  WriteLe32(out->data() + 8, static_cast<uint32_t>(list.size()));
  for (size_t i = 0; i < list.size(); ++i) {
    // Points into out, and the insert below may reallocate it, so rec is taken anew for each
    // record and used up before the insert.
    uint8_t* rec = out->data() + 32 + 20 * i;
    PutName(rec, list[i]->name);
    WriteLe32(rec + 12, static_cast<uint32_t>(out->size()));
    WriteLe32(rec + 16, static_cast<uint32_t>(list[i]->data.size()));
    out->insert(out->end(), list[i]->data.begin(), list[i]->data.end());
  }
  return true;
}

bool BuildOldPack(const std::vector<PackFileSpec>& files, PackOrder order,
                  std::vector<uint8_t>* out, std::string* error) {
  std::vector<const PackFileSpec*> list;
  if (!Ordered(files, order, &list, error)) return false;
  // The directory length is a 16-bit field: 4095 records take 65520 bytes and fit, 4096 would take
  // 65536.
  if (list.size() * 16 > 0xFFFF) {
    if (error) *error = "an old pack holds at most 4095 files";
    return false;
  }
  const size_t dirLength = list.size() * 16;
  out->assign(2 + dirLength, 0);
  (*out)[0] = static_cast<uint8_t>(dirLength);
  (*out)[1] = static_cast<uint8_t>(dirLength >> 8);
  for (size_t i = 0; i < list.size(); ++i) {
    // Counted from the start of the pack, the two length bytes included. The record has no size
    // field, only the name and this offset.
    const uint32_t offset = static_cast<uint32_t>(out->size());
    PutName(out->data() + 2 + 16 * i, list[i]->name);
    WriteLe32(out->data() + 2 + 16 * i + 12, offset);
    out->insert(out->end(), list[i]->data.begin(), list[i]->data.end());
  }
  return true;
}

void SetZkPackCount(std::vector<uint8_t>& pack, uint32_t count) {
  if (pack.size() >= 12) WriteLe32(pack.data() + 8, count);
}

void SetZkPackRecord(std::vector<uint8_t>& pack, uint32_t index, uint32_t offset,
                     uint32_t size) {
  const size_t at = 32 + 20 * size_t{index};
  if (at + 20 > pack.size()) return;
  WriteLe32(pack.data() + at + 12, offset);
  WriteLe32(pack.data() + at + 16, size);
}

void SetOldPackDirLength(std::vector<uint8_t>& pack, uint16_t length) {
  if (pack.size() < 2) return;
  pack[0] = static_cast<uint8_t>(length);
  pack[1] = static_cast<uint8_t>(length >> 8);
}

void SetOldPackOffset(std::vector<uint8_t>& pack, uint32_t index, uint32_t offset) {
  const size_t at = 2 + 16 * size_t{index} + 12;
  if (at + 4 <= pack.size()) WriteLe32(pack.data() + at, offset);
}

bool DamagePack(std::vector<uint8_t>& pack, bool oldFormat, const std::string& kind) {
  const uint32_t beyond = static_cast<uint32_t>(pack.size()) + 1000;
  if (kind == "truncate") {
    if (pack.empty()) return false;
    pack.pop_back();
    return true;
  }
  if (oldFormat) {
    // Capped before the cast, which would otherwise wrap: a pack of 65000 bytes gives 66000, and
    // that would be stored as 464.
    if (kind == "dirlength") SetOldPackDirLength(pack, static_cast<uint16_t>(std::min<uint32_t>(beyond, 0xFFFF)));
    else if (kind == "offset") SetOldPackOffset(pack, 0, beyond);
    else return false;
    return true;
  }
  if (kind == "count") SetZkPackCount(pack, 0x7FFFFFFF);
  else if (kind == "offset") SetZkPackRecord(pack, 0, beyond, 1);
  else if (kind == "size") {
    // 52 bytes are the header and one record. The offset at 44 (32 + 12) is read back and written
    // again, so only the size changes.
    if (pack.size() < 52) return false;
    uint32_t offset = ReadLe32(&pack[44]);
    SetZkPackRecord(pack, 0, offset, beyond);
  } else return false;
  return true;
}

bool WriteBytesToFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first so that it runs even after a failed write; it also flushes, so its own
  // failure means the file is incomplete.
  return std::fclose(f) == 0 && ok;
}

bool ReadBytesFromFile(const std::string& path, std::vector<uint8_t>* bytes) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  bytes->clear();
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes->insert(bytes->end(), buf, buf + n);
  // fread returns 0 both at the end and on an error, and only ferror tells them apart. After an
  // error, bytes holds what was read so far.
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}
