/*
 * Samples one clip at a chosen time onto the parent of each character model found below this
 * object. The first call replaces the authored list with the models found then, so models added
 * later are not posed.
 */
#include "game/characters/poser.h"

#include "engine/anim/animation_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/characters/character_model.h"

void Poser::Fields(engine::Binder& b) {
    b("_animation", _animation);
    b("_renderers", _renderers);
}

void Poser::Pose(float time) {
    if (!_setup) {
        _setup = true;
        std::vector<CharacterModel*> models;
        gameObject()->GetComponentsInChildren<CharacterModel>(models, true);
        _renderers.clear();
        for (CharacterModel* model : models) _renderers.emplace_back(model);
    }
    // Stored even when there is no clip and the pose stays unchanged.
    _time = time;
    const engine::AnimationClip* clip = _animation.Get();
    if (!clip) return;
    for (const auto& ref : _renderers) {
        CharacterModel* model = ref.Get();
        engine::Transform* root = model ? model->transform()->Parent() : nullptr;
        if (root) clip->SampleOnto(*root, time);
    }
}
