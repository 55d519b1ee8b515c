#pragma once
// LevelOverviewCamera: puts its camera above the level the scene's generator built, looking down
// at `pitch` degrees from far enough away that every room fits the view. It frames each new level
// (after a boss room, too). For overviews of a level (screenshots, tools); the game follows the
// player with its own camera.
//
//     {"type": "LevelOverviewCamera", "pitch": 65, "margin": 1.15}
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/handle.h"

namespace LevelGeneration {

class LevelPrefabSticher;

class LevelOverviewCamera final : public engine::Component {
    QUILLO_COMPONENT(LevelOverviewCamera)

public:
    LevelOverviewCamera() = default;
    void Fields(engine::Binder& b) override;

    // Frames the generator's current level (nothing without one).
    void Frame();

    // Angle below the horizon. [Units: degrees] [Limit: 10..90]
    float pitch = 65.0f;
    // Extra room around the level. [Limit: >= 1]
    float margin = 1.15f;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Handle<LevelPrefabSticher> _generator;
    engine::EventToken _subscription = 0;
};

}  // namespace LevelGeneration
