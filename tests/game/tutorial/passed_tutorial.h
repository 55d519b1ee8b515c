#pragma once
// For tests of a returning player: a save folder whose save file says the tutorial was passed,
// so the home scene stays (a new player is sent to the tutorial).
#include <filesystem>

#include "engine/platform/save_file.h"

inline void MarkTutorialPassed(const std::filesystem::path& saveFolder) {
    std::filesystem::create_directories(saveFolder);
    engine::SaveFile file(saveFolder / "quillo.dat");
    file.Load();
    file.Write("Tutorial", true);
    file.Commit();
}
