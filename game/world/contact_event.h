#pragma once
// ContactEvent: a trigger volume that tells content when objects come into it and when the last
// one has gone.
//
// An object entering (through any of its colliders): ignored when `_filter` is not empty and does
// not list it, or when it is already inside; otherwise, with `_snapObject`, it is moved onto the
// volume's x and z (keeping its height; a character's body jumps with it), it joins the contacts
// and `_onContact` is raised — once per object that comes in. An object leaving that is among the
// contacts is removed; when none is left, `_onLoseContact` is raised. Both are authored events
// (engine/core/authored_event.h) without an argument.
//
// Leaving, by rule (as for pressure plates): an object switched off, deactivated or destroyed
// inside the volume has left it (the physics world reports its colliders as leaving). The volume
// itself switched off counts everything inside as gone: the contacts empty and, when there were
// any, `_onLoseContact` is raised.
//
// Authored fields: "_snapObject", "_onContact", "_onLoseContact" (listeners), "_filter" (objects;
// empty: every object counts). Event methods: "TriggerContact", "TriggerLoseContact", "LogContacts".
#include <span>
#include <vector>

#include "engine/core/authored_event.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object_ref.h"

class ContactEvent : public engine::Component {
    QUILLO_COMPONENT(ContactEvent)

public:
    void Fields(engine::Binder& b) override;
    static void Methods(engine::MethodList& m);

    void TriggerContact();
    void TriggerLoseContact();
    // Writes every object inside to the log.
    void LogContacts() const;
    std::size_t ContactCount() const { return _contacts.size(); }

    // Code may subscribe too (after the authored listeners).
    engine::AuthoredEvent<>& OnContact() { return _onContact; }
    engine::AuthoredEvent<>& OnLoseContact() { return _onLoseContact; }

    void OnTriggerEnter(engine::Component* other) override;
    void OnTriggerExit(engine::Component* other) override;

protected:
    void OnDisable() override;

private:
    bool _snapObject = false;
    engine::AuthoredEvent<> _onContact;
    engine::AuthoredEvent<> _onLoseContact;
    std::vector<engine::ObjectRef<engine::GameObject>> _filter;
    std::vector<engine::Handle<engine::GameObject>> _contacts;
};
