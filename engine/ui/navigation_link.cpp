/*
 * Finds another object's Selectable by scene path and writes the link into both widgets, so that
 * focus can step across and back.
 */
#include "engine/ui/navigation_link.h"

#include <glm/vec2.hpp>

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/ui/selectable.h"

namespace engine {

void NavigationLink::Fields(Binder& b) {
    b("neighbour", _neighbour);
    b("side", _side);
    b.RequireNotEmpty("neighbour", _neighbour);
}

bool NavigationLink::Link() {
    Selectable* own = gameObject()->GetComponent<Selectable>();
    Scene* scene = gameObject()->Scene();
    GameObject* target = scene ? scene->FindPath(_neighbour) : nullptr;
    Selectable* other = target ? target->GetComponent<Selectable>() : nullptr;
    if (!own || !other) {
        Log::Warning("NavigationLink on \"" + gameObject()->Name() + "\": no widget \"" + _neighbour + "\" to link to");
        return false;
    }
    // Indexed by NavigationSide, so the order must stay Up, Down, Left, Right, with y up. For
    // Down, d is (0, -1): `other` becomes the lower neighbour of `own`, and `own` the upper one of
    // `other`.
    static constexpr glm::ivec2 kDirections[] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
    const glm::ivec2 d = kDirections[static_cast<int>(_side)];
    own->SetExplicitNeighbour(d, other);
    other->SetExplicitNeighbour(-d, own);
    return true;
}

}  // namespace engine
