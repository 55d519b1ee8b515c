// Interface animation through clips and animators: the alpha, colour, anchored-position and scale
// channels, scaled and real time, and the notice that a hide animation is over.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/anim_registration.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/assets/asset_database.h"
#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_registration.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::ClipChannel;

// A popup that fades and grows in over 0.4 s while sliding up, its window tinted from red to
// white, and fades out over 0.2 s.
constexpr const char* kShowClip = R"({"length": 0.4, "wrapMode": "Once", "properties": [
    {"path": "", "channel": "alpha", "keys": [[0, 0], [0.4, 1]]},
    {"path": "Window", "channel": "scale", "keys": [[0, 0.5, 0.5, 1], [0.4, 1, 1, 1]]},
    {"path": "Window", "channel": "anchoredPosition", "keys": [[0, 0, -40], [0.4, 0, 0]]},
    {"path": "Window", "channel": "color", "keys": [[0, 1, 0, 0, 1], [0.4, 1, 1, 1, 1]]},
    {"path": "Window/Label", "channel": "alpha", "ease": "Smooth", "keys": [[0, 0], [0.4, 1]]}]})";
// It has a single alpha track that starts from a fixed 1, so a hide fades from full opacity
// whatever alpha the popup had before; the window's scale, position and colour have no track here.
constexpr const char* kHideClip = R"({"length": 0.2, "wrapMode": "Once", "properties": [
    {"path": "", "channel": "alpha", "keys": [[0, 1], [0.2, 0]]}]})";
// The scale is 1 where the show clip ends and 1 again at both ends of this loop, so neither the
// hand-over from Show nor the wrap from 1 s to 0 makes the window jump.
constexpr const char* kIdleClip = R"({"length": 1, "wrapMode": "Loop", "properties": [
    {"path": "Window", "channel": "scale", "keys": [[0, 1, 1, 1], [0.5, 1.1, 1.1, 1], [1, 1, 1, 1]]}]})";
// Hidden has no clip and waits for the Show trigger. Show moves on to Idle by exitTime alone, with
// no condition, and the "*" transition lets the Hide trigger interrupt whatever state is current.
// No transition leads out of Hide, so it holds there until the animator starts again or a state is
// played by name. The clip paths must match the names under which the fixture adds its memory
// files.
constexpr const char* kPopup = R"({
    "type": "AnimatorController",
    "parameters": [{"name": "Show", "type": "Trigger"}, {"name": "Hide", "type": "Trigger"}],
    "entry": "Hidden",
    "states": [{"name": "Hidden"}, {"name": "Show", "clip": "clips/ui_show.json"},
               {"name": "Idle", "clip": "clips/ui_idle.json"}, {"name": "Hide", "clip": "clips/ui_hide.json"}],
    "transitions": [
        {"from": "Hidden", "to": "Show", "conditions": [{"parameter": "Show"}]},
        {"from": "Show", "to": "Idle", "exitTime": 1},
        {"from": "*", "to": "Hide", "conditions": [{"parameter": "Hide"}]}]})";

// Builds a small popup whose object names match the paths in the clips, and serves the clips and
// the controller from memory. Animators made by MakeAnimator report the states they finish into
// one shared list, which the tests compare as a whole, so both the order and the number of notices
// are checked.
class UiAnimationTest : public UiFixture {
protected:
    // The asset types and UI components are registered before a test loads anything. The names
    // "Window" and "Label" and their nesting are what the clip paths "Window" and "Window/Label"
    // refer to, counted from the popup that carries the player or animator; renaming one leaves
    // its tracks without a target.
    UiAnimationTest() : _db(QUILLO_TEST_CONTENT) {
        engine::RegisterAnimAssets(_db);
        engine::RegisterUiComponents();
        _db.AddMemoryFile("clips/ui_show.json", kShowClip);
        _db.AddMemoryFile("clips/ui_hide.json", kHideClip);
        _db.AddMemoryFile("clips/ui_idle.json", kIdleClip);
        _db.AddMemoryFile("clips/ui_popup.json", kPopup);
        // Popup (CanvasGroup) > Window (Image, at (100, 100) anchored) > Label (Text)
        _popup = Widget(_canvas, 0.0f, 0.0f, 400.0f, 300.0f, "Popup");
        _group = _popup->AddComponent<engine::CanvasGroup>();
        _window = Panel(_popup, 100.0f, 100.0f, 200.0f, 100.0f, "Window");
        _label = Widget(_window, 0.0f, 0.0f, 200.0f, 40.0f, "Label")->AddComponent<engine::Text>();
    }
    // The time scale is global, so a value left by the paused or slowed rows would otherwise carry
    // over into later tests.
    ~UiAnimationTest() override { engine::Time::SetTimeScale(1.0f); }

    // Each problem the database holds becomes a test failure with its own text, so a mistake in
    // the JSON above shows up as itself and not as a puzzling wrong value later.
    const engine::AnimationClip* Clip(const char* path) {
        const auto* clip = _db.Load<engine::AnimationClip>(path);
        for (const auto& p : _db.Problems()) ADD_FAILURE() << p.ToString();
        return clip;
    }
    // Without an object given, the animator goes on the fixture's popup. The recorder is
    // subscribed here, before a test can add its own handler, and it captures the fixture, so all
    // animators made this way append to the same list.
    engine::Animator* MakeAnimator(bool unscaled, engine::GameObject* on = nullptr) {
        const auto* graph = _db.Load<engine::AnimatorController>("clips/ui_popup.json");
        for (const auto& p : _db.Problems()) ADD_FAILURE() << p.ToString();
        auto* animator = (on ? on : _popup)->AddComponent<engine::Animator>();
        animator->SetUnscaledTime(unscaled);
        animator->SetController(graph);
        animator->OnStateFinished().Subscribe([this](const std::string& s) { _finished.push_back(s); });
        return animator;
    }
    glm::vec4 WindowColor() const { return _window->GetComponent<engine::Image>()->Color(); }
    glm::vec2 WindowPosition() const { return _window->GetComponent<engine::RectTransform>()->AnchoredPosition(); }
    // Reading x alone is enough because the clips always scale x and y by the same amount.
    float WindowScale() const { return _window->transform()->LocalScale().x; }

    engine::AssetDatabase _db;
    engine::GameObject* _popup = nullptr;
    engine::GameObject* _window = nullptr;
    engine::CanvasGroup* _group = nullptr;
    engine::Text* _label = nullptr;
    // Names of finished states in the order they were reported, repeats included.
    std::vector<std::string> _finished;
};

// Drives a ClipPlayer by hand, without running frames, so each property can be compared with exact
// values at chosen clip times.
TEST_F(UiAnimationTest, EachChannelReachesItsPropertyAtTheGivenTimes) {
    auto* player = _popup->AddComponent<engine::ClipPlayer>();
    player->AddClip(Clip("clips/ui_show.json"), "Show");
    player->Play("Show");
    struct Case {
        float time;  // since the start of the clip [s]
        float alpha, scale, y, green, labelAlpha;
    };
    // The label's track is eased: a quarter of the way it has 0.156 (3t² - 2t³), not 0.25.
    const Case cases[] = {
        {0.0f, 0.0f, 0.5f, -40.0f, 0.0f, 0.0f},   {0.1f, 0.25f, 0.625f, -30.0f, 0.25f, 0.15625f},
        {0.2f, 0.5f, 0.75f, -20.0f, 0.5f, 0.5f},  {0.4f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f},
        {0.7f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f},  // held at the end
    };
    // The clip time reached so far. The rows give absolute times while Update takes a step, so
    // going from the 0.4 row to the 0.7 row passes 0.3; the rows must therefore stay in rising
    // order.
    float at = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        player->Update(c.time - at);
        at = c.time;
        // Sampling comes after the step, so the properties read below belong to the row's time and
        // not to the one before.
        player->Sample();
        EXPECT_NEAR(_group->Alpha(), c.alpha, 1e-4f) << "alpha of the CanvasGroup on the playing object";
        EXPECT_NEAR(WindowScale(), c.scale, 1e-4f);
        EXPECT_NEAR(WindowPosition().y, c.y, 1e-3f);
        EXPECT_NEAR(WindowPosition().x, 0.0f, 1e-3f);
        EXPECT_NEAR(WindowColor().g, c.green, 1e-4f);
        // Red is 1 in both colour keys while green climbs from 0, so a mix-up of the colour
        // components would show here.
        EXPECT_NEAR(WindowColor().r, 1.0f, 1e-4f);
        EXPECT_NEAR(_label->Color().a, c.labelAlpha, 1e-4f) << "alpha of a Graphic without a CanvasGroup";
    }
    // The canvas lays the window out where the channel put it.
    engine::Canvas::UpdateAll();
    // The window was built at (100, 100), but the clip's last position key is (0, 0) and the popup
    // itself sits at the canvas origin, so the window ends in the screen's corner. No frame has
    // run in this test, hence the explicit canvas update before this check.
    EXPECT_EQ(_window->GetComponent<engine::RectTransform>()->ScreenRect().min, glm::vec2(0.0f, 0.0f));
}

// Alpha climbs from 0 to 1 in 0.4 s, so 0.1 s of clip time adds 0.25. On game time the gain is
// multiplied by the time scale, 0.125 at half speed and nothing when paused; on real time it stays
// 0.25.
TEST_F(UiAnimationTest, AnAnimatorOnRealTimeKeepsAnimatingWhileTheGameIsPaused) {
    struct Case {
        const char* name;
        bool unscaled;
        float timeScale;
        float alphaAfterTenthOfASecond;
    };
    const Case cases[] = {
        {"game time, running", false, 1.0f, 0.25f},
        {"game time, paused", false, 0.0f, 0.0f},
        {"game time, slowed", false, 0.5f, 0.125f},
        {"real time, paused", true, 0.0f, 0.25f},
        {"real time, slowed", true, 0.05f, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Time::SetTimeScale(c.timeScale);
        // Every row gets its own popup, with no Window child, so only the clip's root alpha track
        // has something to act on.
        engine::GameObject* popup = Widget(_canvas, 0.0f, 0.0f, 100.0f, 100.0f, c.name);
        auto* group = popup->AddComponent<engine::CanvasGroup>();
        // Zero is also the show clip's first alpha, so entering the state cannot cause a jump that
        // would be mistaken for progress.
        group->SetAlpha(0.0f);
        engine::Animator* animator = MakeAnimator(c.unscaled, popup);
        RunFrames(1);  // the entry state
        animator->SetTrigger("Show");
        RunFrames(1);  // Show entered (its first frame advances nothing yet)
        ASSERT_TRUE(animator->IsInState("Show"));
        const float start = group->Alpha();
        RunFrames(6);  // 0.1 s of real time
        // One frame at full speed is worth about 0.04 of alpha (1/60 s out of 0.4 s), so the
        // tolerance of 0.01 still catches an animation that is a frame ahead or behind.
        EXPECT_NEAR(group->Alpha() - start, c.alphaAfterTenthOfASecond, 0.01f);
    }
}

TEST_F(UiAnimationTest, TheEndOfAHideAnimationIsReportedOnceAndCanSwitchThePopupOff) {
    engine::Animator* animator = MakeAnimator(false);
    // This second handler runs beside the recorder and switches the popup off from within the
    // notice, so the animator must cope with its own object being deactivated while it reports.
    animator->OnStateFinished().Subscribe([this](const std::string& s) {
        if (s == "Hide") _popup->SetActive(false);
    });
    RunFrames(1);
    animator->SetTrigger("Show");
    // Longer than the 0.4 s of Show, which leaves time for the exit transition into Idle.
    RunSeconds(0.5f);
    EXPECT_TRUE(animator->IsInState("Idle")) << "Show ran to its end and moved on";
    EXPECT_EQ(_finished, std::vector<std::string>{"Show"}) << "the looping Idle state never finishes";
    // Two full rounds of the 1 s idle loop, enough for a wrongly reported loop end to appear in
    // the list.
    RunSeconds(2.0f);
    EXPECT_EQ(_finished, std::vector<std::string>{"Show"});

    animator->SetTrigger("Hide");
    RunSeconds(0.1f);
    EXPECT_TRUE(_popup->ActiveSelf()) << "half-way through the hide animation";
    // Half of the 0.2 s clip leaves alpha at 0.5. One frame is worth about 0.08 here, so the
    // tolerance allows for the frame in which the state is entered.
    EXPECT_NEAR(_group->Alpha(), 0.5f, 0.1f);
    RunSeconds(0.15f);
    EXPECT_FALSE(_popup->ActiveSelf()) << "switched off when the hide animation ended";
    // The extra parentheses keep the commas inside the braces from being read as separators
    // between the macro's arguments.
    EXPECT_EQ(_finished, (std::vector<std::string>{"Show", "Hide"}));

    // Shown and hidden again: one notice per showing; a hide cut short by a new show reports none.
    _popup->SetActive(true);
    RunFrames(1);
    EXPECT_TRUE(animator->IsInState("Hidden")) << "back at the entry state";
    animator->SetTrigger("Show");
    // Three frames are about 0.05 s, well short of Show's 0.4 s, so the Hide trigger interrupts it
    // and no second "Show" may appear in the list.
    RunFrames(3);
    animator->SetTrigger("Hide");
    RunSeconds(0.5f);
    EXPECT_EQ(_finished, (std::vector<std::string>{"Show", "Hide", "Hide"})) << "Show was left before its end";
    EXPECT_FALSE(_popup->ActiveSelf());
}

// Play enters a state directly, without a trigger or a transition, and takes effect before the
// next frame. An unknown name returns false and leaves the current state as it was.
TEST_F(UiAnimationTest, AStateEnteredByNameReportsItsEndOnceWhileItHolds) {
    engine::Animator* animator = MakeAnimator(false);
    RunFrames(1);
    EXPECT_TRUE(animator->Play("Hide"));
    EXPECT_TRUE(animator->IsInState("Hide"));
    EXPECT_FALSE(animator->Play("Nowhere"));
    EXPECT_TRUE(animator->IsInState("Hide"));
    RunSeconds(0.3f);
    EXPECT_EQ(_finished, std::vector<std::string>{"Hide"});
    EXPECT_NEAR(_group->Alpha(), 0.0f, 1e-4f);
    RunSeconds(1.0f);
    EXPECT_TRUE(animator->IsInState("Hide")) << "held at its end";
    EXPECT_EQ(_finished, std::vector<std::string>{"Hide"}) << "reported once";
    // Playing the state that is already held must start it from the beginning and arm its notice
    // again; otherwise the list would stay at one entry.
    animator->Play("Hide");  // entered afresh
    RunSeconds(0.3f);
    EXPECT_EQ(_finished, (std::vector<std::string>{"Hide", "Hide"}));
}

// Needs only an asset database, so it does without the UI fixture. Each row holds one faulty clip,
// the JSON pointer at which the problem must be reported, and a piece of the expected text; an
// empty piece accepts any wording.
TEST(UiClipContentTest, BadPropertyTracksAreReportedWhereTheyAreWritten) {
    struct Case {
        const char* json;
        const char* pointer;
        const char* message;
    };
    const Case cases[] = {
        {R"({"properties": [{"channel": "alpha", "keys": [[0, 0, 1]]}]})", "/properties/0/keys", "[time, 1 value]"},
        {R"({"properties": [{"channel": "color", "keys": [[0, 1, 1, 1]]}]})", "/properties/0/keys", "[time, 4 values]"},
        {R"({"properties": [{"channel": "opacity", "keys": [[0, 1]]}]})", "/properties/0/channel", ""},
        {R"({"length": 1, "properties": [{"channel": "alpha", "keys": [[0.5, 1], [0.2, 0]]}]})",
         "/properties/0/keys", "time order"},
        {R"({"length": 1, "properties": [{"channel": "alpha", "keys": [[1.5, 1]]}]})", "/properties/0/keys",
         "outside the clip"},
        {R"({"properties": [{"channel": "alpha"}]})", "/properties/0/keys", "at least one key"},
        {R"({"properties": [{"path": "A", "channel": "scale", "keys": [[0, 1, 1, 1]]},
                            {"path": "A", "channel": "scale", "keys": [[0, 2, 2, 2]]}]})",
         "/properties/1/channel", "already has a track"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A new database for each row keeps its problem list to that row's clip and lets the same
        // file name be used again.
        engine::AssetDatabase db(QUILLO_TEST_CONTENT);
        engine::RegisterAnimAssets(db);
        db.AddMemoryFile("clips/bad.json", c.json);
        db.Load<engine::AnimationClip>("clips/bad.json");
        bool found = false;
        for (const auto& p : db.Problems()) {
            const std::string s = p.ToString();
            // The problem must begin with file and pointer, for example "clips/bad.json:
            // /properties/0/keys:", while the message may stand anywhere in it. One match is
            // enough, so further problems from the same clip do not fail the row.
            found |= s.find(std::string("clips/bad.json: ") + c.pointer + ":") == 0 && s.find(c.message) != std::string::npos;
        }
        EXPECT_TRUE(found) << (db.Problems().empty() ? std::string("no problem reported") : db.Problems()[0].ToString());
    }
}

}  // namespace
