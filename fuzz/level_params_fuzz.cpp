// The parameters of `quillo level`: the input is its argument list (split at newlines and NULs),
// run through the real command with its output thrown away. Any flag values at all give a level
// or a clean refusal, never a crash (an integer beyond its type once trapped in the period
// arithmetic). Counts above a few levels are skipped only to keep each run short.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/commands.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        fuzz::QuietLog();
        if (!std::freopen("/dev/null", "w", stdout)) fuzz::Fail("cannot discard stdout");
        return true;
    }();
    (void)ready;
    std::vector<std::string> args = {"level", "--data", QUILLO_FUZZ_CONTENT};
    std::string word;
    for (std::size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == '\n' || data[i] == '\0') {
            if (!word.empty()) args.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    if (args.size() > 16) return 0;
    for (std::size_t i = 3; i < args.size(); ++i) {
        if (args[i].rfind("--data", 0) == 0) return 0;  // the content folder is not what is tested
        std::string value;
        if (args[i] == "--count" && i + 1 < args.size()) value = args[i + 1];
        else if (args[i].rfind("--count=", 0) == 0) value = args[i].substr(8);
        else continue;
        long long count = 0;
        const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), count);
        if (ec == std::errc() && ptr == value.data() + value.size() && count > 4) return 0;
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int code = RunLevel(static_cast<int>(args.size()), argv.data());
    FUZZ_CHECK(code == 0 || code == 1 || code == 2);
    return 0;
}
