#pragma once
// LevelTreeHost: what the level generator asks of the scene that builds its levels. Every hook is
// optional; without a host the generator only grows and checks trees (tools and tests).
namespace LevelGeneration {

class LevelTreeHost {
public:
    virtual ~LevelTreeHost() = default;
    // Removes everything spawned for the previous level. Called at the start of every level and
    // before every attempt.
    virtual void CleanSpawnedObjects() {}
    // Builds the accepted `levelTree` in the scene: rooms and corridors, enemies, the minimap.
    virtual void SpawnLevel() {}
    // No level could be generated: the caller gets LevelGenerationOutcome::NoLevel as well, and the
    // generator's levelTree is empty. Free what the attempts left behind.
    virtual void NoLevelGenerated() {}
};

}  // namespace LevelGeneration
