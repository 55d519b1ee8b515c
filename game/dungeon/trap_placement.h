#pragma once
// TrapPlacement: sets traps (a trap with its pressure plates, as one template) into the normal
// rooms of each level the generator on its object builds, from dungeon level `fromDungeonLevel` on.
//
// When a level has been generated (the generator's OnLevelGenerated: its rooms, corridors,
// breakables and enemies stand), a count drawn from `trapsInRoomsMinMax` (both ends included) is
// placed, with up to 100 attempts per trap: a normal room other than the starting room drawn, a
// point drawn inside its rectangle `inset` from every side at its floor height, taken to world
// space with the generator's placement; it is used when every exit of the room is farther than
// `distanceFromExits`, every trap of the level farther than `distanceBetweenTraps`, every breakable
// of the level (the BreakablePlacement on the same object, if any) farther than
// `distanceFromBreakables`, and the navigation mesh has a point within 0.5 m (the trap stands
// there). A template drawn from `trapPrefabs` is made there, turned by a whole number of quarter
// turns drawn, under the room (it goes with the level).
//
// Authored fields: "trapPrefabs", "trapsInRoomsMinMax", "fromDungeonLevel" (2), "inset" (2 m),
// "distanceFromExits" (4 m), "distanceBetweenTraps" (6 m), "distanceFromBreakables" (2.5 m).
#include <span>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/assets/template.h"
#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/handle.h"

namespace LevelGeneration {

class LevelPrefabSticher;

class TrapPlacement final : public engine::Component {
    QUILLO_COMPONENT(TrapPlacement)

public:
    void Fields(engine::Binder& b) override;

    // Places the level's traps (the generator calls it through OnLevelGenerated).
    void PlaceTraps(LevelPrefabSticher& level);
    // The traps placed for the current level.
    std::span<const engine::Handle<engine::GameObject>> Traps() const { return _traps; }

    std::vector<engine::AssetRef<engine::Template>> trapPrefabs;
    glm::ivec2 trapsInRoomsMinMax{0, 0};
    int fromDungeonLevel = 2;
    float inset = 2.0f;                   // [Units: m]
    float distanceFromExits = 4.0f;       // [Units: m]
    float distanceBetweenTraps = 6.0f;    // [Units: m]
    float distanceFromBreakables = 2.5f;  // [Units: m]

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Handle<LevelPrefabSticher> _level;
    engine::EventToken _subscription = 0;
    std::vector<engine::Handle<engine::GameObject>> _traps;
};

}  // namespace LevelGeneration
