// Authored events read from templates: each argument form reaches its method, constants against
// the event's own argument, targets re-pointed on every copy, the content check's problems with
// their pointers, and targets that went away at run time.
//
// The templates are one object "Root" holding an EventSource, with children "A" and "B" (each an
// EventTarget) and "C" (nothing):
//
//     Root [EventSource: onNone onFloat onInt onBool onString onObject]
//      ├─ A [EventTarget]
//      ├─ B [EventTarget]
//      └─ C
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/authored_event.h"
#include "engine/core/log.h"
#include "tests/support/scene_fixture.h"

namespace {

// One log for the whole process: the function-local static outlives each test, so the fixture's
// constructor empties it, and a test that checks several raises empties it again in between.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// The receiver of the events. Each listed method leaves one line in Calls() built from the object,
// the method and the argument, so a single string comparison checks all three: TakeInt(-4) on
// child B of Root leaves "Root/B.TakeInt(-4)".
class EventTarget : public engine::Component {
    QUILLO_COMPONENT(EventTarget)
public:
    // The strings are what a listener's "method" is matched against and what the problem texts
    // quote, so renaming one means changing the JSON and the expected messages below. Where and
    // Record are not listed and so cannot be named by a listener.
    static void Methods(engine::MethodList& m) {
        m("Ping", &EventTarget::Ping);
        m("TakeFloat", &EventTarget::TakeFloat);
        m("TakeInt", &EventTarget::TakeInt);
        m("TakeBool", &EventTarget::TakeBool);
        m("TakeString", &EventTarget::TakeString);
        m("TakeTarget", &EventTarget::TakeTarget);
    }
    void Ping() { Record("Ping()"); }
    void TakeFloat(float v) {
        // std::to_string writes six decimals, which the next lines cut back: 2.5 gives "2.500000"
        // and then "2.5", while 3 gives "3.000000", "3." and then "3". The search stops at the
        // decimal point at the latest, so zeros of the whole part survive: 10 stays "10".
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
        Record("TakeFloat(" + s + ")");
    }
    void TakeInt(int v) { Record("TakeInt(" + std::to_string(v) + ")"); }
    void TakeBool(bool v) { Record(v ? "TakeBool(true)" : "TakeBool(false)"); }
    void TakeString(const std::string& v) { Record("TakeString(" + v + ")"); }
    // A null argument is written out as "null" instead of being followed, so an event that passes
    // nothing shows up as a readable mismatch.
    void TakeTarget(EventTarget* t) { Record("TakeTarget(" + (t ? t->Where() : std::string("null")) + ")"); }

    // "Root/A": the object and its parent, so that copies tell apart.
    std::string Where() const {
        // Only the direct parent is named. An object at the top of the scene has none and gets no
        // prefix, which is why the singleton below reports "Singleton.Ping()".
        const engine::Transform* parent = transform()->Parent();
        return (parent ? parent->gameObject()->Name() + "/" : std::string()) + gameObject()->Name();
    }

private:
    // The name is read at the moment of the call, not when the listener was made, so a test can
    // rename an instance after placing it and see the new name here.
    void Record(const std::string& call) { Calls().push_back(Where() + "." + call); }
};

// Holds one event for each argument form a listener can be wired to: none, float, int, bool,
// string and object. The tests raise them directly on the instance.
class EventSource : public engine::Component {
    QUILLO_COMPONENT(EventSource)
public:
    // These strings are the member names in the template's JSON, and they also appear in the
    // problem pointers, as in "/components/0/onInt/0/method".
    void Fields(engine::Binder& b) override {
        b("onNone", onNone);
        b("onFloat", onFloat);
        b("onInt", onInt);
        b("onBool", onBool);
        b("onString", onString);
        b("onObject", onObject);
    }
    engine::AuthoredEvent<> onNone;
    engine::AuthoredEvent<float> onFloat;
    engine::AuthoredEvent<int> onInt;
    engine::AuthoredEvent<bool> onBool;
    engine::AuthoredEvent<std::string> onString;
    // The one form that JSON cannot give as a constant: the value has to come from whoever raises
    // the event, and the content check rejects an "argument" for it.
    engine::AuthoredEvent<EventTarget*> onObject;
};

// A template of the tree above whose EventSource has `events` (JSON members, e.g. "onNone": [...]).
std::string TemplateWith(const std::string& events) {
    // `events` is spliced in right after a comma, so it must hold at least one member and must not
    // end in a comma, or the JSON breaks. EventSource is the root's only component, which fixes
    // the "/components/0" that starts every expected pointer.
    return R"({"name": "Root", "components": [{"type": "EventSource", )" + events + R"(}],
               "children": [{"name": "A", "components": [{"type": "EventTarget"}]},
                            {"name": "B", "components": [{"type": "EventTarget"}]},
                            {"name": "C"}]})";
}

class AuthoredEventTest : public SceneFixture {
protected:
    // The content folder is empty: every file of a test is in memory.
    AuthoredEventTest() : _root(EmptyFolder()), _db(_root) {
        // Template support and both component types have to be known before the first Load or
        // CheckAll, since the templates name the components by type.
        engine::RegisterTemplateTypes(_db);
        engine::ComponentRegistry::Register<EventSource, EventTarget>();
        Calls().clear();
    }

    // An instance of a template made from `events`; null (with a failure) when it does not load.
    engine::GameObject* Place(const std::string& events) {
        // A new path for each call, so a second Place in one test does not reuse the file of the
        // first. The numbers start at 0 for every test, and the copy test relies on its first file
        // being "templates/t0.json".
        const std::string path = "templates/t" + std::to_string(_files++) + ".json";
        _db.AddMemoryFile(path, TemplateWith(events));
        const engine::Template* t = _db.Load<engine::Template>(path);
        // Each problem is added as a non-fatal failure, so all of them are printed before the
        // caller's ASSERT_NE on the result ends the test.
        for (const auto& p : _db.Problems()) ADD_FAILURE() << p.ToString();
        return t ? engine::Instantiate(Scene(), *t) : nullptr;
    }
    // Dereferences without a check because TemplateWith always puts an EventSource on the root.
    // The root itself must be non-null, so callers assert that first.
    static EventSource& Source(engine::GameObject* root) { return *root->GetComponent<EventSource>(); }
    // `child` must name an existing child of the root, as the result of Find is followed directly.
    static EventTarget* Target(engine::GameObject* root, const char* child) {
        return root->transform()->Find(child)->gameObject()->GetComponent<EventTarget>();
    }

    ~AuthoredEventTest() override { std::filesystem::remove_all(_root); }
    // Static because it runs in the constructor's initializer list, before any member exists.
    // gtest creates the fixture while its test is the current one, so current_test_info() is set
    // here. The test's name keeps the folders of different tests apart, and the seed helps to keep
    // separate runs apart.
    static std::filesystem::path EmptyFolder() {
        const auto dir = std::filesystem::temp_directory_path() /
                         ("quillo-authored-event-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                          "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        return dir;
    }

    // Declared before _db on purpose: members are initialized in this order, and the database is
    // constructed from the finished path.
    std::filesystem::path _root;
    engine::AssetDatabase _db;
    int _files = 0;
};

// Runs a table: each row places a template with one listener, raises the matching event and
// compares the one call that results. A separate part then checks a listener on the object itself
// and the order of several listeners.
TEST_F(AuthoredEventTest, EveryFormReachesItsMethodWithTheConstantOrTheEventsArgument) {
    // A scene singleton, found by type when a listener has no target.
    Create("Singleton")->AddComponent<EventTarget>();
    struct Row {
        const char* name;
        const char* event;
        const char* listener;
        // A plain function pointer, so the lambdas in the table cannot capture anything. The root
        // is handed in for the object row, which has to fetch B from the instance under test.
        void (*raise)(EventSource&, engine::GameObject* root);
        const char* expected;
    };
    // Where a row has an "argument", the raise passes a different value if it passes any, so the
    // expected text shows which one won: 0.25 raised against a constant of 2.5 must give
    // "TakeFloat(2.5)". In the last row Root/A and Root/B carry an EventTarget too, yet the
    // singleton, created before them, has to answer.
    const Row rows[] = {
        {"no argument", "onNone", R"({"target": "#A", "type": "EventTarget", "method": "Ping"})",
         [](EventSource& s, engine::GameObject*) { s.onNone.Raise(); }, "Root/A.Ping()"},
        {"float: the event's", "onFloat", R"({"target": "#A", "type": "EventTarget", "method": "TakeFloat"})",
         [](EventSource& s, engine::GameObject*) { s.onFloat.Raise(0.25f); }, "Root/A.TakeFloat(0.25)"},
        {"float: the constant wins", "onFloat",
         R"({"target": "#A", "type": "EventTarget", "method": "TakeFloat", "argument": 2.5})",
         [](EventSource& s, engine::GameObject*) { s.onFloat.Raise(0.25f); }, "Root/A.TakeFloat(2.5)"},
        {"an integer constant for a float", "onNone",
         R"({"target": "#A", "type": "EventTarget", "method": "TakeFloat", "argument": 3})",
         [](EventSource& s, engine::GameObject*) { s.onNone.Raise(); }, "Root/A.TakeFloat(3)"},
        {"int: the event's", "onInt", R"({"target": "#A", "type": "EventTarget", "method": "TakeInt"})",
         [](EventSource& s, engine::GameObject*) { s.onInt.Raise(7); }, "Root/A.TakeInt(7)"},
        {"int: a constant", "onInt", R"({"target": "#B", "type": "EventTarget", "method": "TakeInt", "argument": -4})",
         [](EventSource& s, engine::GameObject*) { s.onInt.Raise(7); }, "Root/B.TakeInt(-4)"},
        {"bool: the event's", "onBool", R"({"target": "#A", "type": "EventTarget", "method": "TakeBool"})",
         [](EventSource& s, engine::GameObject*) { s.onBool.Raise(true); }, "Root/A.TakeBool(true)"},
        {"bool: a constant", "onBool",
         R"({"target": "#A", "type": "EventTarget", "method": "TakeBool", "argument": false})",
         [](EventSource& s, engine::GameObject*) { s.onBool.Raise(true); }, "Root/A.TakeBool(false)"},
        {"string: the event's", "onString", R"({"target": "#A", "type": "EventTarget", "method": "TakeString"})",
         [](EventSource& s, engine::GameObject*) { s.onString.Raise(std::string("hello")); },
         "Root/A.TakeString(hello)"},
        {"string: a constant on an event without argument", "onNone",
         R"({"target": "#A", "type": "EventTarget", "method": "TakeString", "argument": "fixed"})",
         [](EventSource& s, engine::GameObject*) { s.onNone.Raise(); }, "Root/A.TakeString(fixed)"},
        {"object: the event's", "onObject", R"({"target": "#A", "type": "EventTarget", "method": "TakeTarget"})",
         [](EventSource& s, engine::GameObject* root) { s.onObject.Raise(Target(root, "B")); },
         "Root/A.TakeTarget(Root/B)"},
        {"a method without argument on a typed event", "onFloat",
         R"({"target": "#B", "type": "EventTarget", "method": "Ping"})",
         [](EventSource& s, engine::GameObject*) { s.onFloat.Raise(1.0f); }, "Root/B.Ping()"},
        {"no target: the scene's first of the type", "onNone", R"({"type": "EventTarget", "method": "Ping"})",
         [](EventSource& s, engine::GameObject*) { s.onNone.Raise(); }, "Singleton.Ping()"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Calls().clear();
        // Wraps the listener into a one-element list under the event's name, for example "onInt":
        // [{...}].
        engine::GameObject* root = Place("\"" + std::string(row.event) + "\": [" + row.listener + "]");
        ASSERT_NE(root, nullptr);
        row.raise(Source(root), root);
        // Comparing the whole list also proves that nothing else was called, such as the same
        // method on the other child or a second call.
        EXPECT_EQ(Calls(), std::vector<std::string>{row.expected});
        // Removes the instance so that objects of earlier rows do not pile up in the scene, where
        // the row without a target searches by type.
        Scene().DestroyImmediate(root);
    }

    // The object itself as a target, and listeners called in their order.
    engine::GameObject* root = Place(R"("onNone": [
        {"target": "#B", "type": "EventTarget", "method": "Ping"},
        {"target": "#B", "type": "GameObject", "method": "SetActive", "argument": false},
        {"target": "#A", "type": "EventTarget", "method": "Ping"}])");
    ASSERT_NE(root, nullptr);
    // The last row of the table left its own call in the list.
    Calls().clear();
    Source(root).onNone.Raise();
    // SetActive leaves no entry, so only the two pings appear, B's before A's as in the JSON. That
    // the middle listener ran is seen from B's active flag instead.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Root/B.Ping()", "Root/A.Ping()"}));
    EXPECT_FALSE(root->transform()->Find("B")->gameObject()->ActiveSelf());
}

// Makes instances in three ways: by Place, from the same loaded template again, and by copying a
// live object. All of them hold a listener on "#A", and each one has to ping its own A.
TEST_F(AuthoredEventTest, EveryCopyCallsItsOwnPartsAndCodeSubscribersComeLast) {
    engine::GameObject* first = Place(R"("onNone": [{"target": "#A", "type": "EventTarget", "method": "Ping"}])");
    ASSERT_NE(first, nullptr);
    // The roots would all be called "Root" and their calls would look alike. Renaming them after
    // creation makes each logged call tell which hierarchy it landed in.
    first->SetName("First");
    // Fetches the template that Place has just made, by the path its counter gave the first file.
    const engine::Template* tmpl = _db.Load<engine::Template>("templates/t0.json");
    engine::GameObject* second = engine::Instantiate(Scene(), *tmpl);
    second->SetName("Second");
    engine::GameObject* copy = engine::Instantiate(Scene(), *first);  // a copy of a live object
    copy->SetName("Copy");

    Source(second).onNone.Raise();
    Source(copy).onNone.Raise();
    // Subscribed only on `first`, and after `copy` was made, so the raises of the other two cannot
    // reach it. The authored listener still has to run before it.
    Source(first).onNone.SubscribeOwned(this, 0, [] { Calls().push_back("subscriber"); });
    Source(first).onNone.Raise();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Second/A.Ping()", "Copy/A.Ping()", "First/A.Ping()", "subscriber"}));

    // A copy of the live object does not take its subscriptions.
    Calls().clear();
    // Taken while `first` has a live subscriber, unlike `copy` above. Its list must hold the
    // authored ping and no "subscriber" entry.
    engine::GameObject* again = engine::Instantiate(Scene(), *first);
    again->SetName("Again");
    Source(again).onNone.Raise();
    EXPECT_EQ(Calls(), std::vector<std::string>{"Again/A.Ping()"});
}

// Raises an event whose targets were destroyed after the instance was made. A failing listener has
// to log an error and let the rest of the list run.
TEST_F(AuthoredEventTest, ATargetThatIsGoneIsLoggedAndTheOthersStillRun) {
    engine::GameObject* root = Place(R"("onNone": [
        {"target": "#A", "type": "EventTarget", "method": "Ping"},
        {"target": "#B", "type": "EventTarget", "method": "Ping"},
        {"type": "EventTarget", "method": "Ping"}])");
    ASSERT_NE(root, nullptr);
    Scene().DestroyImmediate(root->transform()->Find("A")->gameObject());
    // Started only after the template is placed and A is destroyed, so the captured messages come
    // from the raise.
    engine::LogCapture log;
    Source(root).onNone.Raise();
    EXPECT_TRUE(log.Contains("Event listener EventTarget.Ping on \"#A\": the target object is gone"));
    // The first entry is the listener aimed at "#B". The second is the listener without a target,
    // whose search by type finds B now that A is gone; this test creates no singleton.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Root/B.Ping()", "Root/B.Ping()"}));  // the scene's first is B

    // With no EventTarget left, the scene lookup fails too; both failures are logged.
    Scene().DestroyImmediate(root->transform()->Find("B")->gameObject());
    Calls().clear();
    // Drops the error of the first raise, so that the count below covers the second raise alone.
    log.Clear();
    Source(root).onNone.Raise();
    EXPECT_TRUE(Calls().empty());
    // One error for each listener: the target "#A" gone, the target "#B" gone, and no EventTarget
    // found in the scene.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);
    EXPECT_TRUE(log.Contains("Event listener EventTarget.Ping (found in the scene): no EventTarget in the scene"));
}

// Puts every faulty template and one correct one into the same database, checks them all in a
// single pass, and then sorts the problems by file to compare them with the table.
TEST_F(AuthoredEventTest, TheContentCheckNamesTheFileAndThePointerOfEachBadListener) {
    struct Row {
        const char* name;
        const char* events;
        const char* pointer;  // below /components/0
        const char* message;  // part of the problem's text
        // Rows that leave this out expect exactly one problem, so a fault that sets off further
        // reports fails the row unless it says so.
        std::size_t count = 1;  // problems of the file
    };
    // The pointer goes to the member at fault, with listeners counted from 0, so the second one is
    // "/onNone/1". A missing "type" has no member to point at and is reported on the listener
    // itself; a missing "argument" is reported on the method that needs it.
    const Row rows[] = {
        {"no such object", R"("onNone": [{"target": "#Nope", "type": "EventTarget", "method": "Ping"}])",
         "/onNone/0/target", "no object \"#Nope\""},
        {"unknown type", R"("onNone": [{"target": "#A", "type": "EventTargett", "method": "Ping"}])", "/onNone/0/type",
         "unknown component type \"EventTargett\""},
        {"the object lacks the type", R"("onNone": [{"target": "#C", "type": "EventTarget", "method": "Ping"}])",
         "/onNone/0/type", "no EventTarget on \"#C\""},
        {"unknown method", R"("onNone": [{"target": "#A", "type": "EventTarget", "method": "Pong"}])",
         "/onNone/0/method", "EventTarget has no event method \"Pong\""},
        {"a second listener", R"("onNone": [{"target": "#A", "type": "EventTarget", "method": "Ping"},
                                             {"target": "#A", "type": "EventTarget", "method": "Pong"}])",
         "/onNone/1/method", "no event method \"Pong\""},
        {"the method wants an argument", R"("onNone": [{"target": "#A", "type": "EventTarget", "method": "TakeFloat"}])",
         "/onNone/0/method", "EventTarget.TakeFloat takes a float: give the listener an \"argument\""},
        {"the event passes another form", R"("onInt": [{"target": "#A", "type": "EventTarget", "method": "TakeFloat"}])",
         "/onInt/0/method", "EventTarget.TakeFloat takes a float, this event passes an int"},
        {"a constant for a method without argument",
         R"("onNone": [{"target": "#A", "type": "EventTarget", "method": "Ping", "argument": 1}])", "/onNone/0/argument",
         "EventTarget.Ping takes no argument"},
        {"a constant of another form",
         R"("onNone": [{"target": "#A", "type": "EventTarget", "method": "TakeInt", "argument": 2.5}])",
         "/onNone/0/argument", "EventTarget.TakeInt takes an int, not a float"},
        {"a constant for an object",
         R"("onObject": [{"target": "#A", "type": "EventTarget", "method": "TakeTarget", "argument": "B"}])",
         "/onObject/0/argument", "which only the event can pass"},
        {"an object method on an event without one",
         R"("onNone": [{"target": "#A", "type": "EventTarget", "method": "TakeTarget"}])", "/onNone/0/method",
         "takes an EventTarget, which this event does not pass"},
        {"a constant that is no constant",
         R"("onNone": [{"target": "#A", "type": "EventTarget", "method": "TakeInt", "argument": [1]}])",
         "/onNone/0/argument", "expected a constant", 2},  // and then TakeInt lacks its argument
        {"no type", R"("onNone": [{"target": "#A", "method": "Ping"}])", "/onNone/0", "a listener needs a \"type\""},
        {"a component in the target", R"("onNone": [{"target": "#A:EventTarget", "type": "EventTarget", "method": "Ping"}])",
         "/onNone/0/target", "its component goes in \"type\""},
        {"not a list", R"("onNone": {"target": "#A"})", "/onNone", "expected an array"},
    };
    // The row's index becomes the file name, and the loop below uses it to find the row's problems
    // again.
    for (std::size_t i = 0; i < std::size(rows); ++i)
        _db.AddMemoryFile("templates/bad" + std::to_string(i) + ".json", TemplateWith(rows[i].events));
    // Legal forms that must stay silent: the event's own float, an int constant that replaces the
    // float for TakeInt, a method without argument, and a listener without a target.
    _db.AddMemoryFile("templates/good.json",
                      TemplateWith(R"("onFloat": [{"target": "#A", "type": "EventTarget", "method": "TakeFloat"},
                                                 {"target": "#B", "type": "EventTarget", "method": "TakeInt", "argument": 2},
                                                 {"type": "EventTarget", "method": "Ping"}])"));
    const std::vector<engine::ContentProblem> problems = _db.CheckAll();
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        const std::string file = "templates/bad" + std::to_string(i) + ".json";
        std::vector<engine::ContentProblem> found;
        for (const auto& p : problems)
            if (p.file == file) found.push_back(p);
        // Has to be fatal: every count is at least 1, so past this line found[0] exists.
        ASSERT_EQ(found.size(), row.count) << (found.empty() ? "none" : found.front().ToString() + " ...");
        // Only the first problem is compared. In the row with two, that is the malformed constant
        // itself, and the missing argument that follows from it is merely counted.
        EXPECT_EQ(found[0].pointer, std::string("/components/0") + row.pointer);
        EXPECT_NE(found[0].message.find(row.message), std::string::npos) << found[0].message;
    }
    for (const auto& p : problems) EXPECT_NE(p.file, "templates/good.json") << p.ToString();
}

}  // namespace
