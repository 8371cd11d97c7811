// Writers of both pack formats for tools and tests: the "ZKPACK10" pack (32-byte header,
// 20-byte records sorted by name) and the older pack (u16 directory length, 16-byte records),
// plus patchers that damage a built pack on purpose.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PackFileSpec {
  std::string name;  // at most 12 bytes, stored as given
  std::vector<uint8_t> data;
};

enum class PackOrder {
  sorted,  // the engine's pack order (case-insensitive bytes)
  given,   // the records as listed, for unsorted test packs
};

// Builds a pack; false (and *error) for a name longer than 12 bytes or too many files.
// Data follow the directory in the order of the records.
bool BuildZkPack(const std::vector<PackFileSpec>& files, PackOrder order,
                 std::vector<uint8_t>* out, std::string* error = nullptr);
bool BuildOldPack(const std::vector<PackFileSpec>& files, PackOrder order,
                  std::vector<uint8_t>* out, std::string* error = nullptr);

// Patchers over built packs (little-endian fields at their format offsets).
void SetZkPackCount(std::vector<uint8_t>& pack, uint32_t count);
void SetZkPackRecord(std::vector<uint8_t>& pack, uint32_t index, uint32_t offset, uint32_t size);
void SetOldPackDirLength(std::vector<uint8_t>& pack, uint16_t length);
void SetOldPackOffset(std::vector<uint8_t>& pack, uint32_t index, uint32_t offset);

// Named damage for the command-line tool: "count" (count beyond the file), "offset" (first
// record's offset beyond the file), "size" (first record's size beyond the file), "truncate"
// (last byte cut off), "dirlength" (old pack: directory length beyond the file). False for an
// unknown kind or one that does not apply to the format.
bool DamagePack(std::vector<uint8_t>& pack, bool oldFormat, const std::string& kind);

bool WriteBytesToFile(const std::string& path, const std::vector<uint8_t>& bytes);
bool ReadBytesFromFile(const std::string& path, std::vector<uint8_t>* bytes);
