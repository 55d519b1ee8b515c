#pragma once
// Component: behaviour attached to a GameObject.
//
// Lifecycle (all hooks are called by the scene; none is called twice in a row):
//  - Awake()      once, when the component exists on an object that is active in the hierarchy:
//                 at AddComponent, at the end of an instantiation or scene build, or at the first
//                 activation of an object that was created inactive. Called even when disabled.
//  - OnEnable()   each time the component becomes active-and-enabled (object active in the
//                 hierarchy and `enabled`).
//  - Start()      once, before the component's first Update/FixedUpdate, at the beginning of the
//                 next frame (or before the Update phase if it became enabled during the physics
//                 steps), and only once it is active-and-enabled: a component created inactive or
//                 disabled starts at the first frame after its first activation.
//  - OnDisable()  each time it stops being active-and-enabled, and before OnDestroy.
//  - OnDestroy()  once, when its destruction is carried out (only if it was awoken).
//
// Batches. When several components come alive together (an instantiated template, a scene build, a
// hierarchy activated by SetActive), every Awake of the batch runs first, then every OnEnable, so an
// OnEnable may rely on any object of the batch being awake. Within a batch the calls go in
// ExecutionOrder() (lower first), ties in hierarchy order (parents before children, components in
// the order they were added; in a construction batch, objects in the order they were created, which
// for a template is its hierarchy order). Start calls of one frame follow the same order. A type
// sets its order by overriding ExecutionOrder() (read once, when the component is attached):
//
//     class Character : public engine::Component {
//         QUILLO_COMPONENT(Character)
//     public:
//         int ExecutionOrder() const override { return -100; }  // before PlayerController (0)
//     };
//
// Engine updates. Most game objects are driven by the game's own managed loop; a component that
// wants the engine to call Update / FixedUpdate / LateUpdate says so once in its constructor:
//     SetUpdatePhases(UpdatePhase::Update | UpdatePhase::LateUpdate);
// The engine calls the chosen hooks while the component is active-and-enabled and started, in
// ExecutionOrder() then in the order the components were enabled.
//
// Identity and copying. Every component type puts QUILLO_COMPONENT(Type) in its class body: it
// defines TypeName() (the name the component registry knows it by) and NewInstance(), a new
// default-constructed component of the same type. Components cannot be copy-constructed: a copy
// (of a template's prototype, of a live object, by a pool) is a NewInstance() given the source's
// Fields() values (engine/core/field_copy.h) and its enabled flag. So a type's authored state is
// exactly what its Fields() lists, and everything else — handles, caches, subscriptions, run
// state — starts at its constructor's defaults in every copy, then is rebuilt in Awake/Start.
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>

#include "engine/core/binder.h"
#include "engine/core/object.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
class RoutineRunner;

enum class UpdatePhase : std::uint8_t {
    None = 0,
    Update = 1 << 0,
    FixedUpdate = 1 << 1,
    LateUpdate = 1 << 2,
};
constexpr UpdatePhase operator|(UpdatePhase a, UpdatePhase b) {
    return UpdatePhase(std::uint8_t(a) | std::uint8_t(b));
}
constexpr bool HasPhase(UpdatePhase set, UpdatePhase p) {
    return (std::uint8_t(set) & std::uint8_t(p)) != 0;
}

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return _gameObject; }
    Transform* transform() const;

    // The authored on/off switch. Changing it fires OnEnable/OnDisable when the object is active.
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Object active in the hierarchy and enabled.
    bool IsActiveAndEnabled() const;
    bool IsAwake() const { return _awoken; }
    bool IsStarted() const { return _started; }
    // Destroy() was called on this component or its object (or an ancestor); not yet carried out.
    bool IsPendingDestroy() const;

    // Name of the type for the component registry and messages (from QUILLO_COMPONENT).
    virtual std::string_view TypeName() const { return "Component"; }
    // A new, default-constructed component of the same type: new identity, no object, not awake.
    // Null when the type cannot be default-constructed (the copier then asks the registry).
    virtual std::unique_ptr<Component> NewInstance() const { return nullptr; }
    // Authored fields (one list per type; see engine/core/binder.h). Default: none.
    virtual void Fields(Binder& binder) { (void)binder; }
    // Order of lifecycle calls within a batch and of engine updates; lower first. Default 0.
    virtual int ExecutionOrder() const { return 0; }

    // Trigger callbacks from the physics layer: `other` is the other collider component.
    // Sent to every component of an active object (enabled or not).
    virtual void OnTriggerEnter(Component* other) { (void)other; }
    virtual void OnTriggerExit(Component* other) { (void)other; }

    UpdatePhase UpdatePhases() const { return _updatePhases; }

protected:
    Component() = default;
    // Copies go through Fields() (see "Identity and copying" above), never a copy constructor.
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}

    // Which engine updates this component receives. Call it in the constructor.
    void SetUpdatePhases(UpdatePhase phases) { _updatePhases = phases; }

private:
    friend class GameObject;
    friend class engine::Scene;

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enableFired = false;      // OnEnable ran and OnDisable has not run since
    bool _startQueued = false;      // waiting in the scene's start queue
    bool _pendingDestroy = false;   // Destroy(component) was called
    bool _destroyed = false;        // OnDestroy ran (or will never run)
    bool _inUpdateLists = false;
    UpdatePhase _updatePhases = UpdatePhase::None;
    int _order = 0;                 // ExecutionOrder(), cached when attached
    std::uint64_t _enableSequence = 0;  // when it joined the update lists (tie-break)
};

namespace detail {
template <typename T>
std::unique_ptr<Component> NewComponent() {
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        return std::make_unique<T>();
    } else {
        return nullptr;
    }
}
}  // namespace detail

}  // namespace engine

// Put first in the body of every component class. Defines TypeName() and NewInstance(), and declares
// StaticTypeName() for registries. Leaves the class in `private:` (the default for a class body).
#define QUILLO_COMPONENT(Type)                                                        \
public:                                                                               \
    static constexpr std::string_view StaticTypeName() { return #Type; }              \
    std::string_view TypeName() const override { return #Type; }                      \
    std::unique_ptr<::engine::Component> NewInstance() const override {               \
        return ::engine::detail::NewComponent<Type>();                                \
    }                                                                                 \
                                                                                      \
private:
