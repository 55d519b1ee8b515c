#pragma once
// ParticleRenderer: how the particles of the ParticleSystem on the same object are drawn.
// Optional: a particle system without one is drawn as soft round alpha-blended billboards.
//
// Particles are camera-facing squares `size` wide (engine/fx/particle.h), coloured by the
// particle's colour; "additive" adds their light instead of blending (sparks, glows).
//
// Authored fields: "shape" (SoftCircle, Circle, Square), "additive".
#include <span>

#include "engine/core/component.h"

namespace engine {

enum class ParticleShapeLook { SoftCircle = 0, Circle = 1, Square = 2 };
inline std::span<const char* const> EnumNames(ParticleShapeLook*) {
    static constexpr const char* names[] = {"SoftCircle", "Circle", "Square"};
    return names;
}

class ParticleRenderer final : public Component {
    QUILLO_COMPONENT(ParticleRenderer)

public:
    ParticleRenderer() = default;
    void Fields(Binder& b) override;

    ParticleShapeLook Shape() const { return _shape; }
    void SetShape(ParticleShapeLook shape) { _shape = shape; }
    bool Additive() const { return _additive; }
    void SetAdditive(bool additive) { _additive = additive; }

private:
    ParticleShapeLook _shape = ParticleShapeLook::SoftCircle;
    bool _additive = false;
};

}  // namespace engine
