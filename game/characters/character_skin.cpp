// CharacterSkin: the character's model, its clips and the item in its weapon holder.
#include "game/characters/character_skin.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/clip_player.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/binder.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "game/characters/character_animation_setting.h"
#include "game/characters/character_data.h"
#include "game/characters/character_model.h"
#include "game/core/game_setup.h"
#include "game/fight/chain_move.h"
#include "game/fight/move.h"

namespace {

using Names = GameSetup::AnimationSettings;
using MoveAsset = Tolvern::FightSystem::Move;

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

// Registers the clip of `move` under the move's id unless an entry of that name exists, then the
// same for the moves its chain entries lead to. A chain that leads back to a move already seen in
// this registration (a looping combo) stops there.
void RegisterMoveClips(engine::ClipPlayer& player, const MoveAsset* move, std::vector<const MoveAsset*>& seen) {
    if (!move || std::find(seen.begin(), seen.end(), move) != seen.end()) return;
    seen.push_back(move);
    const engine::AnimationClip* clip = move->Animation().Get();
    if (clip && !move->Id().empty() && !player.HasClip(move->Id())) player.AddClip(clip, move->Id());
    for (const Tolvern::FightSystem::ChainMove& chain : move->ChainMoves())
        RegisterMoveClips(player, chain.Move().Get(), seen);
}

}  // namespace

void CharacterBodyPart::Fields(engine::Binder& b) {
    b("_name", _name);
    b("_position", _position);
}

// ---- the live objects ----

void CharacterSkin::Bind(engine::GameObject& character) {
    _clipPlayer = character.GetComponentInChildren<engine::ClipPlayer>(true);
    if (!_model.Get()) _model.Set(character.GetComponentInChildren<CharacterModel>(true));
    if (engine::ClipPlayer* player = _clipPlayer.Get()) _originalScale = player->transform()->LocalScale();
}

CharacterModel* CharacterSkin::Model() const { return _model.Get(); }

engine::Transform* CharacterSkin::BodyPart(int part) const {
    if (_bodyParts.empty()) return nullptr;
    const int last = static_cast<int>(_bodyParts.size()) - 1;
    return _bodyParts[static_cast<std::size_t>(std::clamp(part, 0, last))].Position();
}

void CharacterSkin::RestoreScale() {
    if (engine::ClipPlayer* player = _clipPlayer.Get()) player->transform()->SetLocalScale(_originalScale);
}

// ---- clips ----

void CharacterSkin::AddClip(const CharacterAnimationSetting& setting, const char* name) {
    engine::ClipPlayer* player = _clipPlayer.Get();
    const engine::AnimationClip* clip = setting.Animation().Get();
    // A setting without a clip adds nothing (and leaves an entry of that name as it is).
    if (!player || !clip) return;
    player->AddClip(clip, name, setting.Speed(), setting.WrapMode());
}

void CharacterSkin::AddMoveClips(const MoveAsset* move) {
    engine::ClipPlayer* player = _clipPlayer.Get();
    if (!move || !player) return;
    std::vector<const MoveAsset*> seen;
    RegisterMoveClips(*player, move, seen);
}

void CharacterSkin::RegisterClips(const CharacterData* data, const GameSetup* setup, engine::Component& host) {
    engine::ClipPlayer* player = _clipPlayer.Get();
    if (!player) return;
    player->ClearClips();
    if (data) {
        AddClip(data->IdleAnimation(), Names::Idle);
        AddClip(data->WalkAnimation(), Names::Walk);
        AddMoveClips(data->Attack1().Get());
        AddMoveClips(data->Attack2().Get());
        AddMoveClips(data->Attack3().Get());
        AddMoveClips(data->Attack4().Get());
        AddMoveClips(data->Attack5().Get());
        AddClip(data->HurtAnimation(), Names::Hurt);
        AddClip(data->KnockbackAnimation(), Names::Knockback);
        AddClip(data->KnockupAnimation(), Names::KnockUp);
        AddClip(data->JuggleAnimation(), Names::Juggle);
        AddClip(data->FallAnimation(), Names::Fall);
        AddClip(data->DownAnimation(), Names::Down);
        AddClip(data->StandAnimation(), Names::Standing);
        // Without a shield clip, a blocked hit shows the hurt clip.
        AddClip(data->ShieldAnimation().HasClip() ? data->ShieldAnimation() : data->HurtAnimation(), Names::Shield);
    }
    if (setup)
        for (const Tolvern::FightSystem::DeathTypes& death : setup->DeathTypes())
            AddClip(death.Animation(), death.Name().c_str());
    if (data) AddClip(data->PickAnimation(), Names::Pickup);
    player->SetDefaultClip(Names::Idle);
    Refresh(host);
}

void CharacterSkin::Refresh(engine::Component& host) {
    if (!_clipPlayer.Get() || !host.gameObject()->ActiveInHierarchy()) return;
    engine::StartRoutine(&host, RefreshAnimationRoutine(_clipPlayer));
}

void CharacterSkin::CrossFadeMove(const MoveAsset* move) {
    if (engine::ClipPlayer* player = _clipPlayer.Get(); player && move) player->CrossFade(move->Id(), 0.1f);
}

// ---- model and equipment ----

bool CharacterSkin::Replace(const engine::Template* model, engine::GameObject& character) {
    engine::Log::Debug("Clearing moves");
    _setupMoves.clear();
    if (!_clipPlayer.Get()) _clipPlayer = character.GetComponentInChildren<engine::ClipPlayer>(true);
    engine::ClipPlayer* player = _clipPlayer.Get();
    if (!model || !player) return false;
    engine::Transform* modelRoot = player->transform();

    // What to find again on the new model.
    const std::string holderName = _weaponHolder.Get() ? _weaponHolder->gameObject()->Name() : std::string();
    std::vector<std::string> partNames;
    partNames.reserve(_bodyParts.size());
    for (const CharacterBodyPart& part : _bodyParts)
        partNames.push_back(part.Position() ? part.Position()->gameObject()->Name() : std::string());
    const glm::vec3 position = modelRoot->Position();
    const glm::quat rotation = modelRoot->Rotation();

    // The old bones go at the end of the frame; a held weapon re-parented below survives.
    for (engine::Transform* child : modelRoot->Children()) engine::Destroy(child->gameObject());

    engine::Scene& scene = *character.Scene();
    engine::GameObject* instance = engine::Instantiate(scene, *model, position, rotation, character.transform());
    engine::Transform* fresh = instance->transform();
    _model.Set(instance->GetComponentInChildren<CharacterModel>(true));

    engine::Transform* holder = holderName.empty() ? nullptr : fresh->FindDescendant(holderName);
    bool fallback = false;
    for (const char* name : kFallbackHolders) {
        if (holder) break;
        holder = fresh->FindDescendant(name);
        fallback = holder != nullptr;
    }
    _weaponHolder.Set(holder);

    for (std::size_t i = 0; i < _bodyParts.size(); ++i)
        _bodyParts[i].SetPosition(partNames[i].empty() ? nullptr : fresh->FindDescendant(partNames[i]));

    if (engine::Transform* item = _heldItem.Get(); item && holder) {
        item->SetParent(holder, false);  // keeps its local rotation
        item->SetLocalPosition(HolderOffset(*holder, _heldItemOffset));
        if (fallback) item->Rotate(glm::vec3(0.0f, 0.0f, 180.0f), engine::Space::Self);
    }

    // The new model's parts move under the character's model object; its emptied root goes.
    const std::vector<engine::Transform*> parts = fresh->Children();
    for (engine::Transform* part : parts) part->SetParent(modelRoot, true);
    engine::Destroy(instance);
    return true;
}

void CharacterSkin::ShowItem(engine::GameObject* item, bool weaponSlot, const glm::vec3& positionOffset,
                             const glm::vec3& rotationOffset, float scale) {
    engine::Transform* holder = weaponSlot ? _weaponHolder.Get() : nullptr;
    if (engine::Transform* held = _heldItem.Get(); held && (!item || held != item->transform()))
        engine::Destroy(held->gameObject());
    _heldItem.Reset();

    if (holder && item) {
        engine::Transform* t = item->transform();
        t->SetLocalScale(glm::vec3(scale));
        t->SetParent(holder, false);
        t->SetLocalPosition(HolderOffset(*holder, positionOffset));
        t->SetLocalRotation(engine::math::FromEuler(rotationOffset));
        if (TurnedHolder(*holder)) t->Rotate(glm::vec3(0.0f, 0.0f, 180.0f), engine::Space::Self);
        _heldItem = t;
        _heldItemOffset = positionOffset;
    }
}
