#pragma once
// ObjectReseter: clears the trail of a pooled object when the object is switched off, so that a
// recycled object never draws a streak from where it was last used. The trail renderer is the one
// on the same object (none: nothing happens).
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class TrailRenderer;
}

class ObjectReseter : public engine::Component {
    QUILLO_COMPONENT(ObjectReseter)

protected:
    void Awake() override;
    void OnDisable() override;

private:
    engine::Handle<engine::TrailRenderer> _trailRenderer;
};
