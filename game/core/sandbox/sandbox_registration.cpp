/*
 * Hands both sandbox component types to the registry in one variadic template call.
 */
#include "game/core/sandbox/sandbox_registration.h"

#include "engine/assets/component_registry.h"
#include "game/core/sandbox/sandbox_panel.h"
#include "game/core/sandbox/sandbox_walker.h"

void RegisterSandboxComponents() { engine::ComponentRegistry::Register<SandboxWalker, SandboxPanel>(); }
