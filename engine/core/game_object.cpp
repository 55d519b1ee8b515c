/*
 * Owns an object's components and passes changes of activity and membership on to its scene. The
 * hierarchy itself lives in the Transforms, so parent and child lookups go through _transform and
 * back to the owning object. The Transform is created first and stays at index 0.
 */
#include "engine/core/game_object.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"

namespace engine {

GameObject::GameObject(engine::Scene* scene, std::string name) : _scene(scene), _name(std::move(name)) {
    // Attached by hand rather than through AddComponent, so the scene gets no OnComponentAdded
    // call for it.
    std::unique_ptr<Transform> t(new Transform());
    t->_gameObject = this;
    t->_awoken = true;  // a transform has no lifecycle of its own
    t->_started = true;
    _transform = t.get();
    _components.push_back(std::move(t));
}

// The explicit loop fixes the order, which std::vector's own destructor does not guarantee.
GameObject::~GameObject() {
    // Components go in reverse order of addition; the Transform (first) goes last.
    while (!_components.empty()) _components.pop_back();
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("GameObject '" + _name + "': layer " + std::to_string(layer) +
                   " is outside 0..31");
        return;
    }
    if (_layer == layer) return;
    _layer = layer;
    ++s_layerChanges;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active || _dying) return;
    _activeSelf = active;
    _scene->OnHierarchyActivityChanged(this);
}

bool GameObject::IsPendingDestroy() const {
    // Starts at this object's own transform, so a pending destroy on it or on an ancestor counts.
    for (const Transform* t = _transform; t; t = t->Parent())
        if (t->gameObject()->_pendingDestroy) return true;
    return false;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    // The component is taken by value, so a rejected one is destroyed rather than handed back.
    if (!component || component->_gameObject) return nullptr;
    if (_dying) {
        Log::Error("GameObject '" + _name + "': cannot add " + std::string(component->TypeName()) +
                   " while the object is being destroyed");
        return nullptr;
    }
    Component* c = component.get();
    c->_gameObject = this;
    // The owner and the cached order are set before the scene is told, so OnComponentAdded sees an
    // attached component.
    c->_order = c->ExecutionOrder();
    _components.push_back(std::move(component));
    _scene->OnComponentAdded(c);
    return c;
}

void GameObject::SendTriggerEnter(Component* other) {
    if (!_activeInHierarchy) return;
    // Index loop: a callback may add components.
    for (std::size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        if (c->_destroyed) continue;
        c->OnTriggerEnter(other);
        // A callback may deactivate this object; the remaining components then get no call.
        if (!_activeInHierarchy) return;
    }
}

void GameObject::SendTriggerExit(Component* other) {
    if (!_activeInHierarchy) return;
    // Follows the same rules as SendTriggerEnter, including that components added by a callback
    // are reached in this pass.
    for (std::size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        if (c->_destroyed) continue;
        c->OnTriggerExit(other);
        if (!_activeInHierarchy) return;
    }
}

GameObject* GameObject::ChildObject(const GameObject* parent, std::size_t i) {
    return parent->_transform->GetChild(i)->gameObject();
}

std::size_t GameObject::ChildCount(const GameObject* parent) { return parent->_transform->ChildCount(); }

GameObject* GameObject::ParentObject(const GameObject* child) {
    Transform* p = child->_transform->Parent();
    return p ? p->gameObject() : nullptr;
}

}  // namespace engine
