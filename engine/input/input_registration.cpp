/*
 * Hands two types to their registries: InputBindings to the asset database under the name "input",
 * and TouchInputRig to the component registry.
 */
#include "engine/input/input_registration.h"

#include "engine/assets/asset_database.h"
#include "engine/assets/component_registry.h"
#include "engine/input/input_bindings.h"
#include "engine/input/touch_input_rig.h"

namespace engine {

void RegisterInputAssets(AssetDatabase& database) { database.RegisterType<InputBindings>("input"); }

void RegisterInputComponents() { ComponentRegistry::Register<TouchInputRig>(); }

}  // namespace engine
