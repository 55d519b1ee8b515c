/*
 * Keeps a copied hierarchy in its caster's pose by pairing transforms once and copying poses every
 * late frame. StartStep must build the copy before MapBones, which searches it by name.
 */
#include "game/core/shadows/mimic_skinned_shadow.h"

#include <string>

namespace {
// Lists descendants depth first, parents before children. LateStep relies on this order for world
// poses, since moving a parent after its child would shift the child again.
void CollectBones(engine::Transform* t, std::vector<engine::Transform*>& out) {
    for (engine::Transform* child : t->Children()) {
        out.push_back(child);
        CollectBones(child, out);
    }
}
}  // namespace

void MimicSkinnedShadow::Fields(engine::Binder& b) {
    MimicShadow::Fields(b);
    b("_localSpace", _localSpace);
}

void MimicSkinnedShadow::StartStep() {
    Mirror();
    _copy = BuildCopy();
    MapBones();
    Place();
}

void MimicSkinnedShadow::MapBones() {
    _childMapping.clear();
    engine::GameObject* caster = Caster();
    engine::GameObject* copy = _copy.Get();
    if (!caster || !copy) return;
    std::vector<engine::Transform*> casterBones, copyBones;
    CollectBones(caster->transform(), casterBones);
    CollectBones(copy->transform(), copyBones);
    // Lets repeated names pair in order: two caster bones called "Hand" take the first and second
    // "Hand" of the copy. A bone with no free match is left out.
    std::vector<bool> taken(copyBones.size(), false);
    for (engine::Transform* bone : casterBones) {
        const std::string& name = bone->gameObject()->Name();
        for (std::size_t i = 0; i < copyBones.size(); ++i) {
            if (taken[i] || copyBones[i]->gameObject()->Name() != name) continue;
            taken[i] = true;
            _childMapping.emplace_back(copyBones[i], bone);
            break;
        }
    }
}

void MimicSkinnedShadow::LateStep() {
    if (!Caster()) {
        gameObject()->SetActive(false);
        return;
    }
    for (const auto& [copyBone, casterBone] : _childMapping) {
        engine::Transform* to = copyBone.Get();
        const engine::Transform* from = casterBone.Get();
        if (!to || !from) continue;
        if (_localSpace)
            to->SetLocalPositionAndRotation(from->LocalPosition(), from->LocalRotation());
        else
            to->SetPositionAndRotation(from->Position(), from->Rotation());
    }
    Place();
}
