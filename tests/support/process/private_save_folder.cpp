// Every test program keeps its saves, settings and caches in a folder of its own, removed when it
// ends: the game saves in every scene and caches its sounds, and tests must neither read nor write
// the user's files, nor share a folder with another test program running at the same time.
// Fixtures that pick their own folders still can.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {
struct PrivateSaveFolder {
    std::filesystem::path folder;
    PrivateSaveFolder() {
        std::error_code ec;
        folder = std::filesystem::temp_directory_path(ec) / ("quillo-test-saves-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder, ec);
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
    }
    ~PrivateSaveFolder() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
} g_privateSaveFolder;
}  // namespace
