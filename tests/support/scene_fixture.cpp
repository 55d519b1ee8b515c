/*
 * Holds the test's world and shuts it down in TearDown; the destructor's repeat then does nothing.
 */
#include "tests/support/scene_fixture.h"

SceneFixture::SceneFixture() : SceneFixture(std::make_unique<HeadlessEngine>()) {}

SceneFixture::SceneFixture(std::unique_ptr<HeadlessEngine> world) : _world(std::move(world)) {}

SceneFixture::~SceneFixture() { _world->Shutdown(); }

void SceneFixture::TearDown() { _world->Shutdown(); }
