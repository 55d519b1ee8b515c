#pragma once
// GameRuntime: the engine, the content database and the scenes of one run of the program, set up
// the same way for `play`, `sim` and `shot`.
#include <memory>
#include <string>

#include "engine/assets/asset_database.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/input/input.h"

struct AppContext;
class GameSettings;

class GameRuntime {
public:
    // `soundDevice`: play through the sound card (the window) or mix silently (sim, tests).
    // `writeSettings`: the player's settings file is written (defaults on the first start, every
    // change); false keeps every change in memory (pictures).
    GameRuntime(const AppContext& app, bool soundDevice, bool writeSettings = true);
    ~GameRuntime();

    engine::Engine& Engine() { return *_engine; }
    engine::AssetDatabase& Content() { return _content; }
    engine::Input& Input() { return *_input; }
    // The player's settings file, loaded and applied to the input, the clock and the canvases
    // (game/settings/game_settings.h); the window follows it where there is one.
    GameSettings& Settings() { return *_settings; }
    // Loads a content scene by name at once. False (with the reason) for an unknown scene.
    bool LoadScene(const std::string& name, std::string& error);
    // True when a content scene of that name exists (else false and the list of scenes).
    bool HasScene(const std::string& name, std::string& error);

private:
    // The program's database (AssetDatabase::Main()): assets that load others by path at run time
    // (character templates, sliced bodies) go through it.
    engine::AssetDatabase& _content;
    std::unique_ptr<engine::Engine> _engine;
    std::unique_ptr<engine::AudioSystem> _audio;
    std::unique_ptr<engine::Input> _input;
    std::unique_ptr<GameSettings> _settings;
    engine::EventToken _settingsToken = 0;
};
