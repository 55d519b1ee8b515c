#pragma once
// SandboxWalker: stands in for a character in the Sandbox scene. It walks round a circle, facing
// where it goes, hopping now and then; it draws its blob shadow every frame, lays a few blood
// splats along its path when it starts and drops another one every `_splatInterval` seconds.
//
// Authored fields: "_center", "_radius", "_speed" (along the path), "_hopHeight", "_hopRate"
// (hops per second), "_shadowSize", "_bloodSize", "_bloodColor", "_startSplats", "_splatInterval"
// (0: none after the start).
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component.h"

class SandboxWalker : public engine::Component {
    QUILLO_COMPONENT(SandboxWalker)

public:
    SandboxWalker();
    void Fields(engine::Binder& b) override;

    float Speed() const { return _speed; }
    // [Units: world units / s] [Limit: >= 0, clamped]
    void SetSpeed(float speed);
    // The point of the path at `angle` [Units: radians], hop not included.
    glm::vec3 PathPoint(float angle) const;

protected:
    void Start() override;
    void Update() override;

private:
    glm::vec3 _center{0.0f};
    float _radius = 3.0f;         // [Units: world units] [Limit: > 0]
    float _speed = 2.5f;          // [Units: world units / s]
    float _hopHeight = 0.0f;      // [Units: world units]
    float _hopRate = 0.5f;        // [Units: 1 / s]
    float _shadowSize = 1.6f;     // [Units: world units]
    float _bloodSize = 0.8f;      // [Units: world units]
    glm::vec4 _bloodColor{0.55f, 0.03f, 0.03f, 0.9f};
    int _startSplats = 0;
    float _splatInterval = 0.0f;  // [Units: s]

    float _angle = 0.0f;          // [Units: radians]
    float _hopClock = 0.0f;       // [Units: s]
    float _splatClock = 0.0f;     // [Units: s]
};
