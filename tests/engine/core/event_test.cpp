/*
 * Checks the event type that calls its subscribers in order, above all what happens when handlers
 * change the list while it is being raised. Subscriptions are removed in two ways, by the token
 * Subscribe returns or by an owner address with a tag, and both are covered along with calls that
 * match nothing. Most handlers append to a vector or a counter, so the result shows which ones ran
 * and how often. The last tests cover copying an event and the memory use of a first raise.
 */
#include "engine/core/event.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/allocation_counter.h"

namespace engine {
namespace {

TEST(EventTest, RaisesInSubscriptionOrderWithTheArguments) {
    Event<int, const std::string&> event;
    std::vector<std::string> calls;
    event.Subscribe([&](int n, const std::string& s) { calls.push_back("a" + std::to_string(n) + s); });
    event.Subscribe([&](int n, const std::string& s) { calls.push_back("b" + std::to_string(n) + s); });
    event.Subscribe([&](int n, const std::string& s) { calls.push_back("c" + std::to_string(n) + s); });
    event.Raise(1, "x");
    // The call operator does the same as Raise.
    event(2, "y");
    EXPECT_EQ(calls, (std::vector<std::string>{"a1x", "b1x", "c1x", "a2y", "b2y", "c2y"}));
}

TEST(EventTest, HandlerRemovedDuringARaiseIsNotCalledLater) {
    Event<> event;
    std::vector<int> calls;
    // Declared before the first handler, which captures it by reference and reads the token only
    // when the event is raised.
    EventToken second = 0;
    event.Subscribe([&] {
        calls.push_back(1);
        event.Unsubscribe(second);
    });
    second = event.Subscribe([&] { calls.push_back(2); });
    event.Subscribe([&] { calls.push_back(3); });
    event.Raise();
    event.Raise();
    // The second handler is removed before its turn in the first raise. The second raise removes
    // it again, which does nothing.
    EXPECT_EQ(calls, (std::vector<int>{1, 3, 1, 3}));
}

TEST(EventTest, HandlerMayRemoveItselfOrClearTheEventDuringARaise) {
    Event<> event;
    std::vector<int> calls;
    EventToken self = 0;
    self = event.Subscribe([&] {
        calls.push_back(1);
        // The handler removes itself while it is running; the one after it must still be called,
        // hence 1, 2 and then only 2.
        event.Unsubscribe(self);
    });
    event.Subscribe([&] { calls.push_back(2); });
    event.Raise();
    event.Raise();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));

    calls.clear();
    Event<> cleared;
    cleared.Subscribe([&] {
        calls.push_back(1);
        cleared.Clear();
    });
    cleared.Subscribe([&] { calls.push_back(2); });
    cleared.Raise();
    // Clearing also cancels the handlers still waiting in the current raise, so the second one
    // does not run.
    EXPECT_EQ(calls, (std::vector<int>{1}));
    EXPECT_FALSE(cleared.HasSubscribers());
}

TEST(EventTest, HandlerAddedDuringARaiseWaitsForTheNextRaise) {
    Event<> event;
    std::vector<int> calls;
    bool added = false;
    event.Subscribe([&] {
        calls.push_back(1);
        // Without the flag each raise would add another handler and the counts would grow.
        if (!added) {
            added = true;
            event.Subscribe([&] { calls.push_back(2); });
        }
    });
    event.Raise();
    // The new handler is already subscribed here, but the raise that added it does not reach it.
    EXPECT_EQ(calls, (std::vector<int>{1}));
    event.Raise();
    EXPECT_EQ(calls, (std::vector<int>{1, 1, 2}));
}

TEST(EventTest, SubscribeOwnedKeepsOneSubscriptionPerOwnerAndTag) {
    Event<> event;
    int owner = 0;
    int other = 0;
    int calls = 0;
    // The address serves as a key together with the tag, so the same pair replaces its handler
    // instead of adding a second.
    event.SubscribeOwned(&owner, 0, [&] { ++calls; });
    event.SubscribeOwned(&owner, 0, [&] { ++calls; });  // replaces the first
    event.Unsubscribe(&owner, 0);
    event.SubscribeOwned(&owner, 0, [&] { ++calls; });  // remove then add: still one
    EXPECT_EQ(event.SubscriberCount(), 1u);
    event.Raise();
    EXPECT_EQ(calls, 1);

    // The steps of 1, 10 and 100 make the total show which handlers ran.
    event.SubscribeOwned(&owner, 1, [&] { calls += 10; });
    event.SubscribeOwned(&other, 0, [&] { calls += 100; });
    EXPECT_TRUE(event.IsSubscribed(&owner, 1));
    EXPECT_EQ(event.SubscriberCount(), 3u);
    // Removes both tags of this owner, leaving only the handler of `other`, which adds 100.
    event.UnsubscribeAll(&owner);
    EXPECT_FALSE(event.IsSubscribed(&owner, 0));
    EXPECT_FALSE(event.IsSubscribed(&owner, 1));
    calls = 0;
    event.Raise();
    EXPECT_EQ(calls, 100);
}

TEST(EventTest, RemovingWhatIsNotSubscribedIsANoOpAndHasSubscribersFollows) {
    Event<float> event;
    EXPECT_FALSE(event.HasSubscribers());
    event.Raise(1.0f);  // nothing to call

    int owner = 0;
    const EventToken token = event.Subscribe([](float) {});
    EXPECT_TRUE(event.HasSubscribers());
    // A token this event has not handed out.
    event.Unsubscribe(token + 100);
    event.Unsubscribe(&owner, 3);
    event.Unsubscribe(nullptr, 0);  // plain subscriptions have no owner to match
    EXPECT_EQ(event.SubscriberCount(), 1u);

    event.Unsubscribe(token);
    // The repeated removal finds nothing and must leave the event unchanged.
    event.Unsubscribe(token);
    EXPECT_FALSE(event.HasSubscribers());
}

}  // namespace
}  // namespace engine

namespace {
TEST(EventCopyTest, CopyStartsWithoutTheOriginalsSubscribers) {
    engine::Event<int> original;
    int calls = 0;
    const auto token = original.Subscribe([&](int) { ++calls; });
    engine::Event<int> copy = original;
    EXPECT_FALSE(copy.HasSubscribers());
    copy.Raise(1);
    EXPECT_EQ(calls, 0);
    // The token came from the original, so the copy has nothing to remove. If the two shared
    // subscriptions, the raise below would leave the count at 0.
    copy.Unsubscribe(token);  // must not switch off the original's subscription
    original.Raise(1);
    EXPECT_EQ(calls, 1);
}

// An event first raised in the middle of play (the first death of a run) allocates nothing: the
// buffer a raise copies its handlers into is sized as they subscribe.
TEST(EventAllocationTest, AFirstRaiseAllocatesNothing) {
    SKIP_UNLESS_COUNTING_ALLOCATIONS();
    engine::Event<int> died;
    int calls = 0;
    for (int i = 0; i < 5; ++i) died.Subscribe([&calls](int) { ++calls; });
    // Counting starts after the handlers are subscribed, because subscribing is allowed to
    // allocate.
    AllocationScope scope;
    died.Raise(1);
    EXPECT_EQ(scope.Count(), 0);
    EXPECT_EQ(calls, 5);
}
}  // namespace
