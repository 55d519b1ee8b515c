/*
 * Owns a scene's objects and drives the callbacks of their components. Changes in activity are
 * turned into Awake, OnEnable and OnDisable, at once or, during construction, in one batch when
 * the outermost construction ends. FireEnable puts a component on the update lists and queues its
 * Start; the Run methods then call the components that have started. Destruction is either
 * immediate or queued for ProcessPendingDestroys. Callbacks may create, disable or destroy almost
 * anything, so the code sets its flags before calling out and holds handles that it resolves again
 * afterwards.
 */
#include "engine/core/scene.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/routine.h"

namespace engine {

namespace {

constexpr int kMaxDestroyRounds = 16;  // OnDestroy handlers that keep destroying more wait a frame
// Start handlers that keep enabling new components get this many rounds per call; what is left
// stays queued for the next call.
constexpr int kMaxStartRounds = 16;

// Stable insertion sort by ExecutionOrder: batches are nearly always sorted already, and this
// allocates nothing (std::stable_sort may).
template <typename Entry>
void SortByOrder(std::vector<Entry>& v) {
    // The strict comparison below stops at equal orders, which keeps the sort stable. With orders
    // 0, 10, 0 the last entry moves past the 10 only and lands behind the first 0.
    for (std::size_t i = 1; i < v.size(); ++i) {
        if (v[i - 1].order <= v[i].order) continue;
        Entry e = std::move(v[i]);
        std::size_t j = i;
        while (j > 0 && v[j - 1].order > e.order) {
            v[j] = std::move(v[j - 1]);
            --j;
        }
        v[j] = std::move(e);
    }
}

}  // namespace

Scene::Scene(std::string name) : _name(std::move(name)), _routines(std::make_unique<RoutineRunner>()) {}

Scene::~Scene() {
    // Runs while the scene is still whole, so OnDisable and OnDestroy handlers can use it; false
    // includes the persistent objects.
    DestroyAllImmediate(false);
    _routines->StopEverything();
    // Anything created by OnDestroy handlers during the teardown goes without callbacks.
    _roots.clear();
    while (!_objects.empty()) _objects.pop_back();
}

// ---- objects ----

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
    if (parent && parent->gameObject()->Scene() != this) {
        Log::Error("Scene: object '" + name + "' cannot be created under a parent of another scene");
        parent = nullptr;
    }
    if (parent && parent->gameObject()->_dying) {
        Log::Error("Scene: object '" + name + "' cannot be created under an object being destroyed");
        parent = nullptr;
    }
    auto* o = new GameObject(this, std::move(name));
    o->_storageIndex = _objects.size();
    _objects.emplace_back(o);
    Transform* t = o->transform();
    if (parent) {
        t->_parent = parent;
        parent->_children.push_back(t);
        o->_activeInHierarchy = parent->gameObject()->_activeInHierarchy;
    } else {
        _roots.push_back(t);
    }
    // During construction the object is noted, so that EndConstruction finds the components it
    // receives later.
    if (Constructing()) Touch(o);
    return o;
}

void Scene::Destroy(GameObject* object) {
    if (!object || object->_scene != this || object->_dying || object->_pendingDestroy) return;
    // The flag keeps an object from being queued twice. The object stays fully alive until
    // ProcessPendingDestroys runs.
    object->_pendingDestroy = true;
    _pendingObjects.push_back(object);
}

void Scene::Destroy(Component* component) {
    if (!component || !component->_gameObject || component->_gameObject->_scene != this) return;
    if (component == component->_gameObject->transform()) {
        Log::Error("Scene: the Transform of '" + component->_gameObject->Name() +
                   "' cannot be removed; destroy the object instead");
        return;
    }
    if (component->_pendingDestroy || component->_destroyed) return;
    component->_pendingDestroy = true;
    _pendingComponents.push_back(component);
}

void Scene::DestroyImmediate(GameObject* object) {
    // A pending destroy is no obstacle here: the object goes now, and its queued handle later
    // resolves to null and is skipped.
    if (!object || object->_scene != this || object->_dying) return;
    DestroyObjectNow(object);
}

void Scene::DestroyImmediate(Component* component) {
    if (!component || !component->_gameObject || component->_gameObject->_scene != this) return;
    if (component == component->_gameObject->transform()) {
        Log::Error("Scene: the Transform of '" + component->_gameObject->Name() +
                   "' cannot be removed; destroy the object instead");
        return;
    }
    if (component->_gameObject->_dying) return;  // goes with its object
    DestroyComponentNow(component);
}

void Scene::DestroyAllImmediate(bool keepPersistent) {
    for (int round = 0; round < kMaxDestroyRounds; ++round) {
        // A snapshot of handles, because a handler may create roots or destroy others in this list
        // while the loop runs. Roots created on the way are picked up by the next round.
        std::vector<Handle<GameObject>> roots;
        for (Transform* t : _roots)
            if (!keepPersistent || !t->gameObject()->IsPersistent()) roots.emplace_back(t->gameObject());
        if (roots.empty()) break;
        for (auto& h : roots)
            if (GameObject* o = h.Get()) DestroyObjectNow(o);
    }
}

void Scene::ProcessPendingDestroys() {
    for (int round = 0; round < kMaxDestroyRounds && HasPendingDestroys(); ++round) {
        _destroyComponents.clear();
        _destroyObjects.clear();
        // Swapping leaves the pending lists empty for requests made by the handlers. If destroying
        // A makes its OnDestroy queue B, A goes in round 0 and B in round 1; whatever remains
        // after the last round waits for the next call.
        _destroyComponents.swap(_pendingComponents);
        _destroyObjects.swap(_pendingObjects);
        for (auto& h : _destroyComponents)
            if (Component* c = h.Get()) {
                if (c->_gameObject->_dying) continue;
                DestroyComponentNow(c);
            }
        for (auto& h : _destroyObjects)
            if (GameObject* o = h.Get())
                if (!o->_dying) DestroyObjectNow(o);
    }
    _destroyComponents.clear();
    _destroyObjects.clear();
}

// Lists parents before their children; DestroyObjectNow relies on this order to delete in reverse.
void Scene::CollectObjects(GameObject* o, std::vector<GameObject*>& out) {
    out.push_back(o);
    for (Transform* c : o->transform()->_children) CollectObjects(c->gameObject(), out);
}

// Tears down a whole subtree in phases: routines stop, then enabled components get OnDisable, then
// awoken ones get OnDestroy, and only then is memory released. A handler can therefore still reach
// other objects of the subtree. Each phase resolves the handles anew because a handler may have
// removed a component.
void Scene::DestroyObjectNow(GameObject* object) {
    // The subtree as it is now; marking it dying freezes it (no re-parenting, no new components).
    std::vector<GameObject*> objects;
    CollectObjects(object, objects);
    for (GameObject* o : objects) o->_dying = true;

    std::vector<Handle<Component>> components;
    // Starts at 1, as the other lifecycle walks do, so the component in slot 0 gets no callbacks
    // from them.
    for (GameObject* o : objects)
        for (std::size_t i = 1; i < o->_components.size(); ++i) components.emplace_back(o->_components[i].get());

    if (_routines->Count() > 0)
        for (auto& h : components)
            if (Component* c = h.Get()) _routines->StopAll(c);
    for (auto& h : components)
        if (Component* c = h.Get())
            if (c->_enableFired) FireDisable(c);
    for (auto& h : components)
        if (Component* c = h.Get()) {
            if (c->_destroyed) continue;
            // Set before the call, so a nested destroy from inside OnDestroy does not run the
            // handler a second time.
            c->_destroyed = true;
            if (c->_awoken) c->OnDestroy();
        }
    // Handlers above may have started routines on components that are going.
    if (_routines->Count() > 0)
        for (auto& h : components)
            if (Component* c = h.Get()) _routines->StopAll(c);

    object->transform()->DetachFromParent();
    // Backwards, so children are deleted before their parents.
    for (std::size_t i = objects.size(); i-- > 0;) RemoveFromStorage(objects[i]);
}

void Scene::DestroyComponentNow(Component* c) {
    if (c->_destroyed) return;
    Handle<Component> h(c);
    // Marks the component first, so a handler that destroys it again returns at the check above.
    c->_destroyed = true;
    _routines->StopAll(c);
    if (c->_enableFired) FireDisable(c);
    if (c->_awoken && h) c->OnDestroy();
    // A handler may have destroyed the whole object and this component with it; from here on the
    // pointer is usable only because the handle still resolves.
    if (!h) return;
    _routines->StopAll(c);
    // Does nothing if FireDisable already took the component out. The lists hold raw pointers, so
    // it must have left them before it is deleted.
    LeaveUpdateLists(c);
    GameObject* o = c->_gameObject;
    auto it = std::find_if(o->_components.begin(), o->_components.end(),
                           [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    if (it != o->_components.end()) o->_components.erase(it);
}

// Removes in constant time by swapping with the last entry. With four objects, removing index 1
// moves the one at index 3 there and sets its stored index to 1. The order of _objects therefore
// carries no meaning.
void Scene::RemoveFromStorage(GameObject* o) {
    const std::size_t index = o->_storageIndex;
    if (index + 1 != _objects.size()) {
        std::swap(_objects[index], _objects.back());
        _objects[index]->_storageIndex = index;
    }
    _objects.pop_back();  // deletes the object and its components
}

// ---- queries ----

namespace {
GameObject* FindIn(Transform* t, std::string_view name, bool includeInactive) {
    GameObject* o = t->gameObject();
    // An inactive object hides its whole subtree from the search, since nothing below it can be
    // active in the hierarchy.
    if (!includeInactive && !o->ActiveInHierarchy()) return nullptr;
    if (o->Name() == name) return o;
    for (Transform* c : t->Children())
        if (GameObject* found = FindIn(c, name, includeInactive)) return found;
    return nullptr;
}
}  // namespace

GameObject* Scene::Find(std::string_view name, bool includeInactive) const {
    for (Transform* root : _roots)
        if (GameObject* o = FindIn(root, name, includeInactive)) return o;
    return nullptr;
}

GameObject* Scene::FindPath(std::string_view path) const {
    if (path.empty()) return nullptr;
    const std::size_t slash = path.find('/');
    // The first name may match at any depth, inactive objects included, and there is no second
    // try: for "Arm/Hand", if the first Arm found has no Hand, the result is null even when
    // another Arm has one.
    GameObject* first = Find(path.substr(0, slash), true);
    if (!first || slash == std::string_view::npos) return first;
    Transform* rest = first->transform()->Find(path.substr(slash + 1));
    return rest ? rest->gameObject() : nullptr;
}

// ---- lifecycle ----

std::vector<Scene::BatchEntry>& Scene::Scratch() {
    // Buffers are reused by nesting depth: a callback that triggers another batch gets the next
    // buffer and leaves its caller's alone. Each use is paired with ReleaseScratch. A caller's
    // reference must survive a deeper call appending here, so _scratch needs a container that
    // keeps existing elements in place.
    if (static_cast<std::size_t>(_scratchDepth) >= _scratch.size()) _scratch.emplace_back();
    std::vector<BatchEntry>& v = _scratch[static_cast<std::size_t>(_scratchDepth++)];
    v.clear();
    return v;
}

void Scene::Touch(GameObject* o) {
    // The flag keeps each object in the list once, so its components enter the batch once.
    if (o->_touched) return;
    o->_touched = true;
    _constructionTouched.emplace_back(o);
}

void Scene::TouchSubtree(GameObject* o) {
    Touch(o);
    for (Transform* c : o->transform()->_children) TouchSubtree(c->gameObject());
}

void Scene::BeginConstruction() { ++_constructionDepth; }

void Scene::EndConstruction() {
    if (_constructionDepth == 0) return;
    // Constructions nest, and only the outermost end runs callbacks: depth 2 to 1 returns here, 1
    // to 0 goes on.
    if (--_constructionDepth > 0) return;
    std::vector<BatchEntry>& batch = Scratch();
    std::vector<Handle<GameObject>> touched;
    // Taken out before any callback runs, so a construction begun inside one collects into a fresh
    // list.
    touched.swap(_constructionTouched);
    for (auto& h : touched)
        if (GameObject* o = h.Get()) {
            o->_touched = false;
            for (std::size_t i = 1; i < o->_components.size(); ++i) {
                Component* c = o->_components[i].get();
                batch.push_back({c->_order, c});
            }
        }
    ApplyLifecycle(batch);
    ReleaseScratch();
}

void Scene::OnComponentAdded(Component* c) {
    GameObject* o = c->_gameObject;
    if (Constructing()) {
        Touch(o);
        return;
    }
    // On an inactive object nothing is called yet; Awake comes when the object becomes active.
    if (!o->_activeInHierarchy) return;
    Handle<Component> h(c);
    // Set before the call, so toggling the component inside its own Awake does not run Awake
    // again.
    c->_awoken = true;
    c->Awake();
    // Awake may have destroyed the component, or switched it off and on so that OnEnable has
    // already fired. A disabled component still gets Awake, just not OnEnable.
    if (h && !c->_destroyed && !c->_enableFired && c->IsActiveAndEnabled() && !o->_dying) FireEnable(c);
}

void Scene::OnEnabledChanged(Component* c) {
    GameObject* o = c->_gameObject;
    if (Constructing()) {
        Touch(o);
        return;
    }
    if (!o->_activeInHierarchy || o->_dying || c->_destroyed) return;
    if (c->_enabled && !c->_enableFired) {
        Handle<Component> h(c);
        // Reached, for example, when a callback in a running batch enables a component whose turn
        // has not come. It is awoken here, and the batch then skips it.
        if (!c->_awoken) {
            c->_awoken = true;
            c->Awake();
            if (!h || !c->IsActiveAndEnabled() || c->_enableFired) return;
        }
        FireEnable(c);
    } else if (!c->_enabled && c->_enableFired) {
        FireDisable(c);
    }
}

// Updates the flags of the whole subtree before any callback runs, so handlers see the final state
// and not a half-changed one.
void Scene::SetHierarchyFlags(GameObject* o, bool parentActive) {
    o->_activeInHierarchy = o->_activeSelf && parentActive;
    for (Transform* c : o->transform()->_children) SetHierarchyFlags(c->gameObject(), o->_activeInHierarchy);
}

void Scene::CollectComponents(GameObject* o, std::vector<BatchEntry>& out) {
    for (std::size_t i = 1; i < o->_components.size(); ++i) {
        Component* c = o->_components[i].get();
        out.push_back({c->_order, c});
    }
    for (Transform* c : o->transform()->_children) CollectComponents(c->gameObject(), out);
}

void Scene::OnHierarchyActivityChanged(GameObject* root) {
    Transform* parent = root->transform()->Parent();
    SetHierarchyFlags(root, parent ? parent->gameObject()->_activeInHierarchy : true);
    if (Constructing()) {
        TouchSubtree(root);
        return;
    }
    std::vector<BatchEntry>& batch = Scratch();
    CollectComponents(root, batch);
    ApplyLifecycle(batch);
    ReleaseScratch();
}

// Brings each component in the batch in line with its current activity, in three passes: disable,
// awake, enable. With A at order 10 and B at order -5, the calls are B.Awake, A.Awake, B.OnEnable,
// A.OnEnable. Conditions are checked again in each pass, since earlier callbacks may have changed
// them.
void Scene::ApplyLifecycle(std::vector<BatchEntry>& batch) {
    // Everything that stopped being active-and-enabled, in hierarchy order. Routines of components
    // whose object is inactive end here.
    const bool anyRoutines = _routines->Count() > 0;
    for (auto& e : batch) {
        Component* c = e.component.Get();
        if (!c || c->_destroyed) continue;
        if (anyRoutines && !c->_gameObject->_activeInHierarchy) _routines->StopAll(c);
        if (c->_enableFired && !c->IsActiveAndEnabled()) FireDisable(c);
    }
    SortByOrder(batch);
    for (auto& e : batch) {
        Component* c = e.component.Get();
        if (!c || c->_awoken || c->_destroyed) continue;
        GameObject* o = c->_gameObject;
        // Only the object's activity counts here, so a disabled component is awoken too.
        if (!o->_activeInHierarchy || o->_dying) continue;
        c->_awoken = true;
        c->Awake();
    }
    for (auto& e : batch) {
        Component* c = e.component.Get();
        if (!c || !c->_awoken || c->_destroyed || c->_enableFired || c->_gameObject->_dying) continue;
        if (c->IsActiveAndEnabled()) FireEnable(c);
    }
}

void Scene::FireEnable(Component* c) {
    // The flag, the lists and the queue are all set before OnEnable. If that handler disables the
    // component, FireDisable finds complete state to undo. Nothing touches the component after the
    // call, as it may be gone.
    c->_enableFired = true;
    if (c->_updatePhases != UpdatePhase::None) JoinUpdateLists(c);
    if (!c->_started) QueueStart(c);
    c->OnEnable();
}

void Scene::FireDisable(Component* c) {
    c->_enableFired = false;
    LeaveUpdateLists(c);
    c->OnDisable();
}

void Scene::QueueStart(Component* c) {
    if (c->_startQueued) return;
    c->_startQueued = true;
    _startQueue.emplace_back(c);
}

void Scene::RunPendingStarts() {
    for (int round = 0; round < kMaxStartRounds && !_startQueue.empty(); ++round) {
        _startBatch.clear();
        // Components enabled by a Start handler go into the emptied queue and run in the next
        // round, so ExecutionOrder holds within a round, not across rounds.
        _startBatch.swap(_startQueue);
        _startEntries.clear();
        for (auto& h : _startBatch)
            if (Component* c = h.Get()) _startEntries.push_back({c->_order, h});
        _startBatch.clear();
        SortByOrder(_startEntries);
        for (std::size_t i = 0; i < _startEntries.size(); ++i) {
            Component* c = _startEntries[i].component.Get();
            if (!c) continue;
            // Cleared even when Start is skipped below. A component disabled before its Start
            // leaves the queue, and its next FireEnable queues it again.
            c->_startQueued = false;
            if (c->_started || c->_destroyed || c->_gameObject->_dying || !c->IsActiveAndEnabled()) continue;
            c->_started = true;
            c->Start();
        }
        _startEntries.clear();
    }
}

// ---- engine updates ----

Scene::UpdateList& Scene::ListFor(UpdatePhase phase) {
    switch (phase) {
        case UpdatePhase::FixedUpdate: return _fixedUpdate;
        case UpdatePhase::LateUpdate: return _lateUpdate;
        default: return _update;
    }
}

void Scene::InsertSorted(std::vector<Component*>& items, Component* c) {
    // After every live entry of the same or a lower order (entries join in enable order).
    auto it = std::upper_bound(items.begin(), items.end(), c, [](const Component* a, const Component* b) {
        if (!b) return false;
        // Equal orders are ranked by enable sequence. With (order, sequence) entries (0, 3), (0,
        // 7), (5, 2), a new (0, 9) goes in at index 2.
        return a->_order < b->_order || (a->_order == b->_order && a->_enableSequence < b->_enableSequence);
    });
    items.insert(it, c);
}

void Scene::JoinUpdateLists(Component* c) {
    // A fresh number on each enable puts a component that was switched off and on behind its
    // equals.
    c->_enableSequence = ++_enableSequence;
    for (UpdatePhase p : {UpdatePhase::Update, UpdatePhase::FixedUpdate, UpdatePhase::LateUpdate}) {
        if (!HasPhase(c->_updatePhases, p)) continue;
        UpdateList& list = ListFor(p);
        // Inserting into a list that is being walked would shift entries under its index, so the
        // component waits in pending and gets its first call in a later run.
        if (list.iterating)
            list.pending.push_back(c);
        else
            InsertSorted(list.items, c);
    }
    c->_inUpdateLists = true;
}

void Scene::LeaveUpdateLists(Component* c) {
    if (!c->_inUpdateLists) return;
    c->_inUpdateLists = false;
    for (UpdatePhase p : {UpdatePhase::Update, UpdatePhase::FixedUpdate, UpdatePhase::LateUpdate}) {
        // The phases must be the same as when the component joined; otherwise a list would keep a
        // pointer to it.
        if (!HasPhase(c->_updatePhases, p)) continue;
        UpdateList& list = ListFor(p);
        auto pending = std::find(list.pending.begin(), list.pending.end(), c);
        if (pending != list.pending.end()) {
            list.pending.erase(pending);
            continue;
        }
        auto it = std::find(list.items.begin(), list.items.end(), c);
        if (it == list.items.end()) continue;
        // Blanking the entry keeps the positions and size that RunList is walking; RunList removes
        // the holes afterwards.
        if (list.iterating) {
            *it = nullptr;
            list.holes = true;
        } else {
            list.items.erase(it);
        }
    }
}

// Calls the started components in list order. The list keeps its size during the walk, because
// joins go to pending and leaves only blank an entry, so a component removed by an earlier call is
// skipped.
template <typename Fn>
void Scene::RunList(UpdateList& list, Fn&& call) {
    list.iterating = true;
    const std::size_t n = list.items.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list.items[i];
        // An enabled component whose Start has not run yet is passed over; RunPendingStarts has to
        // reach it first.
        if (c && c->_started) call(c);
    }
    list.iterating = false;
    // Holes go before pending entries are merged, so the binary search in InsertSorted sees only
    // real components.
    if (list.holes) {
        list.items.erase(std::remove(list.items.begin(), list.items.end(), nullptr), list.items.end());
        list.holes = false;
    }
    for (Component* c : list.pending) InsertSorted(list.items, c);
    list.pending.clear();
}

void Scene::RunFixedUpdate() {
    RunList(_fixedUpdate, [](Component* c) { c->FixedUpdate(); });
}

void Scene::RunUpdate() {
    RunList(_update, [](Component* c) { c->Update(); });
}

void Scene::RunLateUpdate() {
    RunList(_lateUpdate, [](Component* c) { c->LateUpdate(); });
}

}  // namespace engine
