/*
 * Answers state questions by combining a component's own flags with its game object's state.
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace engine {

Component::~Component() = default;

Transform* Component::transform() const { return _gameObject ? _gameObject->transform() : nullptr; }

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // The flag is already updated here, so IsActiveAndEnabled gives the new answer during this
    // call; without a scene only the flag changes.
    if (_gameObject && _gameObject->Scene()) _gameObject->Scene()->OnEnabledChanged(this);
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && _gameObject && _gameObject->ActiveInHierarchy();
}

bool Component::IsPendingDestroy() const {
    return _pendingDestroy || (_gameObject && _gameObject->IsPendingDestroy());
}

}  // namespace engine
