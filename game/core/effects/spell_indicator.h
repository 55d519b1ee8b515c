#pragma once
// SpellIndicator: a mark projected on the ground where a move will strike, filling up as the move
// winds up. Instances are spawned through the pools; the fight system shows, hides, moves and
// fills them.
//
//  - Hide()/Show() switch every mesh renderer below the indicator off/on (the object itself stays
//    active, so the pools still see it as spawned).
//  - SetProgress(p) (clamped to 0..1) scales the "_fill" part across the ground (x and z) from
//    nothing at 0 to its authored size at 1.
//
// Authored fields: "_fill" (a part of the same template, "#Fill"; optional).
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object_ref.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"

class SpellIndicator : public engine::Component {
    QUILLO_COMPONENT(SpellIndicator)

public:
    SpellIndicator() = default;
    void Fields(engine::Binder& b) override;

    void Show();
    void Hide();
    bool Shown() const { return _shown; }
    // [Limit: 0..1, clamped; NaN is ignored]
    void SetProgress(float progress);
    float Progress() const { return _progress; }
    void SetPosition(const glm::vec3& position) { transform()->SetPosition(position); }

protected:
    void Awake() override;

private:
    void SetRenderers(bool on);

    engine::ObjectRef<engine::Transform> _fill;
    glm::vec3 _fillScale{1.0f};
    std::vector<engine::Handle<engine::MeshRenderer>> _renderers;
    float _progress = 1.0f;
    bool _shown = true;
};
