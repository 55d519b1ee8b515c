/*
 * Provides the steps shared by skills: remembering the caster, playing the sounds at its position
 * and binding the common fields. Derived skills call these versions from their own overrides.
 */
#include "game/progression/skill.h"

#include "engine/core/transform.h"
#include "engine/ui/ui_sprites.h"
#include "game/characters/character.h"

void Skill::Activate(Character* caster) {
    _caster = TrackedRef<Character>(caster);
    if (caster) _activationAudio.Play(caster->transform()->Position());
}

void Skill::Deactivate() {
    // A caster that is already gone gives null, and no sound is played.
    if (Character* caster = Caster()) _deactivationAudio.Play(caster->transform()->Position());
}

void Skill::Fields(engine::Binder& b) {
    b("_name", _name);
    b("_icon", _icon);
    b("_iconColor", _iconColor);
    b("_description", _description);
    b("_activationAudio", _activationAudio);
    b("_deactivationAudio", _deactivationAudio);
    b.RequireNotEmpty("_name", _name);
    if (b.Reading() && !engine::IsKnownSprite(_icon))
        b.Problem("_icon", "\"" + _icon + "\" is no interface sprite (a built-in name or a .png path)");
}
