#pragma once
// Ragdoll: an object made of several physics bodies tied by joints (the dismembered body a slicing
// death leaves behind, for example) that falls apart each time it is activated.
//
// Each activation (a spawn from a pool included):
//  1. the first time, it collects the bodies among its children and the rest pose (local position
//     and rotation) of every descendant;
//  2. it joins the game manager's managed loop and restarts its clocks;
//  3. every body is made kinematic with zero velocity and every part goes back to its rest pose, so
//     a reused object starts whole.
// Every frame: once `_forceDelay` seconds have passed, every body becomes dynamic and is blown away
// from the explosion centre (the local point `_forceOffset`, moved by a random point within
// `_randomness`) with a random force in [`_minForce`, `_maxForce`] falling off to 0 at
// `_forceRadius`. After `_lifeTime` seconds the object goes: back to its pool when it was spawned
// from one (a pooled object is never destroyed), destroyed otherwise.
//
// Authored fields: "_minForce", "_maxForce", "_forceOffset", "_forceRadius", "_randomness",
// "_forceDelay", "_lifeTime".
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "game/core/i_updateable.h"

class Ragdoll : public engine::Component, public IUpdateable {
    QUILLO_COMPONENT(Ragdoll)

public:
    Ragdoll() = default;
    void Fields(engine::Binder& b) override;

    void AddUpdateable() override;
    void RemoveUpdateable() override;
    void ManagedUpdate() override;

    // [Units: N] Defaults 300 and 1500.
    float MinForce() const { return _minForce; }
    float MaxForce() const { return _maxForce; }
    // [Units: s]
    float ForceDelay() const { return _forceDelay; }
    float LifeTime() const { return _lifeTime; }
    // Time since the last activation, counted until the explosion. [Units: s]
    float CurrentTime() const { return _currentTime; }
    // Time left before the object goes. [Units: s]
    float CurrentLifetime() const { return _currentLifetime; }
    bool ForceApplied() const { return _forceApplied; }
    std::size_t BodyCount() const { return _bodies.size(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct RestPose {
        engine::Handle<engine::Transform> transform;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    void Collect();
    void Explode();
    void Leave();

    float _minForce = 300.0f;
    float _maxForce = 1500.0f;
    glm::vec3 _forceOffset{0.0f};
    float _forceRadius = 1.0f;
    float _randomness = 0.0f;
    float _forceDelay = 0.0f;
    float _currentTime = 0.0f;
    bool _setup = false;
    bool _forceApplied = false;
    float _lifeTime = 10.0f;
    float _currentLifetime = 0.0f;
    std::vector<engine::Handle<engine::Rigidbody>> _bodies;
    std::vector<RestPose> _originalStructure;
    bool _gone = false;  // sent back or destroyed; waits for the next activation
};
