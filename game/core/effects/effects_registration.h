#pragma once
// Registers the component types of the effects code (the effects service and the spell
// indicators) with the component registry. Called once at start-up.
void RegisterEffectsComponents();
