#pragma once
// IBreakablePlacement: how the level generator hands its levels to whatever scatters breakable
// objects through them. The generator calls it twice per level build (SpawnLevel):
//  - PrepareBreakables, before the level's rooms are instantiated: the moment to make the
//    template copies that placement copies from (made once per generator and kept across levels);
//  - PlaceBreakables, as the last step of the build, once every room and corridor stands and the
//    navigation mesh is built: the moment to place the level's breakables along room walls and in
//    corridors, as children of their room or corridor (they disappear with the level).
// Everything the placement needs is on the generator it is given: LevelTree() (each node's
// `roomRect`, `globalHeight`, `freeExitsIndexes`), SpawnedRoom(i) (its type, exits and object),
// SpawnedCorrdiors(i) (direction and object of each corridor), the level's space (its transform)
// and the corridor sizes of its settings. Without a placement the level has no breakables.
namespace LevelGeneration {

class LevelPrefabSticher;

class IBreakablePlacement {
public:
    virtual ~IBreakablePlacement() = default;

    virtual void PrepareBreakables(LevelPrefabSticher& level) = 0;
    virtual void PlaceBreakables(LevelPrefabSticher& level) = 0;
};

}  // namespace LevelGeneration
