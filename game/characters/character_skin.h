#pragma once
// CharacterSkin: a character's visible model and what hangs on it — the clip player that animates
// the model and the clips registered on it, the CharacterModel of its rigid parts, the weapon holder
// and the item it shows, and the body parts the moves attach to.
//
// Owned by Character, which forwards its public model and equipment calls here. The weapon holder,
// the body parts and the model are authored on the character: Character::Fields binds them under
// its own keys ("_bodyParts", "_weaponHolder", "_skin") through the Authored* accessors. Everything
// else here is run-time state, taken from the live objects by Bind.
//
// Clips are registered by name on the clip player: the data's general clips under the setup's
// animation names, a move's clip under the move's id (and so on along its chain moves), a death
// type's clip under the death type's name. A setting without a clip registers nothing.
//
// Nothing here runs per step; the per-frame readers (Player, Model, BodyPart) allocate nothing.
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/handle.h"
#include "engine/core/object_ref.h"
#include "engine/core/transform.h"
#include "game/characters/character_model.h"

namespace engine {
class Binder;
class ClipPlayer;
class Component;
class GameObject;
class Template;
}  // namespace engine
namespace Tolvern::FightSystem {
class Move;
}
class CharacterAnimationSetting;
class CharacterData;
class GameSetup;

// An attachment point of the model used by moves (indexed by the fight system's body parts).
class CharacterBodyPart {
public:
    const std::string& Name() const { return _name; }
    engine::Transform* Position() const { return _position.Get(); }
    void SetPosition(engine::Transform* position) { _position.Set(position); }
    void Fields(engine::Binder& b);

private:
    std::string _name;  // authoring label
    engine::ObjectRef<engine::Transform> _position;
};

class CharacterSkin {
public:
    // ---- authored on the character (bound by Character::Fields) ----
    std::vector<CharacterBodyPart>& AuthoredBodyParts() { return _bodyParts; }
    engine::ObjectRef<engine::Transform>& AuthoredWeaponHolder() { return _weaponHolder; }
    engine::ObjectRef<CharacterModel>& AuthoredModel() { return _model; }

    // Takes the clip player below `character` and, when none is authored, its CharacterModel, and
    // remembers the model root's scale (RestoreScale).
    void Bind(engine::GameObject& character);

    engine::ClipPlayer* Player() const { return _clipPlayer.Get(); }
    CharacterModel* Model() const;
    engine::Transform* WeaponHolder() const { return _weaponHolder.Get(); }
    // The item shown in the weapon holder (null: none).
    engine::Transform* HeldItem() const { return _heldItem.Get(); }
    const std::vector<CharacterBodyPart>& BodyParts() const { return _bodyParts; }
    // The transform of body part `part`, the index clamped to the last one (null without parts).
    engine::Transform* BodyPart(int part) const;
    // The model root back at the scale Bind found (a sliced body had shrunk it to nothing).
    void RestoreScale();

    // ---- clips ----
    // Registers the setting's clip under `name` (nothing without a clip player or a clip; an entry
    // of that name is replaced).
    void AddClip(const CharacterAnimationSetting& setting, const char* name);
    // Registers the move's clip under its id unless an entry of that name exists, then the clips of
    // the moves its chain leads to (a looping chain stops at the first move seen again).
    void AddMoveClips(const Tolvern::FightSystem::Move* move);
    // Clears the clip player and registers everything a character plays: the data's general clips
    // and its five attacks, the setup's death types, the pickup clip; "Idle" becomes the default
    // clip, then Refresh. A blocked hit shows the hurt clip when the data has no shield clip.
    void RegisterClips(const CharacterData* data, const GameSetup* setup, engine::Component& host);
    // Over two frame ends, run by `host`: disables the clip player, rebinds its bones, enables it
    // and plays "Idle" (nothing without a clip player or while `host` is inactive).
    void Refresh(engine::Component& host);
    // Cross-fades to the clip registered under the move's id in 0.1 s.
    void CrossFadeMove(const Tolvern::FightSystem::Move* move);

    // ---- model and equipment ----
    // Replaces the visible model below `character` by a copy of `model` (a model root with its own
    // clip player and CharacterModel): the held item moves to the holder of the same name on the
    // new model (or to a hand bone), the body parts to the bones of their names. False (and nothing
    // changed) without a model or a clip player; the caller registers the clips again.
    bool Replace(const engine::Template* model, engine::GameObject& character);
    // Shows `item` in the weapon holder (`weaponSlot` false: no holder, so nothing is shown); the
    // item shown before goes unless it is this one. `positionOffset` is in hundredths of the
    // holder's scale, `rotationOffset` in Euler degrees.
    void ShowItem(engine::GameObject* item, bool weaponSlot, const glm::vec3& positionOffset,
                  const glm::vec3& rotationOffset, float scale);

private:
    std::vector<CharacterBodyPart> _bodyParts;
    engine::ObjectRef<engine::Transform> _weaponHolder;
    engine::ObjectRef<CharacterModel> _model;
    engine::Handle<engine::ClipPlayer> _clipPlayer;
    engine::Handle<engine::Transform> _heldItem;
    // The held item's position offset, applied again when the model changes.
    glm::vec3 _heldItemOffset{0.0f};
    glm::vec3 _originalScale{1.0f};
    std::vector<const Tolvern::FightSystem::Move*> _setupMoves;
};
