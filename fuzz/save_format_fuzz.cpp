// The save decoder: never crashes, never allocates more than the bytes justify, and whatever it
// accepts encodes back to exactly the same bytes (the layout has one spelling for every content).
//
// The first input byte picks the mode: even, the rest of the input is the file as it is; odd, the
// body size and the checksum are made right first, so the fuzzer reaches the entry parser instead
// of stopping at the checksum.
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "engine/platform/save_format.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    constexpr std::size_t kHeader = engine::SaveFormat::kHeaderBytes, kCrc = engine::SaveFormat::kChecksumBytes;
    if ((data[0] & 1) && bytes.size() >= kHeader + kCrc) {
        const std::uint32_t body = static_cast<std::uint32_t>(bytes.size() - kHeader - kCrc);
        for (int i = 0; i < 4; ++i) bytes[16 + i] = static_cast<std::uint8_t>(body >> (8 * i));
        const std::uint32_t crc = engine::SaveFormat::Crc32(std::span(bytes).first(bytes.size() - kCrc));
        for (int i = 0; i < 4; ++i) bytes[bytes.size() - kCrc + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    }
    engine::SaveData decoded;
    const std::string problem = engine::SaveFormat::Decode(bytes, decoded);
    if (!problem.empty()) {
        FUZZ_CHECK(decoded.Empty());
        return 0;
    }
    FUZZ_CHECK(engine::SaveFormat::Encode(decoded) == bytes);
    return 0;
}
