/*
 * Hands the eight component types of the rooms' world objects to the engine's registry in a single
 * call; BreakableLoot goes in along with the seven types the header lists.
 */
#include "game/world/world_object_components.h"

#include "engine/assets/component_registry.h"
#include "game/world/breakable_loot.h"
#include "game/world/breakable_object.h"
#include "game/world/contact_event.h"
#include "game/world/damage_area_trap.h"
#include "game/world/event_interactable.h"
#include "game/world/object_reseter.h"
#include "game/world/rail_trap.h"
#include "game/world/trap_switch.h"

void RegisterWorldObjectComponents() {
    engine::ComponentRegistry::Register<BreakableObject, BreakableLoot, DamageAreaTrap, RailTrap, TrapSwitch,
                                        EventInteractable, ContactEvent, ObjectReseter>();
}
