#pragma once
// MimicSkinnedShadow: a mirror-copy shadow of an animated character. At its start it copies the
// caster under itself like MimicMeshShadow (the copy keeps no animation player) and maps every
// bone of the caster — each transform below its root — to the first not yet mapped bone of the
// copy with the same name. Every late frame it copies each mapped bone's pose from the caster
// (local pose with `_localSpace`, world pose otherwise) and places itself; once the caster is
// gone it deactivates its object.
//
// Authored fields: those of MimicShadow, and "_localSpace".
#include <utility>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/transform.h"
#include "game/core/shadows/mimic_shadow.h"

class MimicSkinnedShadow : public MimicShadow {
    QUILLO_COMPONENT(MimicSkinnedShadow)

public:
    MimicSkinnedShadow() = default;
    void Fields(engine::Binder& b) override;

    bool LocalSpace() const { return _localSpace; }
    void SetLocalSpace(bool localSpace) { _localSpace = localSpace; }
    engine::GameObject* Copy() const { return _copy.Get(); }
    // Mapped bones (copy bone, caster bone).
    std::size_t MappedBones() const { return _childMapping.size(); }

protected:
    void StartStep() override;
    void LateStep() override;

private:
    void MapBones();

    bool _localSpace = true;
    engine::Handle<engine::GameObject> _copy;
    // copy bone -> caster bone
    std::vector<std::pair<engine::Handle<engine::Transform>, engine::Handle<engine::Transform>>> _childMapping;
};
