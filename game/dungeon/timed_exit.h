#pragma once
// TimedExit: leaves the dungeon for another scene — at once (QuitGame) or after a countdown of
// real time (StartCountdown), so that it runs on while the game is paused or frozen. The object
// deactivates itself before its first frame; StartCountdown activates it.
//
//     {"type": "TimedExit", "lifetime": 3, "_nextScene": "Home"}
// Event methods: "StartCountdown", "QuitGame".
#include <string>

#include "engine/core/component.h"
#include "engine/core/event_methods.h"

namespace LevelGeneration {

class TimedExit final : public engine::Component {
    QUILLO_COMPONENT(TimedExit)

public:
    TimedExit();
    void Fields(engine::Binder& b) override;
    static void Methods(engine::MethodList& m);

    void StartCountdown();
    void QuitGame();

    // Real time left before the scene changes. [Units: s] Default 1.
    float lifetime = 1.0f;

protected:
    void Start() override;
    void Update() override;

private:
    std::string _nextScene;
    bool _counting = false;  // StartCountdown was called
};

}  // namespace LevelGeneration
