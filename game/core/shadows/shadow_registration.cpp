/*
 * Hands the base mimic shadow and its two copying kinds to the component registry in one call.
 */
#include "game/core/shadows/shadow_registration.h"

#include "engine/assets/component_registry.h"
#include "game/core/shadows/mimic_mesh_shadow.h"
#include "game/core/shadows/mimic_shadow.h"
#include "game/core/shadows/mimic_skinned_shadow.h"

void RegisterShadowComponents() {
    engine::ComponentRegistry::Register<MimicShadow, MimicMeshShadow, MimicSkinnedShadow>();
}
