#pragma once
// CharacterSilhouettes: characters hidden behind walls or raised floors show as a flat silhouette
// (MeshRenderer::SetSilhouette): the hero and its allies in `friendColor`, the others in
// `foeColor`, the dead in none. The scene's characters are looked over every kRefreshFrames
// frames (a skin or weapon put on since then gets its silhouette then); the lists are kept, so
// nothing allocates once the scene's characters have been seen.
#include <vector>

#include <glm/vec4.hpp>

namespace engine {
class MeshRenderer;
class Scene;
}  // namespace engine
class Character;

class CharacterSilhouettes {
public:
    static constexpr int kRefreshFrames = 20;

    glm::vec4 friendColor{0.35f, 0.75f, 1.0f, 0.6f};
    glm::vec4 foeColor{1.0f, 0.4f, 0.25f, 0.55f};

    // Call once a frame; looks over the scene every kRefreshFrames calls (the first call included).
    void Step(engine::Scene& scene, const Character* hero);

private:
    int _frames = 0;
    std::vector<Character*> _characters;
    std::vector<engine::MeshRenderer*> _renderers;
};
