#pragma once
// TrailRenderer: a ribbon left behind by a moving object (weapon swings, projectiles).
//
// After every frame's updates the trail records its object's position when it has moved at
// least `minVertexDistance` since the last point; points live `time` seconds of scaled time (a
// paused game freezes trails). The ribbon faces the camera, `startWidth` wide at the object and
// `endWidth` at its oldest end, coloured from `startColor` to `endColor` along its age. At most
// `maxPoints` points are kept (the oldest go first); recording allocates nothing.
//
// Authored fields: "time", "startWidth", "endWidth", "startColor", "endColor",
// "minVertexDistance", "maxPoints", "emitting", "additive".
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/active_set.h"

namespace engine {

class TrailRenderer final : public Component {
    QUILLO_COMPONENT(TrailRenderer)

public:
    struct Point {
        glm::vec3 position{0.0f};
        float birth = 0.0f;  // trail clock when recorded [Units: s]
    };

    TrailRenderer();
    void Fields(Binder& b) override;

    float Time() const { return _time; }
    void SetTime(float seconds);  // [Units: s] [Limit: > 0]
    bool Emitting() const { return _emitting; }
    // While not emitting, no new points are recorded; the old ones still age away.
    void SetEmitting(bool emitting) { _emitting = emitting; }
    // Drops every point (call after a teleport, so no streak joins the two places).
    void Clear();

    float StartWidth() const { return _startWidth; }
    float EndWidth() const { return _endWidth; }
    const glm::vec4& StartColor() const { return _startColor; }
    const glm::vec4& EndColor() const { return _endColor; }
    bool Additive() const { return _additive; }

    // Live points from the oldest to the newest, and each one's age over `time` (0 new, 1 gone).
    std::size_t PointCount() const { return _count; }
    const Point& PointAt(std::size_t i) const;
    float NormalizedAge(std::size_t i) const;

    // Ages the points by `dt` and records the object's position (what LateUpdate does).
    void Advance(float dt);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    friend class ActiveSet<TrailRenderer>;
    ActiveSlot& RenderSlot() { return _slot; }

    float _time = 0.5f;
    float _startWidth = 0.3f;
    float _endWidth = 0.0f;
    glm::vec4 _startColor{1.0f, 1.0f, 1.0f, 0.8f};
    glm::vec4 _endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float _minVertexDistance = 0.1f;
    int _maxPoints = 64;
    bool _emitting = true;
    bool _additive = false;

    std::vector<Point> _points;  // ring of maxPoints
    std::size_t _count = 0;
    std::size_t _head = 0;  // next slot to write
    float _clock = 0.0f;
    ActiveSlot _slot;
};

}  // namespace engine
