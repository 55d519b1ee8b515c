// Character: attack, damage, stun and death. (Placeholder definitions until they are written.)
#include "game/characters/character.h"

void Character::Attack(inputType) {}
void Character::Damage(Character*, const HitData&, const DeathTypeReference&, float) {}
void Character::Die(const DeathTypeReference&, float) {}
void Character::Kill() {}
void Character::Interact() {}
bool Character::HaveArmor() const { return _damageProtection; }
bool Character::HaveInvulnerability() const { return _damageProtection; }
void Character::StunRoutine() {}
void Character::DeathRoutine() {}
void Character::LeniencyCheck() {}
