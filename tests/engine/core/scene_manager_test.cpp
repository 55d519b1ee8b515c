/*
 * Checks that a requested scene load is held back until the end of the frame, and what survives
 * it. The fixture registers two builder functions, and a load runs the matching one to fill the
 * scene with probes that write to the fixture's journal. LoadScene only records the request, which
 * RunFrames then carries out, while LoadSceneImmediate loads within the call. Handles taken before
 * a load show which objects were destroyed.
 */
#include "engine/core/scene_manager.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "tests/engine/core/probe_component.h"
#include "tests/support/scene_fixture.h"

namespace {

using engine::GameObject;

class SceneManagerTest : public SceneFixture {
protected:
    void SetUp() override {
        Scenes().RegisterScene("Home", [this](engine::Scene& s) {
            s.CreateObject("HomeMenu")->AddComponent<Probe>("menu", log, 0, false);
        });
        Scenes().RegisterScene("Dungeon", [this](engine::Scene& s) {
            GameObject* o = s.CreateObject("Level");
            o->AddComponent<Probe>("level", log, 0, false);
            // Created after its parent, but with execution order -100 against 0, so the hook order
            // below can only come from the execution order.
            s.CreateObject("Generator", o->transform())->AddComponent<EarlyProbe>("generator", log);
        });
    }
    Journal log;
};

engine::Routine LoadAtEndOfFrame(Journal& log) {
    co_await engine::WaitForEndOfFrame();
    log.push_back("routine asks for Dungeon");
    engine::SceneManager::Instance()->LoadScene("Dungeon");
}

TEST_F(SceneManagerTest, LoadHappensAtTheEndOfTheFrameAndKeepsPersistentObjects) {
    ASSERT_TRUE(Scenes().LoadSceneImmediate("Home"));
    EXPECT_EQ(Scenes().ActiveSceneName(), "Home");
    GameObject* saver = Create("SaveManager");
    saver->AddComponent<Probe>("saver", log, 0, false);
    Scenes().DontDestroyOnLoad(saver);
    engine::Handle<GameObject> hSaver = saver;
    engine::Handle<GameObject> hMenu = Scene().Find("HomeMenu");
    RunFrames(1);
    log.clear();

    (void)engine::StartRoutine(saver->GetComponent<Probe>(), LoadAtEndOfFrame(log));
    RunFrames(1);
    // The old scene is torn down before the new one is built. Every Awake then comes before the
    // first OnEnable, and within both rounds the generator precedes the level. No Start appears
    // yet: it belongs to the next frame.
    EXPECT_EQ(log, (Journal{"routine asks for Dungeon", "menu.OnDisable", "menu.OnDestroy", "generator.Awake",
                            "level.Awake", "generator.OnEnable", "level.OnEnable"}));
    EXPECT_EQ(Scenes().ActiveSceneName(), "Dungeon");
    EXPECT_FALSE(hMenu);
    EXPECT_TRUE(hSaver);
    EXPECT_TRUE(saver->IsPersistent());
    EXPECT_EQ(Scene().FindObjectsOfType<Probe>().size(), 3u);  // saver + level + generator

    log.clear();
    RunFrames(1);
    // Just the first two entries are compared, because the generator is also set up for the update
    // phases and may write more in this frame.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "generator.Start");
    EXPECT_EQ(log[1], "level.Start");
}

TEST_F(SceneManagerTest, LoadRequestWaitsForTheEndOfTheFrame) {
    ASSERT_TRUE(Scenes().LoadSceneImmediate("Home"));
    RunFrames(1);
    engine::Handle<GameObject> hMenu = Scene().Find("HomeMenu");
    Scenes().LoadScene("Dungeon");
    EXPECT_TRUE(hMenu);  // nothing happens before the frame ends
    EXPECT_EQ(Scenes().PendingLoad(), "Dungeon");
    RunFrames(1);
    EXPECT_FALSE(hMenu);
    // The immediate load of Home and the requested load of Dungeon both count.
    EXPECT_EQ(Scenes().LoadCount(), 2);
}

TEST_F(SceneManagerTest, RefusesUnknownScenesAndNonRootObjects) {
    engine::LogCapture capture;
    Scenes().LoadScene("Nowhere");
    EXPECT_FALSE(Scenes().LoadSceneImmediate("Nowhere"));
    // One error from each of the two calls; the refused request must also leave nothing pending.
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 2);
    EXPECT_EQ(Scenes().PendingLoad(), "");

    GameObject* root = Create("Root");
    GameObject* child = Create("Child", root);
    // Only a root can be kept across loads. The call is refused with a warning, so the child
    // disappears with its root when Home is loaded.
    Scenes().DontDestroyOnLoad(child);
    EXPECT_FALSE(child->IsPersistent());
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 1);
    ASSERT_TRUE(Scenes().LoadSceneImmediate("Home"));
    EXPECT_EQ(Scene().Find("Child"), nullptr);
}

}  // namespace
