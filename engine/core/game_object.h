#pragma once
// GameObject: a named node of the scene with a Transform and a list of components.
//
// Objects are created and owned by a Scene (Scene::CreateObject) and destroyed through it
// (Scene::Destroy, deferred to the end of the frame). Keep a Handle<GameObject> across frames.
//
// Active state: ActiveSelf() is the object's own flag; ActiveInHierarchy() is true when the object
// and every ancestor are active. SetActive fires OnEnable/OnDisable on every component below whose
// active-and-enabled state changes (and Awake on components that were never active before).
// Deactivating an object stops the routines of every component that becomes inactive.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class Scene;
class Transform;

class GameObject final : public Object {
public:
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    // Physics layer of this object only (children keep theirs). [Limit: 0..31] Default 0.
    int Layer() const { return _layer; }
    // Out-of-range layers are refused with an error line.
    void SetLayer(int layer);
    // Counts every layer change of any object in the process: systems that keep objects' layers
    // (physics) refresh their copies when it moves.
    static std::uint64_t LayerChanges() { return s_layerChanges; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    // Destroy() was called on this object or an ancestor, and has not been carried out yet.
    bool IsPendingDestroy() const;
    // Kept across scene loads (see SceneManager::DontDestroyOnLoad).
    bool IsPersistent() const { return _persistent; }

    Transform* transform() const { return _transform; }
    engine::Scene* Scene() const { return _scene; }

    // ---- components ----

    // Creates a T on this object. Awake (and OnEnable) run at once when the object is active in the
    // hierarchy, unless a construction batch is open (then at its end).
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent<T> needs a Component");
        static_assert(!std::is_same_v<T, Transform>, "every object already has its Transform");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        AddComponent(std::unique_ptr<Component>(std::move(owned)));
        return raw;
    }
    // Attaches a component made elsewhere (component registry, Clone). Returns it; null if `c` is
    // null or already attached.
    Component* AddComponent(std::unique_ptr<Component> component);

    // First component of type T on this object (the Transform included), or null.
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents<T>(out);
        return out;
    }
    // Appends to `out` (no allocation when it has room).
    template <typename T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    // This object first, then its descendants depth-first in child order. Objects inactive in the
    // hierarchy (and so their subtrees) are skipped unless `includeInactive`.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren<T>(out, includeInactive);
        return out;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    // First component of type T on this object or an ancestor (nearest first), or null.
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const;

    // Every component, the Transform first, in the order they were added.
    std::size_t ComponentCount() const { return _components.size(); }
    Component* ComponentAt(std::size_t index) const { return _components[index].get(); }

    // Sends a trigger callback to every component of this object (when it is active).
    void SendTriggerEnter(Component* other);
    void SendTriggerExit(Component* other);

private:
    friend class engine::Scene;
    friend class Transform;
    friend class SceneManager;
    GameObject(engine::Scene* scene, std::string name);

    static GameObject* ChildObject(const GameObject* parent, std::size_t i);
    static std::size_t ChildCount(const GameObject* parent);
    static GameObject* ParentObject(const GameObject* child);

    engine::Scene* _scene;
    std::string _name;
    Transform* _transform = nullptr;  // also _components[0]
    std::vector<std::unique_ptr<Component>> _components;
    int _layer = 0;
    static inline std::uint64_t s_layerChanges = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _pendingDestroy = false;
    bool _persistent = false;
    bool _dying = false;      // its destruction is being carried out
    bool _touched = false;    // listed in the open construction batch
    std::size_t _storageIndex = 0;
};

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (std::size_t i = 0, n = ChildCount(this); i < n; ++i)
        if (T* t = ChildObject(this, i)->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <typename T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return;
    GetComponents<T>(out);
    for (std::size_t i = 0, n = ChildCount(this); i < n; ++i)
        ChildObject(this, i)->GetComponentsInChildren<T>(out, includeInactive);
}

template <typename T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const GameObject* o = this; o; o = ParentObject(o)) {
        if (!includeInactive && !o->_activeInHierarchy) continue;
        if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

}  // namespace engine
