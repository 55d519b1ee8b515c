/*
 * Runs a countdown on unscaled time and then asks the scene manager for the next scene. Update
 * runs it down only while the object is active, which Start and StartCountdown decide between
 * them.
 */
#include "game/dungeon/timed_exit.h"

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"

namespace LevelGeneration {

TimedExit::TimedExit() {
    SetUpdatePhases(engine::UpdatePhase::Update);
}

void TimedExit::Fields(engine::Binder& b) {
    b("lifetime", lifetime);
    b("_nextScene", _nextScene);
    if (b.Reading() && _nextScene.empty()) b.Problem("_nextScene", "names the scene to go to");
}

void TimedExit::Methods(engine::MethodList& m) {
    m("StartCountdown", &TimedExit::StartCountdown);
    m("QuitGame", &TimedExit::QuitGame);
}

// A countdown requested before the first frame has already set _counting, so the object stays
// active here instead of being switched off again.
void TimedExit::Start() {
    if (!_counting) gameObject()->SetActive(false);
}

void TimedExit::StartCountdown() {
    _counting = true;
    gameObject()->SetActive(true);
}

void TimedExit::QuitGame() {
    if (engine::SceneManager* scenes = gameObject()->Scene()->Manager()) scenes->LoadScene(_nextScene);
}

void TimedExit::Update() {
    lifetime -= engine::Time::UnscaledDelta();
    // A load waits for the end of the frame; asking again in later frames changes nothing.
    if (lifetime < 0.0f) QuitGame();
}

}  // namespace LevelGeneration
