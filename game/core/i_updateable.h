#pragma once
// IUpdateable: an object driven by the game manager's managed loop instead of by the engine.
// Implementers register (AddUpdateable) when they become active and unregister (RemoveUpdateable)
// when they become inactive or are destroyed.
class IUpdateable {
public:
    virtual ~IUpdateable() = default;

    virtual void AddUpdateable() = 0;
    virtual void RemoveUpdateable() = 0;
    // Once per rendered frame.
    virtual void ManagedUpdate() {}
    // Once per physics step.
    virtual void ManagedFixedUpdate() {}
    // Once per frame, after every ManagedUpdate.
    virtual void ManagedLateUpdate() {}
};
