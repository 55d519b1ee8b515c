#pragma once
// CharacterModel: the visible body of a character model — the rigid parts (primitive meshes on the
// bones of the rig) below the object it sits on, shown and hidden together.
//
// A character model is a hierarchy of bones named as in the humanoid rig ("Hips", "Spine", "Chest",
// "Head", "Shoulder_L", "Arm_L", "Hand_L", ..., "Leg_R", "Foot_R"), each bone carrying its parts as
// children with a MeshFilter and a MeshRenderer. The component goes on the root bone ("Hips"), a
// direct child of the object that plays the model's clips, so its parent is where the clips' bone
// paths start. The character blinks it while invincible; a pose is sampled onto its parent.
//
// Renderers are collected when the component wakes (a held weapon attached later is not part of
// the body and keeps its own visibility). Visibility toggles their enabled flags; it allocates
// nothing.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/render/mesh_renderer.h"

class CharacterModel : public engine::Component {
    QUILLO_COMPONENT(CharacterModel)

public:
    CharacterModel() = default;
    bool Visible() const { return _visible; }
    void SetVisible(bool visible);
    // The renderers shown and hidden (collected when the component woke).
    std::size_t RendererCount() const { return _renderers.size(); }

protected:
    void Awake() override;

private:
    std::vector<engine::Handle<engine::MeshRenderer>> _renderers;
    bool _visible = true;
};
