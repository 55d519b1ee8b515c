#pragma once
// The byte layout of a save file, version 1. Every installed copy reads it, so it never changes;
// a later layout gets a new version number and this one stays readable.
//
// All numbers are little-endian; floats are their IEEE-754 bits.
//
//   offset  size  field
//   0       8     magic: 89 'Q' 'S' 'V' 0D 0A 1A 0A   (catches text-mode mangling and other files)
//   8       4     format version (u32) = 1
//   12      4     entry count (u32)
//   16      4     body size in bytes (u32)
//   20      n     body: the entries, sorted by tag
//   20+n    4     CRC-32 (IEEE, as in zip and PNG) of bytes 0 .. 20+n-1
//
// An entry:  u16 tag length, tag bytes (UTF-8), u8 SaveType code, payload:
//   Bool       u8 0 or 1            Int32 / Int64      i32 / i64
//   Float32    u32 bits             Float64            u64 bits
//   String     u32 length, bytes
//   arrays     u32 element count, then the elements as above (bool elements: u8 0 or 1)
//   Record     u8 type-name length, name bytes, u32 field count, the fields as Float32
//
// Decoding checks every length against the bytes that are really there before it allocates, so a
// damaged length field cannot ask for gigabytes.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/platform/save_data.h"

namespace engine {

struct SaveFormat {
    static constexpr std::uint8_t kMagic[8] = {0x89, 'Q', 'S', 'V', 0x0D, 0x0A, 0x1A, 0x0A};
    static constexpr std::uint32_t kVersion = 1;
    static constexpr std::size_t kHeaderBytes = 20;
    static constexpr std::size_t kChecksumBytes = 4;

    // The whole file for `data`.
    static std::vector<std::uint8_t> Encode(const SaveData& data);
    // Reads a whole file into `out` (cleared first). Returns "" on success, otherwise why the bytes
    // are not a good save file ("empty file", "not a save file (wrong magic bytes)", "truncated:
    // ...", "checksum mismatch: ...", ...); `out` is then empty.
    static std::string Decode(std::span<const std::uint8_t> bytes, SaveData& out);

    // CRC-32 (IEEE 802.3, reflected, initial and final xor 0xFFFFFFFF) of `bytes`.
    static std::uint32_t Crc32(std::span<const std::uint8_t> bytes);
};

}  // namespace engine
