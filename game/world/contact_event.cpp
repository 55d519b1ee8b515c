/*
 * Keeps a list of the distinct objects inside a trigger volume and raises events as it changes.
 * OnTriggerEnter filters, rejects duplicates and snaps before it adds the object, so listeners
 * find it already placed and counted. OnTriggerExit and OnDisable shrink the list first and raise
 * the other event once it is empty.
 */
#include "game/world/contact_event.h"

#include <algorithm>

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "game/characters/character.h"

void ContactEvent::Fields(engine::Binder& b) {
    b("_snapObject", _snapObject);
    b("_onContact", _onContact);
    b("_onLoseContact", _onLoseContact);
    b("_filter", _filter);
}

void ContactEvent::Methods(engine::MethodList& m) {
    m("TriggerContact", &ContactEvent::TriggerContact);
    m("TriggerLoseContact", &ContactEvent::TriggerLoseContact);
    m("LogContacts", &ContactEvent::LogContacts);
}

// Raises the event without touching the contacts, so content can fire it with nothing inside.
void ContactEvent::TriggerContact() {
    _onContact.Raise();
}

void ContactEvent::TriggerLoseContact() {
    _onLoseContact.Raise();
}

void ContactEvent::LogContacts() const {
    for (const auto& contact : _contacts)
        if (const engine::GameObject* object = contact.Get()) engine::Log::Info(object->Name());
}

void ContactEvent::OnTriggerEnter(engine::Component* other) {
    if (!other) return;
    engine::GameObject* object = other->gameObject();
    if (!_filter.empty() &&
        std::none_of(_filter.begin(), _filter.end(), [object](const auto& f) { return f.Get() == object; }))
        return;
    // An object with several colliders enters once for each; only the first one counts.
    if (std::any_of(_contacts.begin(), _contacts.end(),
                    [object](const auto& c) { return c.Get() == object; }))
        return;
    if (_snapObject) {
        glm::vec3 p = object->transform()->Position();
        const glm::vec3 centre = transform()->Position();
        // For example, an object at (3, 2, 5) entering a volume at (10, 0, 10) ends up at (10, 2,
        // 10).
        p.x = centre.x;
        p.z = centre.z;
        // A character moves itself: its body and its next movement step must jump too.
        if (Character* character = object->GetComponent<Character>()) character->TeleportBody(p);
        object->transform()->SetPosition(p);
    }
    _contacts.emplace_back(object);
    TriggerContact();
}

void ContactEvent::OnTriggerExit(engine::Component* other) {
    if (!other) return;
    engine::GameObject* object = other->gameObject();
    const auto it = std::find_if(_contacts.begin(), _contacts.end(),
                                 [object](const auto& c) { return c.Get() == object; });
    if (it == _contacts.end()) return;
    _contacts.erase(it);
    // Handles of objects that no longer exist are swept out too, or they would keep the list from
    // ever becoming empty.
    std::erase_if(_contacts, [](const auto& c) { return !c.Get(); });
    if (_contacts.empty()) TriggerLoseContact();
}

void ContactEvent::OnDisable() {
    if (_contacts.empty()) return;
    // Emptied before the event, so listeners see a count of 0 and a late exit finds nothing to
    // remove and raises nothing.
    _contacts.clear();
    TriggerLoseContact();
}
