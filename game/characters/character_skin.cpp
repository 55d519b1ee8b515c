// Character: its model, clips and equipment visuals.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/clip_player.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "game/characters/character.h"
#include "game/characters/character_data.h"
#include "game/characters/character_model.h"
#include "game/core/game_setup.h"

namespace {

using Names = GameSetup::AnimationSettings;

// Hand bones a weapon holder falls back to, in order, when a new model lacks the old holder's name.
constexpr const char* kFallbackHolders[] = {"Hand_R", "Hand_Right_jnt", "Hand_L", "Hand_Left_jnt"};

// Holder bones of models whose hands point the other way: a weapon put there is turned around.
bool TurnedHolder(const engine::Transform& holder) {
    // The comparison is exact and case-sensitive. Both names also stand in kFallbackHolders, so a
    // holder found there can be a turned one.
    const std::string& name = holder.gameObject()->Name();
    return name == "Hand_Right_jnt" || name == "Hand_Left_jnt";
}

// Item offsets are authored for hand bones of scale 0.01: they are divided by the holder's scale in
// hundredths.
glm::vec3 HolderOffset(const engine::Transform& holder, const glm::vec3& offset) {
    // A child's local position is multiplied by its parent's scale, and this division cancels
    // that. With scale 0.01 the factor is 1 and an offset of 0.5 stays 0.5, while with scale 1 the
    // factor is 100 and it becomes 0.005. Both end up 0.005 from the holder in the world. Only x
    // is read, so the holder's scale must be uniform.
    const float scale = holder.LossyScale().x / 0.01f;
    // A holder scaled to almost nothing would blow the offset up towards infinity, so it is then
    // used undivided.
    return std::abs(scale) > 1e-6f ? offset / scale : offset;
}

// Takes a handle and not a pointer because the player can be destroyed during either wait, so it
// is looked up again after each one. The rebind waits for the end of the frame because the bones
// SetSkin destroys are still in the hierarchy until then.
engine::Routine RefreshAnimationRoutine(engine::Handle<engine::ClipPlayer> handle) {
    if (engine::ClipPlayer* player = handle.Get()) player->SetEnabled(false);
    co_await engine::WaitForEndOfFrame();
    if (engine::ClipPlayer* player = handle.Get()) player->Rebind();
    co_await engine::WaitForEndOfFrame();
    if (engine::ClipPlayer* player = handle.Get()) {
        player->SetEnabled(true);
        player->Play(Names::Idle);
    }
}

}  // namespace

// The name is the key the clip is played by. SetEquipmentVisual calls this again with the idle and
// walk names to switch stances.
void Character::SetupAnimation(const CharacterAnimationSetting& setting, const char* name) {
    engine::ClipPlayer* player = _clipPlayer.Get();
    const engine::AnimationClip* clip = setting.Animation().Get();
    // A setting without a clip adds nothing (and leaves an entry of that name as it is).
    if (!player || !clip) return;
    player->AddClip(clip, name, setting.Speed(), setting.WrapMode());
}

// Rebuilds the clip table from nothing, then restarts the player. Character data and game setup
// are both optional, and whatever is present still gets its clips.
void Character::SetupGeneralAnimations() {
    engine::ClipPlayer* player = _clipPlayer.Get();
    const CharacterData* data = Data();
    if (!player) return;
    player->ClearClips();
    if (data) {
        SetupAnimation(data->IdleAnimation(), Names::Idle);
        SetupAnimation(data->WalkAnimation(), Names::Walk);
        SetupMoveAnimation(data->Attack1().Get());
        SetupMoveAnimation(data->Attack2().Get());
        SetupMoveAnimation(data->Attack3().Get());
        SetupMoveAnimation(data->Attack4().Get());
        SetupMoveAnimation(data->Attack5().Get());
        SetupAnimation(data->HurtAnimation(), Names::Hurt);
        SetupAnimation(data->KnockbackAnimation(), Names::Knockback);
        SetupAnimation(data->KnockupAnimation(), Names::KnockUp);
        SetupAnimation(data->JuggleAnimation(), Names::Juggle);
        SetupAnimation(data->FallAnimation(), Names::Fall);
        SetupAnimation(data->DownAnimation(), Names::Down);
        SetupAnimation(data->StandAnimation(), Names::Standing);
        // Without a shield clip, a blocked hit shows the hurt clip.
        SetupAnimation(data->ShieldAnimation().HasClip() ? data->ShieldAnimation() : data->HurtAnimation(),
                       Names::Shield);
    }
    // Death clips are keyed by the name of their death type, not by one of the fixed names.
    if (const GameSetup* setup = Setup())
        for (const Tolvern::FightSystem::DeathTypes& death : setup->DeathTypes())
            SetupAnimation(death.Animation(), death.Name().c_str());
    if (data) SetupAnimation(data->PickAnimation(), Names::Pickup);
    player->SetDefaultClip(Names::Idle);
    RefreshAnimation();
}

void Character::RefreshAnimation() {
    // An inactive object starts no routine: the clips are in the table, but no rebind or idle
    // start follows from this call.
    if (!_clipPlayer.Get() || !gameObject()->ActiveInHierarchy()) return;
    engine::StartRoutine(this, RefreshAnimationRoutine(_clipPlayer));
}

// Swaps the model below the clip player while the player's own object stays. Names of the weapon
// holder and body parts are noted first, the old children are destroyed, the new model is
// instantiated, and the noted names are looked up on it. The list of set-up moves is cleared even
// when there is no model or player and nothing else happens.
void Character::SetSkin(const engine::Template* model) {
    engine::Log::Info("Clearing moves");
    _setupMoves.clear();
    if (!_clipPlayer.Get()) _clipPlayer = gameObject()->GetComponentInChildren<engine::ClipPlayer>(true);
    engine::ClipPlayer* player = _clipPlayer.Get();
    if (!model || !player) return;
    engine::Transform* modelRoot = player->transform();

    // What to find again on the new model.
    const std::string holderName = _weaponHolder.Get() ? _weaponHolder->gameObject()->Name() : std::string();
    // A part without a position gets an empty name, which keeps index i the same in both lists for
    // the loop that restores them.
    std::vector<std::string> partNames;
    partNames.reserve(_bodyParts.size());
    for (const BodyPart& part : _bodyParts)
        partNames.push_back(part.Position() ? part.Position()->gameObject()->Name() : std::string());
    // The new model is created at this pose, so its parts already stand in the right place when
    // they later move under modelRoot.
    const glm::vec3 position = modelRoot->Position();
    const glm::quat rotation = modelRoot->Rotation();

    // The old bones go at the end of the frame; a held weapon re-parented below survives.
    for (engine::Transform* child : modelRoot->Children()) engine::Destroy(child->gameObject());

    engine::Scene& scene = *gameObject()->Scene();
    engine::GameObject* instance = engine::Instantiate(scene, *model, position, rotation, transform());
    // Searches start from here and not from the character, because old bones of the same names
    // exist until the end of the frame and could be found instead.
    engine::Transform* fresh = instance->transform();
    _skin.Set(instance->GetComponentInChildren<CharacterModel>(true));

    engine::Transform* holder = holderName.empty() ? nullptr : fresh->FindDescendant(holderName);
    // Becomes true only when the list supplied the holder. If the old holder was Hand_L and the
    // new model has just Hand_R, the search by name fails, the first candidate matches and this is
    // true.
    bool fallback = false;
    for (const char* name : kFallbackHolders) {
        if (holder) break;
        holder = fresh->FindDescendant(name);
        fallback = holder != nullptr;
    }
    _weaponHolder.Set(holder);

    for (std::size_t i = 0; i < _bodyParts.size(); ++i)
        _bodyParts[i].SetPosition(partNames[i].empty() ? nullptr : fresh->FindDescendant(partNames[i]));

    if (engine::Transform* item = _weaponHolderItemInstance.Get(); item && holder) {
        item->SetParent(holder, false);  // keeps its local rotation
        // The stored offset is the authored one, so it can be converted again for a new holder of
        // another scale.
        item->SetLocalPosition(HolderOffset(*holder, _weaponHolderItemOffset));
        if (fallback) item->Rotate(glm::vec3(0.0f, 0.0f, 180.0f), engine::Space::Self);
    }

    // The new model's parts move under the character's model object; its emptied root goes.
    const std::vector<engine::Transform*> parts = fresh->Children();
    // The loop runs over a copy of the child list, since each SetParent takes a child away from
    // fresh. The instance may be destroyed only after that, or its parts would go with it.
    for (engine::Transform* part : parts) part->SetParent(modelRoot, true);
    engine::Destroy(instance);

    // Comes last because it ends by scheduling a rebind, which needs the new bones in place under
    // the player.
    SetupGeneralAnimations();
}

void Character::SetEquipmentVisual(engine::GameObject* item, equipmentVisualType type, const glm::vec3& positionOffset,
                                   const glm::vec3& rotationOffset, float scale, int stance) {
    engine::Transform* holder = type == equipmentVisualType::Weapon ? _weaponHolder.Get() : nullptr;
    // An item that is already held is not destroyed, so the same object can be passed again with
    // new offsets or scale.
    if (engine::Transform* held = _weaponHolderItemInstance.Get(); held && (!item || held != item->transform()))
        engine::Destroy(held->gameObject());
    _weaponHolderItemInstance.Reset();

    if (holder && item) {
        engine::Transform* t = item->transform();
        t->SetLocalScale(glm::vec3(scale));
        t->SetParent(holder, false);
        t->SetLocalPosition(HolderOffset(*holder, positionOffset));
        t->SetLocalRotation(engine::math::FromEuler(rotationOffset));
        // SetLocalRotation has just overwritten the rotation, so equipping the same item
        // repeatedly does not add up half turns.
        if (TurnedHolder(*holder)) t->Rotate(glm::vec3(0.0f, 0.0f, 180.0f), engine::Space::Self);
        _weaponHolderItemInstance = t;
        // Kept unconverted for SetSkin, which divides it by the scale of the next holder.
        _weaponHolderItemOffset = positionOffset;
    }

    const CharacterData* data = Data();
    if (data && stance > 0 && !data->OverrideStances().empty()) {
        const std::size_t last = data->OverrideStances().size() - 1;
        // Stances count from 1 and the last row serves all higher numbers. With three rows, stance
        // 1 gives row 0 and stance 5 gives min(4, 2) = row 2. Stance 0 or below takes the
        // character's own set in the other branch.
        const OverrideStance& chosen = data->OverrideStances()[std::min(static_cast<std::size_t>(stance - 1), last)];
        if (chosen.IdleAnimation().HasClip()) SetupAnimation(chosen.IdleAnimation(), Names::Idle);
        if (chosen.WalkAnimation().HasClip()) SetupAnimation(chosen.WalkAnimation(), Names::Walk);
        if (const Tolvern::FightSystem::Move* attack = chosen.Attack1().Get()) {
            SetupMoveAnimation(attack);
            _attack1 = attack;
        } else {
            // The character's own first attack needs no setup here, as SetupGeneralAnimations has
            // already passed it to SetupMoveAnimation.
            _attack1 = data->Attack1().Get();
        }
        _footStepFrames = chosen.FootStepsFrames().empty() ? data->FootStepsFrames() : chosen.FootStepsFrames();
    } else if (data) {
        SetupAnimation(data->IdleAnimation(), Names::Idle);
        SetupAnimation(data->WalkAnimation(), Names::Walk);
        _attack1 = data->Attack1().Get();
        _footStepFrames = data->FootStepsFrames();
    }
    // Raised on every path, even without data, and after the attack and footstep frames have
    // changed, so subscribers read the new values.
    OnSetStance.Raise();
}
