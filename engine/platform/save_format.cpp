/*
 * Turns a SaveData into the bytes of a save file and back. Encoding appends header, entries and
 * checksum to one growing buffer through ByteWriter, which picks the layout of a value by overload
 * on its C++ type. Decoding first checks the frame as a whole (magic, sizes, version, checksum)
 * and then walks the body with ByteReader, whose Element overloads mirror the writer's. Problems
 * in the input come back as text, with the entry number in front when one entry is to blame.
 */
#include "engine/platform/save_format.h"

#include <array>
#include <bit>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {

// Runs each byte value through eight single-bit steps, low bit first, at compile time. For entry
// 128, seven shifts bring the 1 bit to the bottom and the eighth step yields 0xEDB88320.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr auto kCrcTable = MakeCrcTable();

std::string Hex32(std::uint32_t v) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08x", v);
    return buffer;
}

// ---- writing ----

class ByteWriter {
public:
    std::vector<std::uint8_t> bytes;

    void U8(std::uint8_t v) { bytes.push_back(v); }
    void U16(std::uint16_t v) { Uint(v, 2); }
    void U32(std::uint32_t v) { Uint(v, 4); }
    void U64(std::uint64_t v) { Uint(v, 8); }
    void Raw(std::string_view s) { bytes.insert(bytes.end(), s.begin(), s.end()); }
    // Overwrites four bytes already written, low byte first, without growing the buffer; at + 4
    // must not exceed the current size.
    void PatchU32(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }

    void Element(bool v) { U8(v ? 1 : 0); }
    void Element(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void Element(std::int64_t v) { U64(static_cast<std::uint64_t>(v)); }
    void Element(float v) { U32(std::bit_cast<std::uint32_t>(v)); }
    void Element(double v) { U64(std::bit_cast<std::uint64_t>(v)); }
    void Element(const std::string& v) {
        U32(static_cast<std::uint32_t>(v.size()));
        Raw(v);
    }
    void Element(const SaveRecord& v) {
        U8(static_cast<std::uint8_t>(v.type.size()));
        Raw(v.type);
        List(v.fields);
    }
    template <typename T>
    void Element(const std::vector<T>& values) {
        List(values);
    }

private:
    template <typename T>
    void List(const std::vector<T>& values) {
        U32(static_cast<std::uint32_t>(values.size()));
        for (std::size_t i = 0; i < values.size(); ++i) Element(static_cast<T>(values[i]));
    }
    // Emits the low byte first whatever the byte order of the machine: 0x0102 with size 2 becomes
    // 02 01. The 64-bit parameter keeps the largest shift, 56, within range.
    void Uint(std::uint64_t v, int size) {
        for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
};

// ---- reading ----

// Reads from a bounded span. Every read checks the bytes left; after a failure `error` says why
// and every later read fails too.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : _bytes(bytes) {}

    std::string error;
    // Cannot wrap, because _at moves forward only after Need has confirmed the bytes are there.
    std::size_t Left() const { return _bytes.size() - _at; }
    bool Ok() const { return error.empty(); }

    // Keeps the first reason, since later failures only follow from it. Returning false lets a
    // caller report and leave in one statement.
    bool Fail(std::string why) {
        if (error.empty()) error = std::move(why);
        return false;
    }

    // Comparing n with what is left, instead of adding n to _at, avoids an overflow for huge
    // lengths. Zero bytes can be had even at the end, so an empty string may close the body.
    bool Need(std::size_t n, const char* what) {
        if (!Ok()) return false;
        if (n > Left()) {
            return Fail(std::string(what) + " needs " + std::to_string(n) + " bytes, only " +
                        std::to_string(Left()) + " are left in the body");
        }
        return true;
    }

    // Does no check of its own: each caller must have passed Need for the same size first, or this
    // would read beyond the span.
    std::uint64_t Uint(int size) {
        std::uint64_t v = 0;
        for (int i = 0; i < size; ++i) v |= std::uint64_t(_bytes[_at + i]) << (8 * i);
        _at += size;
        return v;
    }

    bool U8(std::uint8_t& v, const char* what) {
        if (!Need(1, what)) return false;
        v = static_cast<std::uint8_t>(Uint(1));
        return true;
    }
    bool U16(std::uint16_t& v, const char* what) {
        if (!Need(2, what)) return false;
        v = static_cast<std::uint16_t>(Uint(2));
        return true;
    }
    bool U32(std::uint32_t& v, const char* what) {
        if (!Need(4, what)) return false;
        v = static_cast<std::uint32_t>(Uint(4));
        return true;
    }
    bool Text(std::size_t size, std::string& out, const char* what) {
        if (!Need(size, what)) return false;
        out.assign(reinterpret_cast<const char*>(_bytes.data() + _at), size);
        _at += size;
        return true;
    }

    bool Element(bool& v) {
        std::uint8_t b = 0;
        if (!U8(b, "a bool")) return false;
        if (b > 1) return Fail("a bool holds " + std::to_string(b) + " (only 0 and 1 are valid)");
        v = b == 1;
        return true;
    }
    bool Element(std::int32_t& v) {
        if (!Need(4, "an int32")) return false;
        v = static_cast<std::int32_t>(static_cast<std::uint32_t>(Uint(4)));
        return true;
    }
    bool Element(std::int64_t& v) {
        if (!Need(8, "an int64")) return false;
        v = static_cast<std::int64_t>(Uint(8));
        return true;
    }
    bool Element(float& v) {
        if (!Need(4, "a float32")) return false;
        v = std::bit_cast<float>(static_cast<std::uint32_t>(Uint(4)));
        return true;
    }
    bool Element(double& v) {
        if (!Need(8, "a float64")) return false;
        v = std::bit_cast<double>(Uint(8));
        return true;
    }
    bool Element(std::string& v) {
        std::uint32_t size = 0;
        // The && keeps the order: Text runs only after the length was read, and its Need rejects a
        // length beyond the body before the string grows.
        return U32(size, "a string length") && Text(size, v, "a string");
    }
    bool Element(SaveRecord& v) {
        std::uint8_t size = 0;
        if (!U8(size, "a record type length") || !Text(size, v.type, "a record type name")) return false;
        if (v.type.empty()) return Fail("a record has an empty type name");
        return List(v.fields, 4);
    }
    template <typename T>
    bool Element(std::vector<T>& values) {
        // The second argument is the width in the file. It equals sizeof(T) for the numeric
        // element types, while the size of a bool in memory is up to the compiler.
        return List(values, std::is_same_v<T, bool> ? 1 : sizeof(T));
    }

private:
    // A count, checked against the bytes left before anything is allocated.
    template <typename T>
    bool List(std::vector<T>& values, std::size_t elementBytes) {
        std::uint32_t count = 0;
        if (!U32(count, "an element count")) return false;
        // The product is taken in 64 bits, so a large count cannot wrap to a small one. With 100
        // bytes left, a count of 1000 int32 elements asks for 4000 and fails here, before reserve.
        if (std::uint64_t(count) * elementBytes > Left()) {
            return Fail("an array of " + std::to_string(count) + " elements needs " +
                        std::to_string(std::uint64_t(count) * elementBytes) + " bytes, only " +
                        std::to_string(Left()) + " are left in the body");
        }
        values.clear();
        values.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            T v{};
            if (!Element(v)) return false;
            values.push_back(v);
        }
        return true;
    }

    std::span<const std::uint8_t> _bytes;
    std::size_t _at = 0;
};

template <typename T>
bool ReadAs(ByteReader& reader, SaveValue& value) {
    // The value is read into a local first, so a failed read leaves the caller's SaveValue as it
    // was.
    T v{};
    if (!reader.Element(v)) return false;
    value.emplace<T>(std::move(v));
    return true;
}

// The pairs must match what SaveValueTypeOf reports in Encode, or a file would be read with
// another layout than it was written with.
bool ReadPayload(ByteReader& reader, SaveType type, SaveValue& value) {
    switch (type) {
        case SaveType::Bool:
            return ReadAs<bool>(reader, value);
        case SaveType::Int32:
            return ReadAs<std::int32_t>(reader, value);
        case SaveType::Int64:
            return ReadAs<std::int64_t>(reader, value);
        case SaveType::Float32:
            return ReadAs<float>(reader, value);
        case SaveType::Float64:
            return ReadAs<double>(reader, value);
        case SaveType::String:
            return ReadAs<std::string>(reader, value);
        case SaveType::BoolArray:
            return ReadAs<std::vector<bool>>(reader, value);
        case SaveType::Int32Array:
            return ReadAs<std::vector<std::int32_t>>(reader, value);
        case SaveType::Int64Array:
            return ReadAs<std::vector<std::int64_t>>(reader, value);
        case SaveType::Float32Array:
            return ReadAs<std::vector<float>>(reader, value);
        case SaveType::Float64Array:
            return ReadAs<std::vector<double>>(reader, value);
        case SaveType::Record:
            return ReadAs<SaveRecord>(reader, value);
    }
    return reader.Fail("unknown type");
}

// Checks nothing, so the caller has to know that at + 4 is within the span.
std::uint32_t ReadU32(std::span<const std::uint8_t> bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(bytes[at + i]) << (8 * i);
    return v;
}

}  // namespace

// Each byte is folded into the low end of the running value and selects a table entry, which
// replaces eight bit steps. Empty input gives 0, as the two inversions cancel; the ASCII text
// 123456789 gives 0xCBF43926.
std::uint32_t SaveFormat::Crc32(std::span<const std::uint8_t> bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::uint8_t b : bytes) c = kCrcTable[(c ^ b) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::vector<std::uint8_t> SaveFormat::Encode(const SaveData& data) {
    ByteWriter w;
    w.bytes.reserve(256);
    for (std::uint8_t b : kMagic) w.U8(b);
    w.U32(kVersion);
    w.U32(static_cast<std::uint32_t>(data.Size()));
    w.U32(0);  // body size, patched below
    // Entries are written in the order Values() yields them, with no sort here, while Decode
    // accepts only strictly rising tags. Values() therefore has to iterate in tag order.
    for (const auto& [tag, value] : data.Values()) {
        w.U16(static_cast<std::uint16_t>(tag.size()));
        w.Raw(tag);
        w.U8(static_cast<std::uint8_t>(SaveValueTypeOf(value)));
        std::visit([&w](const auto& v) { w.Element(v); }, value);
    }
    // The body size is known only now: everything so far minus the 20 header bytes. It sits behind
    // magic (8), version (4) and count (4). The patch must precede the checksum, which covers the
    // header as well.
    w.PatchU32(16, static_cast<std::uint32_t>(w.bytes.size() - kHeaderBytes));
    w.U32(Crc32(w.bytes));
    // A member is not moved implicitly on return, so without std::move the whole buffer would be
    // copied.
    return std::move(w.bytes);
}

std::string SaveFormat::Decode(std::span<const std::uint8_t> bytes, SaveData& out) {
    out.Clear();
    if (bytes.empty()) return "empty file";
    const std::size_t magicBytes = sizeof kMagic;
    // Compares only as many bytes as exist, so a file cut off after three correct magic bytes is
    // reported as truncated and not as some other kind of file.
    if (std::memcmp(bytes.data(), kMagic, std::min(bytes.size(), magicBytes)) != 0) {
        return "not a save file (wrong magic bytes)";
    }
    const std::size_t minimum = kHeaderBytes + kChecksumBytes;
    if (bytes.size() < minimum) {
        return "truncated: " + std::to_string(bytes.size()) + " bytes, a save file has at least " +
               std::to_string(minimum);
    }
    if (bytes.size() > SaveLimits::kMaxFileBytes) {
        return "too large: " + std::to_string(bytes.size()) + " bytes (the limit is " +
               std::to_string(SaveLimits::kMaxFileBytes) + ")";
    }
    const std::uint32_t version = ReadU32(bytes, 8);
    if (version == 0) return "format version 0 is not a valid version";
    if (version > kVersion) {
        return "format version " + std::to_string(version) + " is newer than this program reads (" +
               std::to_string(kVersion) + ")";
    }
    const std::uint32_t count = ReadU32(bytes, 12);
    const std::uint64_t bodyBytes = ReadU32(bytes, 16);
    // Summed in 64 bits: a body size of 0xFFFFFFFF gives 4294967319, where 32 bits would wrap to
    // 23 and pass for a tiny file.
    const std::uint64_t expected = kHeaderBytes + bodyBytes + kChecksumBytes;
    if (expected > bytes.size()) {
        return "truncated: the header announces " + std::to_string(expected) + " bytes, the file has " +
               std::to_string(bytes.size());
    }
    if (expected < bytes.size()) {
        return std::to_string(bytes.size() - expected) + " unexpected bytes after the checksum";
    }
    const std::size_t checked = kHeaderBytes + bodyBytes;
    const std::uint32_t stored = ReadU32(bytes, checked);
    const std::uint32_t computed = Crc32(bytes.first(checked));
    if (stored != computed) {
        return "checksum mismatch (stored " + Hex32(stored) + ", computed " + Hex32(computed) + ")";
    }
    // The smallest entry is 4 bytes (a one-byte tag and a bool).
    if (std::uint64_t(count) * 4 > bodyBytes) {
        return "the header announces " + std::to_string(count) + " entries, more than a body of " +
               std::to_string(bodyBytes) + " bytes can hold";
    }

    ByteReader reader(bytes.subspan(kHeaderBytes, bodyBytes));
    // Entries collect in a local and reach out only at the very end, so an error halfway leaves
    // out empty.
    SaveData data;
    std::string previous;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string where = "entry " + std::to_string(i);
        std::uint16_t tagBytes = 0;
        std::string tag;
        std::uint8_t code = 0;
        if (!reader.U16(tagBytes, "a tag length")) return where + ": " + reader.error;
        if (tagBytes == 0) return where + ": empty tag";
        if (tagBytes > SaveLimits::kMaxTagBytes) {
            return where + ": tag of " + std::to_string(tagBytes) + " bytes (the limit is " +
                   std::to_string(SaveLimits::kMaxTagBytes) + ")";
        }
        if (!reader.Text(tagBytes, tag, "a tag")) return where + ": " + reader.error;
        const std::string named = where + " (tag \"" + tag + "\")";
        // One comparison covers order and duplicates, since tags must rise strictly: after b, both
        // a and b are refused. The first entry has no predecessor.
        if (i > 0 && tag <= previous) {
            return named + (tag == previous ? ": duplicate tag" : ": tags out of order");
        }
        if (!reader.U8(code, "a type code")) return named + ": " + reader.error;
        if (!IsSaveType(code)) return named + ": unknown type code " + std::to_string(code);
        SaveValue value;
        if (!ReadPayload(reader, static_cast<SaveType>(code), value)) return named + ": " + reader.error;
        data.SetValue(tag, std::move(value));
        previous = std::move(tag);
    }
    // Catches an entry count that is too low for the body; without it the remaining entries would
    // vanish silently.
    if (reader.Left() != 0) {
        return std::to_string(reader.Left()) + " bytes left in the body after the last of " +
               std::to_string(count) + " entries";
    }
    out = std::move(data);
    return {};
}

}  // namespace engine
