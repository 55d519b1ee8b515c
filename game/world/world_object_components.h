#pragma once
// Registers the component types of the rooms' world objects with the component registry, so that
// templates and scenes can name them: BreakableObject, DamageAreaTrap, RailTrap, TrapSwitch,
// EventInteractable, ContactEvent, ObjectReseter.
void RegisterWorldObjectComponents();
