#pragma once
// For tests that play the game through its input: the press or release of "key:NAME" (an SDL
// scancode name, "key:Return") or "pad:NAME" (an SDL gamepad button name, "pad:a"), as the window
// delivers it.
#include <SDL.h>

#include <string>

inline SDL_Event DeviceEvent(const std::string& device, bool down) {
    SDL_Event e{};
    if (device.rfind("key:", 0) == 0) {
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = SDL_GetScancodeFromName(device.substr(4).c_str());
    } else {
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = static_cast<Uint8>(SDL_GameControllerGetButtonFromString(device.substr(4).c_str()));
    }
    return e;
}
