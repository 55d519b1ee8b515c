/*
 * Binds the two particle look settings, without further checks on reading.
 */
#include "engine/render/particle_renderer.h"

#include "engine/core/binder.h"

namespace engine {

void ParticleRenderer::Fields(Binder& b) {
    b("shape", _shape);
    b("additive", _additive);
}

}  // namespace engine
