#pragma once
// Registers the component types of the mimic shadows (the mirrored copy of an object, of a mesh
// and of a skinned model) with the component registry. Called once at start-up.
void RegisterShadowComponents();
