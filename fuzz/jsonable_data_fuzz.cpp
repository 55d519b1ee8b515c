// The JSON snapshot reader (the settings and player-data documents): any text is refused cleanly
// or read; what it reads writes back as text that reads again to the same document.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "game/persistence/jsonable_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (fuzz::QuietLog(), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    JsonableData read;
    std::string problem;
    if (!JsonableData::FromJson(text, read, problem)) {
        FUZZ_CHECK(!problem.empty());
        FUZZ_CHECK(read.Json() == JsonableData().Json());
        return 0;
    }
    const std::string json = read.Json();
    JsonableData again;
    FUZZ_CHECK(JsonableData::FromJson(json, again, problem));
    FUZZ_CHECK(again.Json() == json);
    return 0;
}
