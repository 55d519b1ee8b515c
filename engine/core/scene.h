#pragma once
// Scene: owns every GameObject of a world and runs their lifecycle.
//
//  - CreateObject makes an empty, active object (root or under a parent); components are added to
//    it afterwards.
//  - Destroy is deferred to the end of the frame. It takes the descendants the object has WHEN THE
//    DESTRUCTION IS CARRIED OUT: a child re-parented away before then survives. Every destroyed
//    component gets OnDisable (if it was enabled) and then OnDestroy (if it was awoken); handles to
//    the objects test false afterwards. Objects waiting for it report IsPendingDestroy().
//  - DestroyImmediate does the same at once (tests and tools; never from inside a frame's update of
//    the same object).
//  - A construction batch (Construction, or BeginConstruction/EndConstruction) holds back the
//    lifecycle calls of everything created or activated inside it until its end, so that a whole
//    template or scene comes alive together in ExecutionOrder (see component.h).
//
// Every query walks the hierarchy in order: roots in their order, then depth-first in child order.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace engine {

class RoutineRunner;
class SceneManager;

class Scene {
public:
    explicit Scene(std::string name = "");
    // Destroys every object at once (OnDisable, OnDestroy).
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Name of the content that was loaded into it (SceneManager sets it).
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    // The manager that loads content into this scene, or null for a free-standing scene.
    SceneManager* Manager() const { return _manager; }

    // ---- objects ----

    // A new, active, empty object named `name` (root when `parent` is null), at the parent's
    // origin. Objects made at run time get layer 0.
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);

    // Marks `object` (and so its subtree as it will be then) for destruction at the end of the frame.
    void Destroy(GameObject* object);
    // Marks one component for removal at the end of the frame. The Transform cannot be removed.
    void Destroy(Component* component);
    void DestroyImmediate(GameObject* object);
    void DestroyImmediate(Component* component);
    // Destroys every root object at once; with `keepPersistent` the persistent roots stay.
    void DestroyAllImmediate(bool keepPersistent = false);

    // Root objects in order.
    const std::vector<Transform*>& Roots() const { return _roots; }
    std::size_t ObjectCount() const { return _objects.size(); }

    // ---- queries (hierarchy order) ----

    // First object named `name`; inactive objects only with `includeInactive`.
    GameObject* Find(std::string_view name, bool includeInactive = false) const;
    // The object at a scene path, or null (also for an empty path): "Skills/Window/Unlock" is the
    // first object named "Skills" (inactive ones too, hierarchy order), then its child "Window",
    // then that one's "Unlock". Content names objects of other templates this way.
    GameObject* FindPath(std::string_view path) const;

    // First component of type T on an object active in the hierarchy (or on any object with
    // `includeInactive`). The enabled flag of the component does not matter.
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Transform* root : _roots)
            if (T* t = root->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Transform* root : _roots) root->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
        return out;
    }

    // ---- construction batches ----
    void BeginConstruction();
    void EndConstruction();
    bool Constructing() const { return _constructionDepth > 0; }
    class Construction {
    public:
        explicit Construction(Scene& scene) : _scene(scene) { _scene.BeginConstruction(); }
        ~Construction() { _scene.EndConstruction(); }
        Construction(const Construction&) = delete;
        Construction& operator=(const Construction&) = delete;

    private:
        Scene& _scene;
    };

    // Routines of the components of this scene (engine/core/routine.h).
    RoutineRunner& Routines() { return *_routines; }

    // ---- driven by the loop (engine/core/engine.h) ----
    void RunPendingStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    // Carries out the pending destructions (repeats while OnDestroy handlers destroy more).
    void ProcessPendingDestroys();
    bool HasPendingDestroys() const { return !_pendingObjects.empty() || !_pendingComponents.empty(); }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend class SceneManager;

    struct BatchEntry {
        int order;
        Handle<Component> component;
    };
    struct UpdateList {
        std::vector<Component*> items;    // sorted by (order, enable sequence); null = removed
        std::vector<Component*> pending;  // joined during a pass
        bool iterating = false;
        bool holes = false;
    };

    // Lifecycle plumbing used by GameObject, Component and Transform.
    void OnComponentAdded(Component* c);
    void OnEnabledChanged(Component* c);
    void OnHierarchyActivityChanged(GameObject* root);  // after SetActive or SetParent
    void Touch(GameObject* o);  // during construction: remember for the end of the batch
    void TouchSubtree(GameObject* o);
    void ApplyLifecycle(std::vector<BatchEntry>& batch);
    void FireEnable(Component* c);
    void FireDisable(Component* c);
    void QueueStart(Component* c);

    void DestroyObjectNow(GameObject* object);
    void DestroyComponentNow(Component* component);
    void RemoveFromStorage(GameObject* o);
    static void SetHierarchyFlags(GameObject* o, bool parentActive);
    static void CollectComponents(GameObject* o, std::vector<BatchEntry>& out);
    static void CollectObjects(GameObject* o, std::vector<GameObject*>& out);

    UpdateList& ListFor(UpdatePhase phase);
    void JoinUpdateLists(Component* c);
    void LeaveUpdateLists(Component* c);
    static void InsertSorted(std::vector<Component*>& items, Component* c);
    template <typename Fn>
    void RunList(UpdateList& list, Fn&& call);

    std::vector<BatchEntry>& Scratch();
    void ReleaseScratch() { --_scratchDepth; }

    std::string _name;
    SceneManager* _manager = nullptr;
    std::vector<std::unique_ptr<GameObject>> _objects;  // unordered storage (swap-removed)
    std::vector<Transform*> _roots;

    std::vector<Handle<GameObject>> _pendingObjects;
    std::vector<Handle<Component>> _pendingComponents;
    std::vector<Handle<Component>> _startQueue;
    std::vector<Handle<Component>> _startBatch;
    std::vector<BatchEntry> _startEntries;
    std::vector<Handle<GameObject>> _destroyObjects;      // the batch being carried out
    std::vector<Handle<Component>> _destroyComponents;

    int _constructionDepth = 0;
    std::vector<Handle<GameObject>> _constructionTouched;

    UpdateList _update, _fixedUpdate, _lateUpdate;
    std::uint64_t _enableSequence = 0;

    std::deque<std::vector<BatchEntry>> _scratch;  // one per nesting depth of lifecycle passes
    int _scratchDepth = 0;

    std::unique_ptr<RoutineRunner> _routines;
};

// Shorthands for the scene of the object: deferred destruction of an object or a component.
inline void Destroy(GameObject* object) {
    if (object) object->Scene()->Destroy(object);
}
inline void Destroy(Component* component) {
    if (component && component->gameObject()) component->gameObject()->Scene()->Destroy(component);
}

}  // namespace engine
