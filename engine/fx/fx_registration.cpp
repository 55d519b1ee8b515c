/*
 * Registers the ParticleSystem component type with the component registry.
 */
#include "engine/fx/fx_registration.h"

#include "engine/assets/component_registry.h"
#include "engine/fx/particle_system.h"

namespace engine {

void RegisterFxComponents() {
    ComponentRegistry::Register<ParticleSystem>();
}

}  // namespace engine
