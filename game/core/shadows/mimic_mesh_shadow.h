#pragma once
// MimicMeshShadow: a mirror-copy shadow built from its caster's meshes. At its start it copies the
// caster under itself (only transforms, mesh filters and mesh renderers survive, all given the
// shadow material) and places itself; then it follows the caster every late frame, unless
// `_static` (for casters that never move: placed once).
//
// Authored fields: those of MimicShadow, and "_static".
#include "game/core/shadows/mimic_shadow.h"

class MimicMeshShadow : public MimicShadow {
    QUILLO_COMPONENT(MimicMeshShadow)

public:
    MimicMeshShadow() = default;
    void Fields(engine::Binder& b) override;

    bool Static() const { return _static; }
    void SetStatic(bool isStatic) { _static = isStatic; }
    // The copy made at the start (null before it, or without a caster).
    engine::GameObject* Copy() const { return _copy.Get(); }

protected:
    void StartStep() override;
    void LateStep() override;

private:
    bool _static = false;
    engine::Handle<engine::GameObject> _copy;
};
