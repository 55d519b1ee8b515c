/*
 * Runs animator state machines on graphs authored as JSON and checks the states they reach, the
 * enter and exit events they send, and the problems reported for malformed graphs. The fixture
 * registers the asset types and adds its content as in-memory files first, since a later load
 * needs both. Make then builds an object with a lid, subscribes to the events and assigns the
 * controller last, so the log starts with the entry state. From there a test either runs scene
 * frames, which also moves clip time on, or calls Evaluate by hand to take one decision at a time.
 */
#include "engine/anim/animator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/anim_registration.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/clip_player.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "tests/support/scene_fixture.h"

namespace {

using engine::Animator;
using engine::AnimatorController;

// A chest lid, a trap and a popup, authored as content.
constexpr const char* kLidOpening = R"({"length": 0.5, "wrapMode": "Once",
    "tracks": [{"path": "Lid", "rotations": [[0, 0, 0, 0], [0.5, -100, 0, 0]]}]})";
// The single key gives the same pose at any time. It equals the last key of the opening clip, -100
// degrees about x, so passing from one clip to the other does not move the lid.
constexpr const char* kLidOpen = R"({"length": 1, "wrapMode": "ClampForever",
    "tracks": [{"path": "Lid", "rotations": [[0, -100, 0, 0]]}]})";
// A condition on a bool without a "value" waits for true. "exitTime" is a fraction of the clip and
// not seconds: 1.0 on the 0.5 s opening clip is reached after 0.5 s. Opening has no condition on
// its way out, so only the clip's end moves it on.
constexpr const char* kChest = R"({
    "type": "AnimatorController",
    "parameters": [{"name": "Open", "type": "Bool"}],
    "entry": "Closed",
    "states": [{"name": "Closed"},
               {"name": "Opening", "clip": "clips/lid_opening.json"},
               {"name": "Open", "clip": "clips/lid_open.json"}],
    "transitions": [
        {"from": "Closed", "to": "Opening", "conditions": [{"parameter": "Open"}], "duration": 0.1},
        {"from": "Opening", "to": "Open", "exitTime": 1.0},
        {"from": "Open", "to": "Closed", "conditions": [{"parameter": "Open", "value": false}]}]})";
// "*" matches whichever state is current, so "show" needs no transition of its own from each
// state. Hiding has no clip and an exit time of 0, so it lasts just until the next Evaluate.
constexpr const char* kPopup = R"({
    "type": "AnimatorController",
    "parameters": [{"name": "show", "type": "Trigger"}, {"name": "hide", "type": "Trigger"}],
    "states": [{"name": "Hidden"}, {"name": "Shown", "clip": "clips/lid_opening.json"}, {"name": "Hiding"}],
    "transitions": [
        {"from": "*", "to": "Shown", "conditions": [{"parameter": "show"}]},
        {"from": "Shown", "to": "Hiding", "conditions": [{"parameter": "hide"}]},
        {"from": "Hiding", "to": "Hidden", "exitTime": 0}]})";

class AnimatorTest : public SceneFixture {
protected:
    // Registration has to precede the first Load, because the database needs a loader for a path
    // and its "type" before it can build anything from the text.
    AnimatorTest() : _db(QUILLO_TEST_CONTENT) {
        engine::RegisterAnimAssets(_db);
        engine::RegisterTemplateTypes(_db);
        engine::RegisterAnimComponents();
        _db.AddMemoryFile("clips/lid_opening.json", kLidOpening);
        _db.AddMemoryFile("clips/lid_open.json", kLidOpen);
        _db.AddMemoryFile("clips/chest.json", kChest);
        _db.AddMemoryFile("clips/popup.json", kPopup);
    }

    // An object with a child "Lid" and an Animator running `controller`.
    Animator* Make(const char* controller) {
        // Loading the graph also resolves the clips it names, so a mistake in a lid clip shows up
        // here too.
        const AnimatorController* graph = _db.Load<AnimatorController>(controller);
        // Turns a content problem into a failure that names the file and pointer, instead of a
        // puzzling state mismatch later in the test.
        for (const auto& p : _db.Problems()) ADD_FAILURE() << p.ToString();
        _object = Create("Chest");
        // The name has to match the "path" of the clip tracks, which is looked up below the object
        // that carries the Animator.
        _lid = Create("Lid", _object);
        Animator* animator = _object->AddComponent<Animator>();
        // Both subscriptions come before SetController because that call already enters the entry
        // state. Subscribed afterwards, the log would miss its first "enter Closed".
        animator->OnStateEnter().Subscribe([this](const std::string& s) { _log.push_back("enter " + s); });
        animator->OnStateExit().Subscribe([this](const std::string& s) { _log.push_back("exit " + s); });
        animator->SetController(graph);
        return animator;
    }

    engine::AssetDatabase _db;
    engine::GameObject* _object = nullptr;
    engine::GameObject* _lid = nullptr;
    // State events in order of arrival, written as "enter X" and "exit X".
    std::vector<std::string> _log;
};

TEST_F(AnimatorTest, ABoolOpensTheChestAndTheExitTimeSettlesItOpen) {
    Animator* chest = Make("clips/chest.json");
    engine::ClipPlayer* player = chest->Player();
    ASSERT_NE(player, nullptr) << "the Animator brings its clip player";
    EXPECT_TRUE(chest->IsInState("Closed"));
    EXPECT_TRUE(player->HasClip("Opening"));

    // With Open still false the chest must stay put, however many frames pass.
    RunFrames(5);
    EXPECT_TRUE(chest->IsInState("Closed"));
    chest->SetBool("Open", true);
    RunFrames(1);
    EXPECT_TRUE(chest->IsInState("Opening"));
    EXPECT_TRUE(player->IsPlaying("Opening"));
    // Opening began in the frame before, so the clip is now near 0.45 s of its 0.5 s. The further
    // 0.1 s below takes it past the end.
    RunSeconds(0.45f);
    EXPECT_TRUE(chest->IsInState("Opening")) << "the exit time waits for the end of the clip";
    RunSeconds(0.1f);
    EXPECT_TRUE(chest->IsInState("Open"));
    // Reads the bone itself, which proves that the state's clip is sampled onto the hierarchy and
    // not just that the state name changed.
    EXPECT_NEAR(engine::math::Angle(_lid->transform()->LocalRotation(),
                                    engine::math::FromEuler({-100.0f, 0.0f, 0.0f})),
                0.0f, 0.01f);

    chest->SetBool(Animator::StringToHash("Open"), false);  // by id, as game code caches it
    RunFrames(1);
    EXPECT_TRUE(chest->IsInState("Closed"));
    // The whole sequence is compared, so a state must be left before the next is entered, and no
    // state may be entered twice on the way.
    EXPECT_EQ(_log, (std::vector<std::string>{"enter Closed", "exit Closed", "enter Opening", "exit Opening",
                                              "enter Open", "exit Open", "enter Closed"}));
}

TEST_F(AnimatorTest, ATriggerIsConsumedOnceByTheTransitionItFires) {
    Animator* popup = Make("clips/popup.json");
    popup->SetTrigger("show");
    // SetTrigger only records the request. The state changes at the next Evaluate, which also
    // clears the trigger it used.
    EXPECT_TRUE(popup->IsTriggerSet("show"));
    popup->Evaluate();
    EXPECT_TRUE(popup->IsInState("Shown"));
    EXPECT_FALSE(popup->IsTriggerSet("show")) << "consumed";

    popup->Evaluate();  // nothing left to fire the any-state transition again
    popup->SetTrigger("hide");
    popup->Evaluate();
    EXPECT_TRUE(popup->IsInState("Hiding"));
    // One Evaluate takes at most one transition: Shown to Hiding above and Hiding to Hidden here,
    // although the exit time of 0 was already met.
    popup->Evaluate();
    EXPECT_TRUE(popup->IsInState("Hidden"));
    popup->Evaluate();
    EXPECT_TRUE(popup->IsInState("Hidden"));

    // A trigger no transition can use yet stays set until one can.
    popup->SetTrigger("hide");
    popup->Evaluate();
    EXPECT_TRUE(popup->IsInState("Hidden"));
    EXPECT_TRUE(popup->IsTriggerSet("hide"));
    // Left set, "hide" would close the popup as soon as it was shown again, so a caller that
    // changes its mind has to withdraw it.
    popup->ResetTrigger("hide");
    EXPECT_FALSE(popup->IsTriggerSet("hide"));
    // "*" covers Shown as well, so a trigger that survived its transition would enter Shown a
    // second time and make this 2.
    EXPECT_EQ(std::count(_log.begin(), _log.end(), "enter Shown"), 1);
}

TEST_F(AnimatorTest, ReEnablingStartsAgainFromTheEntryStateWithDefaults) {
    Animator* chest = Make("clips/chest.json");
    chest->SetBool("Open", true);
    RunSeconds(1.0f);
    ASSERT_TRUE(chest->IsInState("Open"));

    // Deactivating and activating must reset the parameters as well as the state. If Open stayed
    // true, the chest would leave Closed again at the next frame.
    _object->SetActive(false);  // back to a pool
    _object->SetActive(true);   // spawned again
    EXPECT_TRUE(chest->IsInState("Closed"));
    EXPECT_FALSE(chest->GetBool("Open"));
}

TEST_F(AnimatorTest, UnknownParametersWarnOnceAndChangeNothing) {
    Animator* chest = Make("clips/chest.json");
    engine::LogCapture log;
    chest->SetBool("open", true);  // wrong case
    chest->SetBool("open", true);
    chest->SetTrigger("Open");  // a bool, not a trigger
    // Gives a value that was wrongly accepted the chance to move the graph before the state is
    // checked.
    RunFrames(2);
    EXPECT_TRUE(chest->IsInState("Closed"));
    // The two calls with "open" share one warning, and the trigger call on a bool adds the second.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
    EXPECT_TRUE(log.Contains("no bool parameter \"open\""));
}

TEST_F(AnimatorTest, AuthoredTemplatesComeAliveWithTheirClipsAndTheirGraph) {
    _db.AddMemoryFile("templates/chest.json", R"({"name": "Chest",
        "components": [{"type": "Animator", "controller": "clips/chest.json"}],
        "children": [{"name": "Lid"}]})");
    // The walk clip is not among the fixture's memory files, so it has to come from the content
    // folder given to the database.
    _db.AddMemoryFile("templates/walker.json", R"({"name": "Walker",
        "components": [{"type": "ClipPlayer", "defaultClip": "Walk",
                        "clips": [{"name": "Walk", "clip": "clips/walk.json"}]}],
        "children": [{"name": "Hips", "children": [{"name": "Leg_L"}]}]})");
    const engine::Template* chestTemplate = _db.Load<engine::Template>("templates/chest.json");
    const engine::Template* walkerTemplate = _db.Load<engine::Template>("templates/walker.json");
    for (const auto& p : _db.Problems()) ADD_FAILURE() << p.ToString();
    ASSERT_TRUE(chestTemplate && walkerTemplate);

    engine::GameObject* chest = engine::Instantiate(Scene(), *chestTemplate);
    engine::GameObject* walker = engine::Instantiate(Scene(), *walkerTemplate);
    Animator* animator = chest->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    // Nobody calls SetController here: the component starts the graph named in its template by
    // itself.
    EXPECT_TRUE(animator->IsInState("Closed"));
    animator->SetBool("Open", true);
    RunSeconds(1.0f);
    EXPECT_TRUE(animator->IsInState("Open"));

    engine::ClipPlayer* player = walker->GetComponent<engine::ClipPlayer>();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->IsPlaying("Walk")) << "the default clip plays when the player comes alive";
    // The identity quaternion is the bone's unmoved rotation. Only a difference of more than 1
    // degree is asked for, so the walk clip can be edited without breaking this.
    EXPECT_GT(
        engine::math::Angle(walker->transform()->Find("Hips/Leg_L")->LocalRotation(), glm::quat(1, 0, 0, 0)),
        1.0f);
}

TEST_F(AnimatorTest, BadGraphsAreReportedWhereTheFaultIsAuthored) {
    struct Case {
        const char* json;
        const char* pointer;
        const char* message;
    };
    // Each graph holds one fault, with the JSON pointer where it must be reported and a part of
    // the message. The pointer may name a key that is absent: a transition with neither condition
    // nor exit time is reported at its "conditions".
    const Case cases[] = {
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})",
         "/transitions/0/to", "no state \"B\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "Z", "to": "A", "exitTime": 1}]})",
         "/transitions/0/from", "no state \"Z\""},
        {R"({"states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B"}]})",
         "/transitions/0/conditions", "needs an exit time"},
        {R"({"parameters": [{"name": "go", "type": "Trigger"}], "states": [{"name": "A"}],
             "transitions": [{"from": "*", "to": "A",
                              "conditions": [{"parameter": "go", "value": false}]}]})",
         "/transitions/0/conditions", "trigger"},
        {R"({"parameters": [{"name": "x"}, {"name": "x"}], "states": [{"name": "A"}]})", "/parameters/1/name",
         "declared twice"},
        {R"({"states": [{"name": "A"}], "entry": "B"})", "/entry", "no state"},
        {R"({"states": []})", "/states", "at least one state"},
        {R"({"states": [{"name": "A", "clip": "clips/none.json"}]})", "/states/0/clip", "missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A new database for each case, since they share one path and a cached result or an old
        // problem would leak into the next.
        engine::AssetDatabase db(QUILLO_TEST_CONTENT);
        engine::RegisterAnimAssets(db);
        std::string text = c.json;
        // Inserts the type right after the opening brace. The trailing comma stays valid JSON
        // because each case has at least one key of its own.
        text.insert(1, R"("type": "AnimatorController", )");
        db.AddMemoryFile("clips/bad.json", text);
        EXPECT_EQ(db.Load<AnimatorController>("clips/bad.json"), nullptr);
        // One problem with the exact pointer and the message part is enough; others may stand
        // beside it.
        bool found = false;
        for (const auto& p : db.Problems())
            found = found || (p.pointer == c.pointer && p.message.find(c.message) != std::string::npos);
        EXPECT_TRUE(found) << (db.Problems().empty() ? std::string("no problem")
                                                     : db.Problems().front().ToString());
    }
}

}  // namespace
