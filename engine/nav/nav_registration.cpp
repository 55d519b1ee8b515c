/*
 * Hands the four navigation component types to the registry in one variadic call; a new type joins
 * the same list.
 */
#include "engine/nav/nav_registration.h"

#include "engine/assets/component_registry.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_link.h"
#include "engine/nav/nav_mesh_modifier.h"
#include "engine/nav/nav_mesh_surface.h"

namespace engine {

void RegisterNavComponents() {
    ComponentRegistry::Register<NavMeshSurface, NavMeshAgent, NavMeshLink, NavMeshModifier>();
}

}  // namespace engine
