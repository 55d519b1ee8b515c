#pragma once
// Shared by the fuzz harnesses: a failed invariant aborts (libFuzzer keeps the input that did it),
// engine log lines are dropped (they would drown libFuzzer's own output), and each process works
// in a folder of its own (in memory when /dev/shm exists).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/log.h"

namespace fuzz {

[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

#define FUZZ_CHECK(condition)                  \
    do {                                       \
        if (!(condition)) ::fuzz::Fail(#condition); \
    } while (0)

inline void QuietLog() {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
}

// An empty folder of this process, emptied again on every call.
inline const std::filesystem::path& FreshFolder() {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        return base / ("quillo-fuzz-" + std::to_string(::getpid()));
    }();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

inline void WriteFile(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) Fail("cannot write the input file");
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::string text;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

}  // namespace fuzz
