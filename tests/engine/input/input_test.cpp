// Input: keyboard, gamepad, scripted and touch sources mapped to the virtual axes and buttons,
// with their per-frame edges, the stick dead zone, menu navigation and the bindings file.
#include "engine/input/input.h"

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/assets/json_binder.h"
#include "engine/core/log.h"
#include "engine/input/input_bindings.h"
#include "engine/input/input_registration.h"
#include "engine/input/touch_input_rig.h"
#include "tests/support/scene_fixture.h"

namespace {

// One frame at 60 Hz. The edge and mapping tests need some frame time but do not depend on its
// value.
constexpr float kFrame = 1.0f / 60.0f;

// Names are those SDL knows, such as "Return" or "Left". A name it does not know gives
// SDL_SCANCODE_UNKNOWN and not an error, so a misspelt key in a test shows up as a missing press.
SDL_Event Key(const char* name, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = SDL_GetScancodeFromName(name);
    return e;
}

// The pad number is an arbitrary device id. PadAxis has the same default, so buttons and sticks
// appear to come from one gamepad.
SDL_Event PadButton(SDL_GameControllerButton button, bool down, int pad = 7) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = static_cast<Uint8>(button);
    return e;
}

SDL_Event PadAxis(SDL_GameControllerAxis axis, float value, int pad = 7) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = static_cast<Uint8>(axis);
    // Scales -1..1 to SDL's signed 16-bit range and cuts off the fraction: 0.6 becomes 19660.
    // Vertical axes follow SDL, where a positive value means pushed down.
    e.caxis.value = static_cast<Sint16>(value * 32767.0f);
    return e;
}

// Mouse events take window coordinates (origin top-left); `y` here is already bottom-up.
SDL_Event Mouse(Uint32 type, float x, float y, float screenHeight) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, so motion and button events keep their coordinates in different
    // members and just the one that belongs to the type may be filled.
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = static_cast<Sint32>(x);
        // Turns the bottom-up y into SDL's top-down one: 150 on a screen 500 high becomes 350.
        e.motion.y = static_cast<Sint32>(screenHeight - y);
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<Sint32>(x);
        e.button.y = static_cast<Sint32>(screenHeight - y);
    }
    return e;
}

// The three answers about a button in one frame, kept together so that a row can be compared in
// one step. After a tap between two frames, down and up are both true while held is false.
struct Edges {
    bool down, held, up;
    bool operator==(const Edges&) const = default;
};
Edges ButtonEdges(const engine::Input& input, const char* button) {
    return {input.GetButtonDown(button), input.GetButton(button), input.GetButtonUp(button)};
}
// GoogleTest finds this operator by the type's namespace and uses it to print the values when a
// comparison fails.
std::ostream& operator<<(std::ostream& os, const Edges& e) {
    return os << "{down " << e.down << ", held " << e.held << ", up " << e.up << "}";
}

TEST(InputTest, KeyboardMapsToAxesAndButtons) {
    struct Case {
        std::vector<const char*> keys;
        float horizontal, vertical;
        const char* button;  // expected held (or null)
    };
    // Opposite keys cancel out to 0. Two keys at right angles give the full 1 on both axes; unlike
    // the stick, the keyboard diagonal is not shortened to length 1.
    const Case cases[] = {
        {{"D"}, 1.0f, 0.0f, nullptr},          {{"Left"}, -1.0f, 0.0f, nullptr},
        {{"W"}, 0.0f, 1.0f, nullptr},          {{"Down"}, 0.0f, -1.0f, nullptr},
        {{"A", "D"}, 0.0f, 0.0f, nullptr},     {{"W", "Right"}, 1.0f, 1.0f, nullptr},
        {{"J"}, 0.0f, 0.0f, "Fire1"},          {{"K"}, 0.0f, 0.0f, "Fire2"},
        {{"L"}, 0.0f, 0.0f, "Fire3"},          {{"U"}, 0.0f, 0.0f, "Fire4"},
        {{"I"}, 0.0f, 0.0f, "Fire5"},          {{"O"}, 0.0f, 0.0f, "Fire6"},
        {{"Escape"}, 0.0f, 0.0f, "Back"},      {{"Return"}, 0.0f, 0.0f, "Submit"},
    };
    const char* all[] = {"Fire1", "Fire2", "Fire3", "Fire4", "Fire5", "Fire6", "Back", "Submit"};
    for (const auto& c : cases) {
        // A new Input for each case, so no key stays held from the one before.
        engine::Input input;
        for (const char* k : c.keys) input.HandleEvent(Key(k, true));
        // The events are handed over first and the frame begun after them; the axes and edges are
        // then read for that frame.
        input.BeginFrame(kFrame);
        const std::string label = std::string("keys ") + c.keys[0] + (c.keys.size() > 1 ? "+" : "");
        EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), c.horizontal) << label;
        EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), c.vertical) << label;
        // Going through the whole list also catches a key that presses a second button it should
        // not.
        for (const char* b : all) {
            // The null test has to come first, since a std::string may not be built from a null
            // pointer.
            const bool expected = c.button && std::string(c.button) == b;
            EXPECT_EQ(input.GetButton(b), expected) << label << " " << b;
            EXPECT_EQ(input.GetButtonDown(b), expected) << label << " " << b;
        }
    }
}

TEST(InputTest, ButtonEdgesAcrossFrames) {
    // One row per frame: the events before it, then the edges of "Fire1" in it.
    engine::Input input;
    // The rows share one Input and run in order, so the edges of a row depend on the buttons still
    // held from the rows above it.
    struct Row {
        std::vector<SDL_Event> events;
        Edges fire1;
    };
    const Row rows[] = {
        {{Key("J", true)}, {true, true, false}},
        {{}, {false, true, false}},
        {{Key("J", true)}, {false, true, false}},                   // a repeat press changes nothing
        {{Key("J", false)}, {false, false, true}},
        {{}, {false, false, false}},
        {{Key("J", true), Key("J", false)}, {true, false, true}},   // a tap between two frames
        {{}, {false, false, false}},
        // Two sources hold it: it goes up only when the last lets go.
        {{Key("J", true), PadButton(SDL_CONTROLLER_BUTTON_A, true)}, {true, true, false}},
        {{Key("J", false)}, {false, true, false}},
        {{PadButton(SDL_CONTROLLER_BUTTON_A, false)}, {false, false, true}},
    };
    int frame = 0;
    for (const auto& row : rows) {
        for (const auto& e : row.events) input.HandleEvent(e);
        input.BeginFrame(kFrame);
        EXPECT_EQ(ButtonEdges(input, "Fire1"), row.fire1) << "frame " << frame;
        ++frame;
    }
}

TEST(InputTest, GamepadMapsToAxesAndButtons) {
    engine::Input input;
    input.HandleEvent(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 1.0f));
    input.HandleEvent(PadAxis(SDL_CONTROLLER_AXIS_LEFTY, -1.0f));  // pushed up
    input.HandleEvent(PadButton(SDL_CONTROLLER_BUTTON_X, true));
    input.BeginFrame(kFrame);
    // Full tilt on both axes is a diagonal of length 1.
    EXPECT_NEAR(input.GetAxis("Horizontal"), 0.7071f, 1e-3f);
    // The raw stick position has length 1.414; brought back to 1, it leaves 1 / 1.414 = 0.7071 on
    // both axes.
    EXPECT_NEAR(input.GetAxis("Vertical"), 0.7071f, 1e-3f);
    EXPECT_EQ(ButtonEdges(input, "Fire2"), (Edges{true, true, false}));
    EXPECT_TRUE(input.GamepadInUse());

    // The stick's y is centred while its x stays at full tilt, so the horizontal axis goes back
    // from 0.7071 to 1. The d-pad then supplies the vertical axis from a separate source without
    // shortening the result.
    input.HandleEvent(PadAxis(SDL_CONTROLLER_AXIS_LEFTY, 0.0f));
    input.HandleEvent(PadButton(SDL_CONTROLLER_BUTTON_X, false));
    input.HandleEvent(PadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true));
    input.BeginFrame(kFrame);
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 1.0f);
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), -1.0f);  // the d-pad
    EXPECT_EQ(ButtonEdges(input, "Fire2"), (Edges{false, false, true}));

    // The six fire buttons come from the face and shoulder buttons.
    const std::pair<SDL_GameControllerButton, const char*> fire[] = {
        {SDL_CONTROLLER_BUTTON_A, "Fire1"},           {SDL_CONTROLLER_BUTTON_X, "Fire2"},
        {SDL_CONTROLLER_BUTTON_Y, "Fire3"},           {SDL_CONTROLLER_BUTTON_B, "Fire4"},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "Fire5"}, {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "Fire6"},
    };
    for (const auto& [button, name] : fire) {
        input.HandleEvent(PadButton(button, true));
        input.BeginFrame(kFrame);
        EXPECT_TRUE(input.GetButtonDown(name)) << name;
        // The release gets a frame of its own, so the button is up again before the next one in
        // the table is tried.
        input.HandleEvent(PadButton(button, false));
        input.BeginFrame(kFrame);
    }
}

TEST(InputTest, StickDeadZoneIsRadialAndRescaled) {
    struct Case {
        // Raw stick values with SDL's sign, y positive downward.
        float x, y;
        // Length of the resulting axis pair. 0.6 gives (0.6 - 0.2) / 0.8 = 0.5. The pair (0.12,
        // 0.12) has length 0.17 and stays inside the zone, while (1, 1) has length 1.41 and is
        // limited to 1. For (0.6, 0.8) a dead zone applied to the axes separately would give about
        // 0.9 and not 1.
        float expectedLength;
    };
    // Default dead zone 0.2: the live range 0.2..1 maps to 0..1.
    const Case cases[] = {
        {0.1f, 0.0f, 0.0f}, {0.19f, 0.0f, 0.0f}, {0.0f, -0.15f, 0.0f}, {0.12f, 0.12f, 0.0f},
        {0.6f, 0.0f, 0.5f}, {0.0f, 1.0f, 1.0f},  {0.6f, 0.8f, 1.0f},   {1.0f, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        engine::Input input;
        input.HandleEvent(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, c.x));
        input.HandleEvent(PadAxis(SDL_CONTROLLER_AXIS_LEFTY, c.y));
        input.BeginFrame(kFrame);
        const float h = input.GetAxis("Horizontal"), v = input.GetAxis("Vertical");
        // The tolerance covers the fraction lost when the stick value is turned into a 16-bit
        // integer.
        EXPECT_NEAR(std::sqrt(h * h + v * v), c.expectedLength, 2e-3f) << c.x << ", " << c.y;
        // A vector of length 0 has no angle to compare, so the direction is checked just outside
        // the dead zone.
        if (c.expectedLength > 0.0f) {  // direction kept (y flipped: pushed up is +1)
            EXPECT_NEAR(std::atan2(v, h), std::atan2(-c.y, c.x), 1e-3f) << c.x << ", " << c.y;
        }
    }
}

TEST(InputTest, ScriptedSourceDrivesAxesAndButtons) {
    engine::Input input;
    // The script is one more source beside keyboard and gamepad, and the reference stays in use
    // across the frames below.
    auto& script = input.Script();
    script.SetAxis("Horizontal", -0.5f);
    script.SetAxis("Vertical", 3.0f);  // clamped
    // Press holds the button until Release is called. Tap is over within one frame and gives both
    // edges with held false.
    script.Press("Fire3");
    script.Tap("Fire6");
    input.BeginFrame(kFrame);
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), -0.5f);
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 1.0f);
    EXPECT_EQ(ButtonEdges(input, "Fire3"), (Edges{true, true, false}));
    EXPECT_EQ(ButtonEdges(input, "Fire6"), (Edges{true, false, true}));

    // The strongest source wins: a key at full tilt beats the script's half tilt.
    input.HandleEvent(Key("D", true));
    input.BeginFrame(kFrame);
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 1.0f);
    EXPECT_EQ(ButtonEdges(input, "Fire3"), (Edges{false, true, false}));
    EXPECT_EQ(ButtonEdges(input, "Fire6"), (Edges{false, false, false}));

    script.Release("Fire3");
    input.BeginFrame(kFrame);
    EXPECT_EQ(ButtonEdges(input, "Fire3"), (Edges{false, false, true}));

    // The capture starts here so that it counts the lines about "Fire9" alone. Three calls use the
    // unknown name, yet one error is expected.
    engine::LogCapture log;
    script.Press("Fire9");
    EXPECT_FALSE(input.GetButton("Fire9"));
    EXPECT_FALSE(input.GetButtonDown("Fire9"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);  // one line per unknown name
}

TEST(InputTest, GamepadBIsBackOnlyWhileAMenuHasTheFocus) {
    engine::Input input;
    input.HandleEvent(PadButton(SDL_CONTROLLER_BUTTON_B, true));
    input.BeginFrame(kFrame);
    EXPECT_FALSE(input.GetBackDown());
    EXPECT_TRUE(input.GetButtonDown("Fire4"));
    // The button has to be let go for one frame; without that, the press made under menu focus
    // would not be a new edge.
    input.HandleEvent(PadButton(SDL_CONTROLLER_BUTTON_B, false));
    input.BeginFrame(kFrame);

    // The focus is set before the press arrives, so the frame that sees the new edge already
    // counts B as Back.
    input.SetMenuFocus(true);
    input.HandleEvent(PadButton(SDL_CONTROLLER_BUTTON_B, true));
    input.BeginFrame(kFrame);
    EXPECT_TRUE(input.GetBackDown());
    input.HandleEvent(PadButton(SDL_CONTROLLER_BUTTON_B, false));
    input.BeginFrame(kFrame);

    // Focus is taken away again to show that Escape does not depend on it.
    input.SetMenuFocus(false);
    input.HandleEvent(Key("Escape", true));  // the keyboard's back key works everywhere
    input.BeginFrame(kFrame);
    EXPECT_TRUE(input.GetBackDown());
}

TEST(InputTest, NavigationStepsOncePerPushThenRepeatsWhileHeld) {
    engine::InputBindings bindings;
    // The delay, the interval and the 0.125 s frame are exact in binary, so adding them up brings
    // no rounding: the delay is exactly 4 frames and the interval exactly 2.
    bindings.navigationRepeatDelay = 0.5f;
    bindings.navigationRepeatInterval = 0.25f;
    engine::Input input(bindings);
    std::vector<int> steps;
    input.HandleEvent(Key("Right", true));
    for (int frame = 0; frame < 30; ++frame) {  // 0.125 s frames
        input.BeginFrame(0.125f);
        if (input.NavigationDown().x == 1) steps.push_back(frame);
        EXPECT_EQ(input.NavigationDown().y, 0);
        // Events sent at the end of a pass are seen by the next frame. The key counts as released
        // from frame 10, just before its next repeat would fall due. The stick is pushed in frame
        // 20, centred in 21 and pushed again in 22, which gives steps at 20 and 22 and then
        // repeats at 26 and 28.
        if (frame == 9) input.HandleEvent(Key("Right", false));
        if (frame == 19) input.HandleEvent(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.9f));
        if (frame == 20) input.HandleEvent(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.0f));
        if (frame == 21) input.HandleEvent(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.9f));
    }
    // The key: a step at once, again after the delay (frame 4), then every interval until its
    // release. The stick: one step per push, then the same repeat.
    EXPECT_EQ(steps, (std::vector<int>{0, 4, 6, 8, 20, 22, 26, 28}));
}

TEST(InputTest, BindingsFileMatchesTheDefaultsAndBadNamesAreReported) {
    engine::AssetDatabase db(QUILLO_TEST_CONTENT);
    // The input asset types are registered before the first Load that asks for one of them.
    engine::RegisterInputAssets(db);
    const auto* shipped = db.Load<engine::InputBindings>(engine::kInputBindingsPath);
    // Problems are printed before the null check ends the test, so a failed load also shows its
    // reason.
    for (const auto& p : db.Problems()) ADD_FAILURE() << p.ToString();
    ASSERT_NE(shipped, nullptr);
    // The loaded asset is const, so a modifiable copy is written out beside a default-built
    // object.
    engine::InputBindings fromFile = *shipped, defaults;
    engine::JsonWriter a, b;
    a.Write(fromFile);
    b.Write(defaults);
    // Comparing the written text covers whatever fields the bindings write, without naming them
    // here. A default changed in the code but not in the file, or the other way round, fails at
    // this line.
    EXPECT_EQ(a.Dump(), b.Dump());

    // One file holds four mistakes: an unknown key name, an unknown pad button, a button bound
    // twice and a dead zone above its range. Loading must report them together and not stop at the
    // first.
    db.AddMemoryFile("input/bad.json",
                     R"({"buttons": [{"name": "Fire1", "keys": ["Jay"], "padButtons": ["z"]},)"
                     R"( {"name": "Fire1", "keys": ["J"]}], "stickDeadZone": 1.5})");
    // A file with problems yields no asset at all, not one that is partly filled.
    EXPECT_EQ(db.Load<engine::InputBindings>("input/bad.json"), nullptr);
    std::vector<std::string> found;
    for (const auto& p : db.Problems()) found.push_back(p.ToString());
    // Searching backwards from position 0 can match at the very start and nowhere else, so this is
    // a "starts with" test. The wording after the prefix is left open.
    auto has = [&](const std::string& prefix) {
        for (const auto& f : found)
            if (f.rfind(prefix, 0) == 0) return true;
        return false;
    };
    EXPECT_TRUE(has("input/bad.json: /buttons/0/keys: unknown key name 'Jay'"));
    EXPECT_TRUE(has("input/bad.json: /buttons/0/padButtons: unknown gamepad button name 'z'"));
    EXPECT_TRUE(has("input/bad.json: /stickDeadZone: "));
    // The double binding concerns two entries, so it is reported for the list and not for one
    // index.
    EXPECT_TRUE(has("input/bad.json: /buttons: 'Fire1' is bound twice"));
}

// ---- the touch rig needs a scene object ----

class TouchRigTest : public SceneFixture {
protected:
    // On a screen of 1000 by 500 the rig's fractions come out as plain pixel counts. The input is
    // attached to the engine, so the tests below call RunFrames and do not begin input frames
    // themselves.
    TouchRigTest() {
        _input.SetScreenSize({1000.0f, 500.0f});
        _input.AttachTo(Engine());
        _rigObject = Create("TouchRig");
        _rigObject->AddComponent<engine::TouchInputRig>();
    }
    void Event(const SDL_Event& e) { _input.HandleEvent(e); }
    // The 500 passed here has to equal the screen height set in the constructor, because Mouse
    // uses it to flip y.
    void Press(float x, float y) { Event(Mouse(SDL_MOUSEBUTTONDOWN, x, y, 500.0f)); }
    void Move(float x, float y) { Event(Mouse(SDL_MOUSEMOTION, x, y, 500.0f)); }
    void Release(float x, float y) { Event(Mouse(SDL_MOUSEBUTTONUP, x, y, 500.0f)); }

    engine::Input _input;
    engine::GameObject* _rigObject = nullptr;
};

TEST_F(TouchRigTest, FloatingJoystickAppearsWhereThePressLandsAndFollowsIt) {
    // Travel radius: 0.11 of the height = 55 px; dead zone 12 % of it.
    Press(200.0f, 150.0f);
    // The press has not moved yet, so the joystick's origin is the point touched and the tilt is
    // 0.
    RunFrames(1);
    EXPECT_TRUE(_input.Rig().JoystickActive());
    EXPECT_EQ(_input.Rig().JoystickOrigin(), glm::vec2(200.0f, 150.0f));
    EXPECT_FLOAT_EQ(_input.GetAxis("Horizontal"), 0.0f);
    // The rig has taken this press, and the flag tells other users of the pointer so.
    EXPECT_TRUE(_input.Mouse().claimed);

    Move(200.0f + 110.0f, 150.0f);  // twice the travel: clamped to full tilt
    RunFrames(1);
    EXPECT_NEAR(_input.GetAxis("Horizontal"), 1.0f, 1e-5f);
    // Three pixels are about 5.5 % of the 55 px travel, below the 12 % dead zone, which reaches to
    // 6.6 px.
    Move(200.0f, 150.0f - 3.0f);  // inside the dead zone
    RunFrames(1);
    EXPECT_FLOAT_EQ(_input.GetAxis("Vertical"), 0.0f);
    // Exactly one travel radius. Positions are bottom-up, so a smaller y is a pull downward and
    // gives -1.
    Move(200.0f, 150.0f - 55.0f);
    RunFrames(1);
    EXPECT_NEAR(_input.GetAxis("Vertical"), -1.0f, 1e-5f);

    // Letting go ends the joystick and brings the axis back to 0 from full tilt.
    Release(200.0f, 95.0f);
    RunFrames(1);
    EXPECT_FALSE(_input.Rig().JoystickActive());
    EXPECT_FLOAT_EQ(_input.GetAxis("Vertical"), 0.0f);
}

TEST_F(TouchRigTest, ButtonsPressAndTheRigHidesWhenInactiveOrAGamepadIsUsed) {
    // A frame is run before the button's position is asked for.
    RunFrames(1);
    const glm::vec2 at = _input.Rig().ButtonCenterPixels(0);  // Fire1
    // 120 px from the right edge and 100 px above the bottom. Whole numbers matter here, because
    // the mouse events built from them cut off fractions.
    EXPECT_EQ(at, glm::vec2(880.0f, 100.0f));
    Press(at.x, at.y);
    RunFrames(1);
    EXPECT_EQ(ButtonEdges(_input, "Fire1"), (Edges{true, true, false}));
    Release(at.x, at.y);
    RunFrames(1);
    EXPECT_EQ(ButtonEdges(_input, "Fire1"), (Edges{false, false, true}));

    // Hidden while its object is inactive: presses fall through to the interface.
    _rigObject->SetActive(false);
    RunFrames(1);
    EXPECT_FALSE(_input.RigVisible());
    Press(at.x, at.y);
    RunFrames(1);
    EXPECT_FALSE(_input.GetButton("Fire1"));
    // The press is still reported as a press; it merely does not belong to the rig, which leaves
    // it for the interface.
    EXPECT_FALSE(_input.Mouse().claimed);
    EXPECT_TRUE(_input.Mouse().pressed);
    // The pointer is let go before the rig comes back, so the old press cannot act on the button
    // that reappears beneath it.
    Release(at.x, at.y);
    _rigObject->SetActive(true);
    RunFrames(1);

    // Hidden while a gamepad is in use; the next touch shows it again.
    Press(200.0f, 150.0f);
    // 55 px to the right of the press is one full travel, so the joystick is at full tilt when the
    // gamepad takes over.
    Move(255.0f, 150.0f);
    RunFrames(1);
    EXPECT_NEAR(_input.GetAxis("Horizontal"), 1.0f, 1e-5f);
    Event(PadButton(SDL_CONTROLLER_BUTTON_Y, true));
    RunFrames(1);
    EXPECT_FALSE(_input.RigVisible());
    // Hiding the rig in the middle of a drag has to drop its tilt too; otherwise the axis would
    // stay stuck at 1 while the pointer is held.
    EXPECT_FLOAT_EQ(_input.GetAxis("Horizontal"), 0.0f);
    // The old touch ends and a new one begins before the same frame. That new touch both brings
    // the rig back and presses the button, so it is not lost on showing the controls.
    Release(255.0f, 150.0f);
    Press(at.x, at.y);
    RunFrames(1);
    EXPECT_TRUE(_input.RigVisible());
    EXPECT_TRUE(_input.GetButtonDown("Fire1"));
}

TEST_F(TouchRigTest, TouchControlsShowOnlyWhileTouchIsInUse) {
    using Device = engine::Input::Device;
    std::vector<Device> changes;
    // The list records the order of the changes, which LastDevice() alone could not show.
    _input.OnDeviceChanged().Subscribe([&](Device d) { changes.push_back(d); });
    RunFrames(1);
    EXPECT_TRUE(_input.RigVisible()) << "shown before any input (a phone may have nothing else)";

    // One row for each kind of input that should take the controls off the screen: a key, a pad
    // button and a tilted stick.
    struct Case {
        const char* name;
        SDL_Event event;
        Device device;
    };
    const Case cases[] = {
        {"key press", Key("J", true), Device::Keyboard},
        {"pad button", PadButton(SDL_CONTROLLER_BUTTON_A, true), Device::Gamepad},
        {"pad stick", PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.9f), Device::Gamepad},
    };
    const glm::vec2 at = _input.Rig().ButtonCenterPixels(0);  // Fire1
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied before the event, so the changes expected below are those of this case alone.
        changes.clear();
        Event(c.event);
        RunFrames(1);
        EXPECT_EQ(_input.LastDevice(), c.device);
        EXPECT_FALSE(_input.RigVisible());
        // The next touch shows the controls again.
        Press(at.x, at.y);
        RunFrames(1);
        EXPECT_TRUE(_input.RigVisible());
        // Exactly two changes, to the device of the case and then to the pointer; further frames
        // with the same device must not add any.
        EXPECT_EQ(changes, (std::vector<Device>{c.device, Device::Pointer}));
        // Whatever a case may have held is let go, whichever case it was. These releases and the
        // centred stick must not count as using a device: the next case expects a change away from
        // the pointer, and there would be none if the gamepad were already the last device.
        Release(at.x, at.y);
        Event(Key("J", false));
        Event(PadButton(SDL_CONTROLLER_BUTTON_A, false));
        Event(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.0f));
        RunFrames(1);
    }
}

TEST_F(TouchRigTest, APressOnTheInterfaceIsLeftToIt) {
    RunFrames(1);
    // The blocker is asked with a position in bottom-up pixels and here stands for an interface
    // covering the left 100 px. The press at x = 50 falls inside it.
    _input.SetPointerBlocker([](glm::vec2 p) { return p.x < 100.0f; });
    Press(50.0f, 50.0f);
    RunFrames(1);
    EXPECT_FALSE(_input.Rig().JoystickActive());
    EXPECT_FALSE(_input.Mouse().claimed);
    // The position is still reported although the rig did not take the press, so the interface can
    // use it.
    EXPECT_EQ(_input.Mouse().position, glm::vec2(50.0f, 50.0f));
}

}  // namespace
