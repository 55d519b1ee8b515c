/*
 * Works out where the player's files live and creates that folder on demand. SaveFile builds on
 * SaveDir, which builds on SaveDirLocation; the only state kept is the override, so the
 * environment is consulted again on each call that has none.
 */
#include "engine/platform/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// A function-local static is built on first use, so it is ready even during static initialisation.
// Empty means no override.
fs::path& Override() {
    static fs::path dir;
    return dir;
}

fs::path HomeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home);
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) return fs::path(pw->pw_dir);
    return fs::current_path();
}

}  // namespace

void Paths::SetSaveDirOverride(fs::path dir) { Override() = std::move(dir); }

fs::path Paths::SaveDirLocation() {
    if (!Override().empty()) return Override();
    // A relative value such as "data" is skipped, as it would depend on the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "quillo";
    return HomeDir() / ".local" / "share" / "quillo";
}

fs::path Paths::SaveDir() {
    fs::path dir = SaveDirLocation();
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        fs::create_directories(dir, ec);
        if (ec) Log::Error("Cannot create the save folder '" + dir.string() + "': " + ec.message());
    }
    return dir;
}

fs::path Paths::SaveFile(std::string_view name) { return SaveDir() / std::string(name); }

}  // namespace engine
