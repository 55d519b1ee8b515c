#pragma once
// PopupRequest: a message window the dungeon asks the interface to show (loading screen, level
// banner, boss banner). The popup manager of the interface shows it; until then the dungeon logs
// the banners.
#include <string>

namespace LevelGeneration {

struct PopupRequest {
    std::string popupType;  // the window style, as authored
    std::string text;
    bool persistent = false;  // stays until it is hidden
    float lifetime = 1.0f;    // [Units: s]
};

}  // namespace LevelGeneration
