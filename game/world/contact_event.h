#pragma once
// ContactEvent: a trigger volume that tells content when objects come into it and when the last
// one has gone.
//
// An object entering (through any of its colliders): ignored when `_filter` is not empty and does
// not list it, or when it is already inside; otherwise, with `_snapObject`, it is moved onto the
// volume's x and z (keeping its height; a character's body jumps with it), it joins the contacts
// and OnContact is raised — once per object that comes in. An object leaving that is among the
// contacts is removed; when none is left, OnLoseContact is raised.
//
// Leaving, by rule (as for pressure plates): an object switched off, deactivated or destroyed
// inside the volume has left it (the physics world reports its colliders as leaving). The volume
// itself switched off counts everything inside as gone: the contacts empty and, when there were
// any, OnLoseContact is raised.
//
// Authored fields: "_snapObject", "_filter" (objects; empty: every object counts).
#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/core/object_ref.h"

class ContactEvent : public engine::Component {
    QUILLO_COMPONENT(ContactEvent)

public:
    void Fields(engine::Binder& b) override;

    void TriggerContact();
    void TriggerLoseContact();
    // Writes every object inside to the log.
    void LogContacts() const;
    std::size_t ContactCount() const { return _contacts.size(); }

    engine::Event<> OnContact;
    engine::Event<> OnLoseContact;

    void OnTriggerEnter(engine::Component* other) override;
    void OnTriggerExit(engine::Component* other) override;

protected:
    void OnDisable() override;

private:
    bool _snapObject = false;
    std::vector<engine::ObjectRef<engine::GameObject>> _filter;
    std::vector<engine::Handle<engine::GameObject>> _contacts;
};
