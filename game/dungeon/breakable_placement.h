#pragma once
// BreakablePlacement: scatters breakable objects (game/world/breakable_object.h) through each level
// the generator on its object builds — along the walls of normal rooms and inside corridors. It is
// the generator's IBreakablePlacement: it hands itself to the LevelPrefabSticher on the same object
// when it wakes.
//
// Preparing (PrepareBreakables, before the rooms are made): every breakable template of the level's
// list not prepared yet is instantiated three times at the scene root, each copy deactivated at
// once and its pieces cut (BreakableObject::PrepareFragments). The copies stay, inactive, for the
// generator's life, so later levels cut nothing.
//
// Placing (PlaceBreakables, the build's last step, the navigation mesh standing):
//  1. K breakables for the rooms and C for the corridors, each an integer drawn from its
//     [min, max] range, both ends included (a range of one value draws nothing).
//  2. When both are below 1 nothing more happens (the list of the last level stays). Otherwise the
//     list starts anew; the candidates are the rooms of type normal (tree order) and every
//     corridor of the level (tree order).
//  3. A point is free when every breakable placed for the level is farther than
//     `minDistanceBetweenBreakableObjects` (strictly), rooms and corridors alike.
//  4. Placing one at a point under a parent: a template drawn from the list, one of its three
//     prepared copies drawn, copied (it takes the copy's pieces: nothing is cut), put at the point
//     with a yaw of a whole number of degrees from 0 to 359, parented keeping its place, activated.
//  5. Rooms, up to 1000 attempts while K >= 1: a room drawn; a side of its rectangle drawn (a unit
//     draw times 4, rounded down, where a draw of exactly 1 counts as the last side); a point
//     along that side, `breakableObjectInRoomsDistance` in from it, at the room's floor height,
//     taken to world space with the generator's placement. It is used when the navigation mesh has
//     a point within 0.3 m (the breakable goes there), every exit of the room is more than 3 m
//     from that point (where it stands, not where it was drawn) and that point is free. After 1000 attempts:
//     the warning "Could not place all breakable objects in rooms".
//  6. Corridors, up to 1000 attempts while C >= 1: a corridor drawn, a side drawn (a unit draw
//     above 0.5: -1, else +1); from the corridor's position, along its run a uniform offset within
//     its length less `breakableObjectInCorridorsDistance` at each end, and across it the side
//     times (a quarter of the corridor's length less that inset); used when free, without a
//     navigation check. After 1000 attempts: "Could not place all breakable objects in corridors".
// Without a candidate room (corridor), the rooms' (corridors') warning is logged at once.
//
// The list of templates is `breakableObjectPrefabs`, or the prefabs of the first `levelBreakables`
// entry whose dungeon levels cover the level being built (each level group its own props).
//
// Authored fields: "breakableObjectPrefabs", "levelBreakables" ([{"levelsMinMax": [1, 2],
// "prefabs": [...]}], both ends included), "breakableObjectInRoomsMinMax",
// "breakableObjectInRoomsDistance" (1), "breakableObjectInCorridorsMinMax",
// "breakableObjectInCorridorsDistance" (1), "minDistanceBetweenBreakableObjects" (5).
#include <array>
#include <span>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/assets/template.h"
#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/dungeon/i_breakable_placement.h"

class BreakableObject;
namespace engine {
class Transform;
}

namespace LevelGeneration {

class BreakablePlacement final : public engine::Component, public IBreakablePlacement {
    QUILLO_COMPONENT(BreakablePlacement)

public:
    // The breakables of one span of dungeon levels.
    struct LevelBreakables {
        glm::ivec2 levelsMinMax{1, 1};
        std::vector<engine::AssetRef<engine::Template>> prefabs;
        void Fields(engine::Binder& b);
    };

    void Fields(engine::Binder& b) override;

    void PrepareBreakables(LevelPrefabSticher& level) override;
    void PlaceBreakables(LevelPrefabSticher& level) override;

    // The breakables placed for the current level (destroyed ones read as empty handles).
    std::span<const engine::Handle<BreakableObject>> BreakableObjects() const { return breakableObjects; }
    // The three prepared copies of `tmpl` (empty handles before it was prepared).
    std::array<engine::Handle<BreakableObject>, 3> PreparedCopies(const engine::Template* tmpl) const;
    // The side of a room's rectangle a unit draw picks: floor(4 x draw), where a draw of exactly 1
    // (which would make a fifth side) picks the last one, 3.
    static int SideOf(float unitDraw);
    // The templates used at `dungeonLevel`.
    std::span<const engine::AssetRef<engine::Template>> PrefabsFor(int dungeonLevel) const;

    std::vector<engine::AssetRef<engine::Template>> breakableObjectPrefabs;
    std::vector<LevelBreakables> levelBreakables;
    glm::ivec2 breakableObjectInRoomsMinMax{0, 0};
    float breakableObjectInRoomsDistance = 1.0f;  // [Units: m]
    glm::ivec2 breakableObjectInCorridorsMinMax{0, 0};
    float breakableObjectInCorridorsDistance = 1.0f;  // [Units: m]
    float minDistanceBetweenBreakableObjects = 5.0f;  // [Units: m]

protected:
    void Awake() override;

private:
    bool Free(const glm::vec3& point) const;
    void Place(std::span<const engine::AssetRef<engine::Template>> types, const glm::vec3& point,
               engine::Transform* parent);
    void PlaceInRooms(LevelPrefabSticher& level, std::span<const engine::AssetRef<engine::Template>> types,
                      int count);
    void PlaceInCorridors(LevelPrefabSticher& level,
                          std::span<const engine::AssetRef<engine::Template>> types, int count);

    std::unordered_map<const engine::Template*, std::array<engine::Handle<BreakableObject>, 3>>
        preparedBreakablePrefabs;
    std::vector<engine::Handle<BreakableObject>> breakableObjects;
};

}  // namespace LevelGeneration
