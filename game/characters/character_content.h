#pragma once
// Registers the character data side of the game with the content layer:
//   characters/  CharacterData (one file per kind of fighting unit)
// and the components of this side that templates may name: Damageable, GenericHealth, UnitHealth.
namespace engine {
class AssetDatabase;
}

void RegisterCharacterContent(engine::AssetDatabase& db);
