#pragma once
// MeshRenderer: draws the mesh of the MeshFilter on the same object with a Material.
//
//     {"type": "MeshRenderer", "color": [0.2, 0.5, 1.0], "emission": [0, 0, 0], "unlit": false,
//      "castShadows": true, "receiveShadows": true, "useProbes": false, "texture": ""}
// The fields are those of Material (engine/render/material.h). Drawn while active and enabled;
// objects with a negative scale (mirror copies) are drawn with their faces the right way out.
// A silhouette colour (alpha > 0; set by code) shows the mesh as a flat shape of that colour
// wherever opaque geometry hides it: characters behind walls stay readable. A flash amount (0..1,
// set by code, not authored) blends the shaded surface toward white: the game lights a struck body
// with it for a moment.
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/active_set.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"

namespace engine {

class MeshRenderer final : public Component {
    QUILLO_COMPONENT(MeshRenderer)

public:
    MeshRenderer() = default;
    void Fields(Binder& b) override { _material.Fields(b); }

    const Material& GetMaterial() const { return _material; }
    Material& EditMaterial() { return _material; }
    void SetMaterial(const Material& material) { _material = material; }
    // Linear RGBA; alpha 0 (the default): no silhouette.
    const glm::vec4& Silhouette() const { return _silhouette; }
    void SetSilhouette(const glm::vec4& color) { _silhouette = color; }

    // How far the drawn surface is blended toward white. [Limit: 0..1]
    float Flash() const { return _flash; }
    void SetFlash(float amount) { _flash = amount < 0.0f ? 0.0f : (amount > 1.0f ? 1.0f : amount); }

    // The filter on the same object (looked up once and remembered), or null.
    MeshFilter* Filter() const;
    // Its mesh, or null.
    const Mesh* GetMesh() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ActiveSet<MeshRenderer>;
    ActiveSlot& RenderSlot() { return _slot; }

    Material _material;
    glm::vec4 _silhouette{0.0f};
    float _flash = 0.0f;
    mutable Handle<MeshFilter> _filter;
    ActiveSlot _slot;
};

}  // namespace engine
