/*
 * Checks the two lifetimes a set of decals can have: a persistent ring that replaces its oldest
 * entry once full, and a batch that is gone after its frame. Tests set up a component through
 * Make, feed it numbered decals through Splat and read back what was kept.
 */
#include "engine/render/decal_renderer.h"

#include <gtest/gtest.h>

#include "tests/support/scene_fixture.h"

namespace {

using engine::Color32;
using engine::DecalMode;
using engine::DecalRenderer;

class DecalRendererTest : public SceneFixture {
protected:
    DecalRenderer* Make(DecalMode mode, int capacity, int fadeCount) {
        auto* d = Create("Decals")->AddComponent<DecalRenderer>();
        d->Configure(mode, capacity, fadeCount);
        return d;
    }
    // Decal number `i` sits at x = i, so positions tell which ones are kept.
    static void Splat(DecalRenderer* d, int i) {
        d->Draw({static_cast<float>(i), 0.0f, 0.0f}, 1.0f, i % 4, Color32(200, 0, 0, 255));
    }
};

TEST_F(DecalRendererTest, TheRingKeepsTheNewestInOrderAndFadesTheOldest) {
    DecalRenderer* ring = Make(DecalMode::Persistent, 5, 2);
    for (int i = 0; i < 3; ++i) Splat(ring, i);
    ASSERT_EQ(ring->Count(), 3u);
    EXPECT_EQ(ring->Fade(0), 1.0f) << "with room left nothing fades yet";

    // Twelve decals pass through five slots, so numbers 7 to 11 remain. Index 0 is the oldest of
    // them, which puts At(k) at x = 7 + k.
    for (int i = 3; i < 12; ++i) Splat(ring, i);
    RunFrames(2);  // the ring persists across frames
    ASSERT_EQ(ring->Count(), 5u);
    for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(ring->At(k).position.x, 7.0f + static_cast<float>(k)) << k;
    // The oldest (replaced next) is the faintest; the two oldest fade; the rest are whole.
    EXPECT_LT(ring->Fade(0), ring->Fade(1));
    EXPECT_LT(ring->Fade(1), 1.0f);
    EXPECT_GT(ring->Fade(0), 0.0f);
    EXPECT_EQ(ring->Fade(2), 1.0f);
    EXPECT_EQ(ring->Fade(4), 1.0f);
    EXPECT_EQ(ring->At(4).tile, 11 % 4);

    ring->Clear();
    EXPECT_EQ(ring->Count(), 0u);
}

TEST_F(DecalRendererTest, APerFrameBatchLastsOneFrameAndIsCapped) {
    DecalRenderer* blobs = Make(DecalMode::PerFrame, 3, 0);
    RunFrames(1);
    // A full batch treats overflow the other way round from the ring: decals 0, 1 and 2 stay,
    // while 3 and 4 are dropped.
    for (int i = 0; i < 5; ++i) Splat(blobs, i);
    EXPECT_EQ(blobs->Count(), 3u) << "more than the capacity are ignored";
    EXPECT_EQ(blobs->At(2).position.x, 2.0f);
    RunFrames(1);
    EXPECT_EQ(blobs->Count(), 0u) << "a batch is not drawn again in a later frame";
    Splat(blobs, 9);
    ASSERT_EQ(blobs->Count(), 1u) << "a new frame starts a new batch";
    EXPECT_EQ(blobs->At(0).position.x, 9.0f);
    // The size is the 0.0f argument; the decal must not take one of the two slots still free.
    blobs->Draw({0, 0, 0}, 0.0f, 0, Color32());
    EXPECT_EQ(blobs->Count(), 1u) << "zero-size decals are ignored";
}

}  // namespace
