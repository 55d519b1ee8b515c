#pragma once
// HitFlashes: the white flash on a struck body. Start(body) lights every active mesh renderer
// under the body at full flash; Step(dt) fades them linearly to nothing over kDuration and then
// lets the slot go (renderers back at 0). A body struck again while flashing starts over in its
// own slot. A fixed number of slots is kept; when all are busy the oldest flash is cut short. The
// renderer lists keep their room, so warm flashes allocate nothing.
#include <array>
#include <vector>

#include "engine/core/handle.h"

namespace engine {
class GameObject;
class MeshRenderer;
}  // namespace engine

class HitFlashes {
public:
    static constexpr int kSlots = 24;
    static constexpr float kDuration = 0.1f;  // [Units: s]

    // The flash `age` seconds after the hit: 1 at the hit, falling linearly to 0 at `duration`.
    static float Amount(float age, float duration = kDuration);

    void Start(engine::GameObject& body);
    // Fades every running flash by `dt` seconds. [Units: s]
    void Step(float dt);
    // Ends every flash at once.
    void Clear();
    // Running flashes.
    int Active() const;

private:
    struct Slot {
        engine::Handle<engine::GameObject> body;
        std::vector<engine::Handle<engine::MeshRenderer>> renderers;
        float age = 0.0f;
        bool active = false;
    };
    void Apply(Slot& slot, float amount);

    std::array<Slot, kSlots> _slots;
    std::vector<engine::MeshRenderer*> _found;
};
