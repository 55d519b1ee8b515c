/*
 * One Register call covers both component types, so a new effects component joins its template
 * argument list.
 */
#include "game/core/effects/effects_registration.h"

#include "engine/assets/component_registry.h"
#include "game/core/effects/effects_service.h"
#include "game/core/effects/spell_indicator.h"

void RegisterEffectsComponents() { engine::ComponentRegistry::Register<EffectsService, SpellIndicator>(); }
