#pragma once
// Event<Args...>: a multicast event raised synchronously in subscription order.
//
//  - Subscribe returns a token; Unsubscribe(token) removes that handler (unknown tokens are a no-op).
//  - Handlers may also be identified by an owner pointer plus a tag (SubscribeOwned), so that
//    "remove then add" by the same owner gives exactly one subscription.
//  - Raise iterates over a snapshot: handlers added during a raise are not called by it, handlers
//    removed during a raise are not called after their removal.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

using EventToken = std::uint64_t;

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    // Subscriptions belong to the object that made them: a copy (for example of a cloned
    // component) starts without subscribers, so it never calls, or unsubscribes, the original's.
    Event(const Event&) {}
    Event& operator=(const Event& other) {
        if (this != &other) Clear();
        return *this;
    }
    Event(Event&& other) noexcept : _slots(std::move(other._slots)), _next(other._next) {}
    Event& operator=(Event&& other) noexcept {
        if (this != &other) {
            Clear();
            _slots = std::move(other._slots);
            _next = other._next;
        }
        return *this;
    }

    EventToken Subscribe(Handler handler) { return Add(nullptr, 0, std::move(handler)); }

    // Subscribes on behalf of `owner`; an earlier subscription with the same (owner, tag) is
    // replaced, so a handler is never subscribed twice.
    EventToken SubscribeOwned(const void* owner, int tag, Handler handler) {
        Unsubscribe(owner, tag);
        return Add(owner, tag, std::move(handler));
    }

    void Unsubscribe(EventToken token) {
        for (auto it = _slots.begin(); it != _slots.end(); ++it)
            if ((*it)->token == token) {
                (*it)->alive = false;
                _slots.erase(it);
                return;
            }
    }

    void Unsubscribe(const void* owner, int tag) {
        for (auto it = _slots.begin(); it != _slots.end(); ++it)
            if ((*it)->owner == owner && owner != nullptr && (*it)->tag == tag) {
                (*it)->alive = false;
                _slots.erase(it);
                return;
            }
    }

    // Removes every subscription made on behalf of `owner`.
    void UnsubscribeAll(const void* owner) {
        for (auto it = _slots.begin(); it != _slots.end();) {
            if ((*it)->owner == owner && owner != nullptr) {
                (*it)->alive = false;
                it = _slots.erase(it);
            } else {
                ++it;
            }
        }
    }

    bool IsSubscribed(const void* owner, int tag) const {
        for (const auto& s : _slots)
            if (owner != nullptr && s->owner == owner && s->tag == tag) return true;
        return false;
    }

    bool HasSubscribers() const { return !_slots.empty(); }
    std::size_t SubscriberCount() const { return _slots.size(); }
    void Clear() {
        for (auto& s : _slots) s->alive = false;
        _slots.clear();
    }

    void Raise(Args... args) const {
        if (_slots.empty()) return;
        // Snapshot by shared ownership: a handler removed mid-raise is skipped, never dangling.
        // The outermost raise reuses one buffer, so raising allocates nothing once warm; a raise
        // of the same event from inside a handler takes a buffer of its own.
        if (_raiseDepth > 0) {
            std::vector<std::shared_ptr<Slot>> nested(_slots.begin(), _slots.end());
            Call(nested, args...);
            return;
        }
        _snapshot.assign(_slots.begin(), _slots.end());
        ++_raiseDepth;
        struct Leave {
            const Event* e;
            ~Leave() {
                --e->_raiseDepth;
                e->_snapshot.clear();
            }
        } leave{this};
        Call(_snapshot, args...);
    }
    void operator()(Args... args) const { Raise(args...); }

private:
    struct Slot {
        EventToken token;
        const void* owner;
        int tag;
        Handler handler;
        bool alive = true;
    };

    EventToken Add(const void* owner, int tag, Handler handler) {
        auto slot = std::make_shared<Slot>();
        slot->token = ++_next;
        slot->owner = owner;
        slot->tag = tag;
        slot->handler = std::move(handler);
        _slots.push_back(std::move(slot));
        // The snapshot holds every subscriber during a raise: sized here, a first raise in the
        // middle of play allocates nothing.
        if (_snapshot.capacity() < _slots.capacity()) _snapshot.reserve(_slots.capacity());
        return _next;
    }

    template <typename... A>
    static void Call(const std::vector<std::shared_ptr<Slot>>& slots, A&... args) {
        for (std::size_t i = 0; i < slots.size(); ++i)
            if (slots[i]->alive) slots[i]->handler(args...);
    }

    std::vector<std::shared_ptr<Slot>> _slots;
    mutable std::vector<std::shared_ptr<Slot>> _snapshot;
    mutable int _raiseDepth = 0;
    EventToken _next = 0;
};

}  // namespace engine
