#pragma once
// Registers the character components that templates and scenes may name: Character,
// CharacterModel, Ragdoll and Poser.
void RegisterCharacterComponents();
