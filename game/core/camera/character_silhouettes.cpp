/*
 * Gives characters' renderers a silhouette colour chosen by death, then by alliance with the hero,
 * on a fraction of the calls to spare the scene walk.
 */
#include "game/core/camera/character_silhouettes.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"
#include "game/characters/character.h"

void CharacterSilhouettes::Step(engine::Scene& scene, const Character* hero) {
    if (_frames++ % kRefreshFrames != 0) return;
    _characters.clear();
    for (engine::Transform* root : scene.Roots()) root->gameObject()->GetComponentsInChildren(_characters);
    for (Character* c : _characters) {
        // A negative team allies with nobody: two characters of team -1 are foes. Without a hero
        // the living get `foeColor`.
        const bool friendly = hero && (c == hero || (c->Team() >= 0 && c->Team() == hero->Team()));
        const glm::vec4 color = c->IsDead() ? glm::vec4(0.0f) : friendly ? friendColor : foeColor;
        _renderers.clear();
        c->gameObject()->GetComponentsInChildren(_renderers);
        for (engine::MeshRenderer* r : _renderers) r->SetSilhouette(color);
    }
}
