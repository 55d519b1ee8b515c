#pragma once
// BreakableObject: a crate, barrel, urn or the like that shatters when it is hit.
//
// It takes hits through the Damageable on its own object (so its collider must be on a layer the
// attackers hit); any hit breaks it, once. Its pieces are cut in advance from the intact mesh
// (BreakableFragments) and wait, hidden, under a child "Shattered pieces"; a break swaps the
// intact mesh for them and throws them along ballistic paths to the ground.
//
// Preparing the pieces (before the first frame, unless prepared already):
//  - PrepareFragments cuts `originalMesh` (its mesh taken into this object's own space) with depth
//    `iterations`; ShareFragments takes the pieces another copy of the same object cut instead, so
//    that copies made during a level's build cut nothing (the level placement does that);
//  - every piece becomes an object under "Shattered pieces" (this object's origin, no rotation):
//    at its centre P, drawn with the intact mesh's material, its cut faces in a child drawn with
//    `crossSectionMat`;
//  - its launch direction is the unit vector of (the unit vector from P toward the intact mesh's
//    centre C, plus up), in this object's own space: a direction, never moved like a point;
//  - its rotation on landing is LookRotation(direction, up) * LookRotation(down, left).
//
// Breaking (Break; the Damageable's damage hook; a second call, even in the same step, does
// nothing):
//  1. the intact mesh is hidden, the pieces shown, the collider on this object switched off at
//     once (later queries no longer find it), and the object is destroyed `lifetimeAfterBreaking`
//     seconds later (scaled time);
//  2. each piece's velocity is its direction times a strength drawn from `impulseMinMax`, and its
//     time to the ground follows from that velocity's height component, its centre's height and
//     `gravity.y` (TimeToGround);
//  3. the rewards are drawn — coins from `coinsToAdd`, thrown from the intact mesh's position, and
//     `_lootTries` loot draws from the world point of `_spawnOffset` — and handed to every
//     IBreakableRewards on this object (game/world/i_breakable_rewards.h);
//  4. `breakingSoundAsset` plays (when it has a clip), OnBreak is raised and the process-wide
//     BrokenCount goes up.
// Flight (every rendered frame, through the game manager's managed loop, while pieces fly): the
// break's clock runs; each piece not yet down moves by its velocity, then gravity changes the
// velocity, and its rotation is the unclamped blend from none to its landing rotation by the share
// of its time to the ground that has passed (StepPiece); at a height of 0 or less (in this object's
// space: its origin stands on the floor) it stays where it is. A piece that starts at or below the
// ground lies there from the first frame, turned as it lands; one that never comes down (no
// downward pull) does not turn.
//
// Authored fields: "coinsToAdd" (an AdvanceRange, default 0..10), "_lootTries" (1), "_spawnOffset",
// "lifetimeAfterBreaking" (8 s), "originalMesh" (the intact visual: an object with a MeshFilter and a
// MeshRenderer, "#Model"), "iterations" (3) [Limit: 0..6], "crossSectionMat" (a material),
// "impulseMinMax" ([min, max] launch strength, world units / s), "gravity" (world units / s², y < 0),
// "breakingSoundAsset" (an AudioData).
#include <memory>
#include <span>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/event_methods.h"
#include "engine/core/handle.h"
#include "engine/core/object_ref.h"
#include "engine/render/material.h"
#include "game/core/audio_data.h"
#include "game/core/i_updateable.h"
#include "game/core/tools/advance_range.h"

class BreakableFragments;
class Damageable;

class BreakableObject : public engine::Component, public IUpdateable {
    QUILLO_COMPONENT(BreakableObject)

public:
    struct ShatterPiece {
        engine::Handle<engine::GameObject> gameObject;
        glm::vec3 pieceCenter{0.0f};       // its centre in this object's space [Units: world units]
        glm::vec3 localForceVector{0.0f};  // its launch direction, from the break on its velocity
        glm::quat onGroundRotation{1.0f, 0.0f, 0.0f, 0.0f};
        float timeToGround = 0.0f;  // [Units: s]
        bool hitGround = false;
    };

    BreakableObject() = default;
    ~BreakableObject() override;
    void Fields(engine::Binder& b) override;
    // Event methods: "Break".
    static void Methods(engine::MethodList& m);

    // Cuts the pieces now (see above); any earlier pieces are replaced.
    void PrepareFragments();
    // Takes the pieces `source` cut (it must have prepared them): nothing is cut. False when the
    // source has none.
    bool ShareFragments(const BreakableObject& source);
    // The pieces cut for this object or taken from another (null before preparing).
    const std::shared_ptr<const BreakableFragments>& Fragments() const { return _fragments; }

    void Break();
    bool Broken() const { return _broken; }
    bool Exploding() const { return exploding; }
    // [Units: s]
    float ExplosionTime() const { return explTimer; }
    std::span<const ShatterPiece> ShatterPieces() const { return shatterPieces; }
    engine::GameObject* PiecesParent() const { return piecesParent.Get(); }
    engine::GameObject* OriginalMesh() const { return originalMesh.Get(); }

    // Raised once, when it breaks.
    engine::Event<BreakableObject*> OnBreak;
    // Breaks so far in this process (tools read how many a run added).
    static long long BrokenCount();

    // The time a body thrown up at `velocityY` from height `height` takes to reach height 0 under
    // the vertical acceleration `gravityY`: 0 when it starts at or below the ground, and infinity
    // when it never comes down (no downward pull and no downward speed). [Units: s]
    static float TimeToGround(float velocityY, float height, float gravityY);
    // One frame of a piece's flight (see above); `elapsed` is the break's clock after this frame.
    // Nothing once it is on the ground.
    static void StepPiece(ShatterPiece& piece, glm::vec3& localPosition, glm::quat& localRotation,
                          const glm::vec3& gravity, float elapsed, float deltaTime);

    void AddUpdateable() override;
    void RemoveUpdateable() override;
    void ManagedUpdate() override;

    Tolvern::Tools::AdvanceRange coinsToAdd{0.0f, 10.0f};
    float lifetimeAfterBreaking = 8.0f;  // [Units: s]
    int iterations = 3;
    engine::Material crossSectionMat;
    glm::vec2 impulseMinMax{2.0f, 4.0f};    // [Units: world units / s]
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};  // [Units: world units / s^2]
    AudioData breakingSoundAsset;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void BuildPieces();
    void Unsubscribe();

    int _lootTries = 1;
    glm::vec3 _spawnOffset{0.0f};
    engine::ObjectRef<engine::GameObject> originalMesh;

    // ---- run state ----
    engine::Handle<Damageable> _damageable;
    std::shared_ptr<const BreakableFragments> _fragments;
    engine::Handle<engine::GameObject> piecesParent;
    std::vector<ShatterPiece> shatterPieces;
    bool _broken = false;
    bool exploding = false;
    float explTimer = 0.0f;
    float _destroyIn = -1.0f;  // [Units: s] < 0: not scheduled
    bool _updating = false;
};
