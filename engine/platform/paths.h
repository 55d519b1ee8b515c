#pragma once
// Paths: the folder where the game keeps the player's files (save file, settings).
//
// The save folder is the one given with `--save-dir DIR` (SetSaveDirOverride), else
// $XDG_DATA_HOME/quillo (when that variable holds an absolute path), else ~/.local/share/quillo.
// SaveDir() creates it (and its parents) on first use.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Paths {
public:
    // Uses `dir` as the save folder (empty: back to the default).
    static void SetSaveDirOverride(std::filesystem::path dir);
    // The save folder without creating it.
    static std::filesystem::path SaveDirLocation();
    // The save folder, created when missing (an error line when that fails; the path is returned
    // anyway so that the caller's own open reports the failure).
    static std::filesystem::path SaveDir();
    // A file in the save folder. `name` is a fixed file name chosen by the code, never data.
    static std::filesystem::path SaveFile(std::string_view name);
};

}  // namespace engine
