#pragma once
// WorldFixture: SceneFixture over a HeadlessWorld (tests/support/world/headless_world.h) — the
// game's content registered in a database of the test's own or in the program's main one, the
// game manager, boxes, templates and scenes, and the game's process-wide state cleared before and
// after each test. Test programs that use it link quillo_headless_world.
//
//     class MyTest : public WorldFixture {
//     protected:
//         MyTest() : WorldFixture({.shippedFiles = false}) {}
//     };
//     TEST_F(MyTest, Something) {
//         World().AddFile("setup.json", "{...}");
//         ASSERT_NE(World().StartGameManager(), nullptr);
//         auto* grunt = Place("templates/test/grunt.json");
//     }
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/scene_fixture.h"
#include "tests/support/world/headless_world.h"

class WorldFixture : public SceneFixture {
protected:
    explicit WorldFixture(HeadlessWorld::Options options = {})
        : SceneFixture(std::make_unique<HeadlessWorld>(options)) {}

    HeadlessWorld& World() { return static_cast<HeadlessWorld&>(BaseWorld()); }
    engine::AssetDatabase& Content() { return World().Content(); }

    // A loaded template; a test failure naming the problems when it does not load.
    const engine::Template* Load(const std::string& path) {
        const engine::Template* t = World().LoadTemplate(path);
        if (!t) ADD_FAILURE() << "cannot load " << path << "\n" << World().Problems();
        return t;
    }
    // An instance of a template at the scene root (null, with a failure, when it cannot load).
    engine::GameObject* Place(const std::string& path) {
        engine::GameObject* o = World().Place(path);
        if (!o) ADD_FAILURE() << "cannot load " << path << "\n" << World().Problems();
        return o;
    }
};
