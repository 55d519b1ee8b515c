// BreakableObject: pieces prepared hidden and shared by copies, one break per object whatever the
// hits, rewards handed to the rewards seam, the collider off at once, and the pieces' flight.
#include "game/world/breakable_object.h"

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/core/math.h"
#include "engine/physics/physics_world.h"
#include "game/characters/damageable.h"
#include "game/fight/hit_delivery.h"
#include "game/fight/move.h"
#include "game/fight/scene_hit_world.h"
#include "game/world/breakable_fragments.h"
#include "game/world/i_breakable_rewards.h"
#include "tests/game/world/world_objects_fixture.h"

namespace {

using world_test::kBreakables;

// A component that also implements the rewards interface. Placed on the crate's own object, it
// keeps a copy of each reward in order of arrival, so a test can check how often the crate paid as
// well as what it paid.
class RewardsProbe : public engine::Component, public IBreakableRewards {
    QUILLO_COMPONENT(RewardsProbe)

public:
    void ReleaseRewards(const BreakableReward& reward) override { rewards.push_back(reward); }
    std::vector<BreakableReward> rewards;
};

// Infinity compares equal to itself, so "it never comes down" can be checked with an exact
// comparison.
constexpr float kNever = std::numeric_limits<float>::infinity();

// Checks the flight twice over: the computed landing time against the formula, then a piece
// stepped frame by frame, which must land at that same time.
TEST(BreakableFlightTest, PiecesReachTheGroundWhenTheirTimeSays) {
    // The expected time is the first t at which height + velocityY * t + gravityY * t * t / 2
    // reaches 0. Thrown up: (sqrt(29) + 3) / 20 = 0.419 s. Pushed up and thrown down hard: (3 -
    // sqrt(9 - 5)) / 5 = 0.2 s. Thrown down softly, the root would be of 1 - 5 = -4, so there is
    // no landing: the piece turns back at a height of 0.4.
    struct Case {
        const char* name;
        float velocityY, height, gravityY;
        float timeToGround;  // kNever: it never comes down
    } cases[] = {
        {"thrown up", 3.0f, 0.5f, -20.0f, (std::sqrt(9.0f + 20.0f) + 3.0f) / 20.0f},
        {"thrown down", -2.0f, 1.0f, -10.0f, (std::sqrt(4.0f + 20.0f) - 2.0f) / 10.0f},
        {"dropped", 0.0f, 0.8f, -9.81f, std::sqrt(2.0f * 0.8f / 9.81f)},
        {"lying on the ground", 3.0f, 0.0f, -20.0f, 0.0f},
        {"below the ground", 3.0f, -0.2f, -20.0f, 0.0f},
        {"no gravity, moving down", -2.0f, 1.0f, 0.0f, 0.5f},
        {"no gravity, moving up", 1.0f, 1.0f, 0.0f, kNever},
        {"pushed up, thrown down hard", -3.0f, 0.5f, 5.0f, 0.2f},
        {"pushed up, thrown down softly", -1.0f, 0.5f, 5.0f, kNever},
    };
    // A pose far from the identity rotation the piece starts with, so ending near it shows that
    // the piece really turned during its flight.
    const glm::quat lying =
        engine::math::LookRotation({1, 0, 0}) * engine::math::LookRotation({0, -1, 0}, {-1, 0, 0});
    constexpr float dt = 0.001f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float t = BreakableObject::TimeToGround(c.velocityY, c.height, c.gravityY);
        // Infinity minus infinity is NaN, which EXPECT_NEAR would reject, so the endless cases
        // need the exact comparison.
        if (c.timeToGround == kNever)
            EXPECT_EQ(t, kNever);
        else
            EXPECT_NEAR(t, c.timeToGround, 1e-5f);

        // The piece is filled in by hand as a break would leave it. Its upward speed is the one
        // given to TimeToGround, so the formula and the stepping describe the same flight.
        BreakableObject::ShatterPiece piece;
        piece.localForceVector = {1.0f, c.velocityY, 0.0f};
        piece.onGroundRotation = lying;
        piece.timeToGround = t;
        glm::vec3 position(0.0f, c.height, 0.0f);
        glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
        float elapsed = 0.0f;
        int frames = 0;
        // At 1 ms a frame the limit is 3 s, six times the longest finite case (0.5 s). Only a
        // piece that stays up runs into it.
        while (!piece.hitGround && frames < 3000) {
            elapsed += dt;
            ++frames;
            BreakableObject::StepPiece(piece, position, rotation, {0.0f, c.gravityY, 0.0f}, elapsed, dt);
            // Checked at every step because timeToGround is 0 in two cases and infinite in two
            // others, values that can turn a division into something not finite.
            ASSERT_TRUE(std::isfinite(rotation.w) && std::isfinite(position.y));
        }
        if (c.timeToGround == kNever) {
            EXPECT_FALSE(piece.hitGround);
            // The turn is spread over the time to the ground, so with an endless flight the piece
            // keeps practically its starting rotation.
            EXPECT_LT(engine::math::Angle(rotation, glm::quat(1, 0, 0, 0)), 0.01f);
            continue;
        }
        ASSERT_TRUE(piece.hitGround);
        if (c.timeToGround == 0.0f) {
            // It lies where it was, as it lies on the ground, from the first frame.
            EXPECT_EQ(frames, 1);
            EXPECT_EQ(position.y, c.height);
        } else {
            // The stepped landing may differ from the formula by ten steps of 1 ms, since motion
            // in steps only approximates the curve.
            EXPECT_NEAR(elapsed, c.timeToGround, 0.01f);
            EXPECT_LE(position.y, 0.0f);
        }
        EXPECT_LT(engine::math::Angle(rotation, lying), 3.0f);
        // Once down it moves no more.
        const glm::vec3 rest = position;
        // hitGround has to stop the motion altogether. The exact comparison would show even one
        // frame's worth of gravity or sideways speed.
        BreakableObject::StepPiece(piece, position, rotation, {0.0f, c.gravityY, 0.0f}, elapsed + dt, dt);
        EXPECT_EQ(position, rest);
    }
}

// Crates built from a JSON template, a swing to hit them with, and a physics query that tells
// whether their collider can still be found.
class BreakableTest : public world_test::WorldObjectsFixture {
protected:
    // A test that changes the JSON passes a path of its own too, so the variant does not share the
    // standard crate's path. The result is null when the template could not be made.
    BreakableObject* Crate(const glm::vec3& at = {0, 0, 0}, const std::string& json = world_test::kCrate,
                           const std::string& path = "templates/test/crate.json") {
        engine::GameObject* o = Make(path, json, at);
        return o ? o->GetComponent<BreakableObject>() : nullptr;
    }

    // The hit data goes through the real move loader. The reference points into the loaded move,
    // so it is good only as long as the content keeps that move.
    const Tolvern::FightSystem::HitFrameData& Swing() {
        Content().AddMemoryFile("moves/test_swing.json",
                                R"({"_frames": [{"_start": 0, "_end": 0.1, "_hitData": {"_radius": 1.5}}]})");
        return Content().Load<Tolvern::FightSystem::Move>("moves/test_swing.json")->Frames()[0];
    }

    // Counts colliders on the breakables layer within 1 unit of the point, at most four because of
    // the buffer. Other layers are masked out.
    int CratesAt(const glm::vec3& point) {
        std::array<engine::Collider*, 4> found{};
        return engine::PhysicsWorld::Of(Scene()).OverlapSphere(point, 1.0f, found,
                                                               engine::LayerBit(kBreakables));
    }
};

TEST_F(BreakableTest, PreparesHiddenPiecesAndBreaksOnceWhateverTheHits) {
    BreakableObject* crate = Crate({2, 0, 3});
    ASSERT_NE(crate, nullptr);
    auto* probe = crate->gameObject()->AddComponent<RewardsProbe>();
    int raised = 0;
    crate->OnBreak.Subscribe([&](BreakableObject*) { ++raised; });
    // The crate cuts its pieces when it starts, so there is nothing to inspect until a frame has
    // run.
    RunFrames(1);

    ASSERT_NE(crate->Fragments(), nullptr);
    // Depth 2: each half of the first cut is cut again (the planes pass near each piece's centre,
    // and with this seed none misses).
    EXPECT_EQ(crate->ShatterPieces().size(), 4u);
    ASSERT_NE(crate->PiecesParent(), nullptr);
    EXPECT_EQ(crate->PiecesParent()->Name(), "Shattered pieces");
    EXPECT_FALSE(crate->PiecesParent()->ActiveSelf());
    EXPECT_TRUE(crate->OriginalMesh()->ActiveSelf());
    // Each piece leaves toward the intact mesh's centre and up: a direction in the crate's own
    // space (the crate standing away from the origin changes nothing).
    const glm::vec3 centre(0.0f, 0.5f, 0.0f);
    for (const auto& piece : crate->ShatterPieces()) {
        // For a piece centred at (0.3, 0.5, 0) the way to the centre is (-1, 0, 0). Adding up
        // gives (-1, 1, 0), normalised to (-0.707, 0.707, 0).
        const glm::vec3 expected =
            glm::normalize(engine::math::SafeNormalize(centre - piece.pieceCenter) + glm::vec3(0, 1, 0));
        EXPECT_LT(glm::length(piece.localForceVector - expected), 1e-5f);
        EXPECT_EQ(piece.gameObject->transform()->LocalPosition(), piece.pieceCenter);
    }
    // Found once while whole, which gives the count of 0 after the break its meaning.
    EXPECT_EQ(CratesAt({2, 0.5f, 3}), 1);

    // Two hits in one step (two attackers, or a blade and a bolt) pay out once.
    const long long before = BreakableObject::BrokenCount();
    auto* damageable = crate->gameObject()->GetComponent<Damageable>();
    // No frame runs between the two hits, so the crate must mark itself broken within the first
    // call. A flag set at the next update would pay twice.
    damageable->Damage(nullptr, Swing().HitData());
    damageable->Damage(nullptr, Swing().HitData());
    EXPECT_TRUE(crate->Broken());
    EXPECT_EQ(raised, 1);
    // The count is static and goes on across crates and tests, so only its growth can be checked.
    EXPECT_EQ(BreakableObject::BrokenCount(), before + 1);
    ASSERT_EQ(probe->rewards.size(), 1u);
    EXPECT_EQ(probe->rewards[0].breakable, crate);
    EXPECT_EQ(probe->rewards[0].coins, 3);
    EXPECT_EQ(probe->rewards[0].lootTries, 2);
    // Both points are in world space: the coins start at the mesh centre, (2, 0, 3) + (0, 0.5, 0),
    // and the loot 1 unit above the crate's origin.
    EXPECT_LT(glm::length(probe->rewards[0].coinOrigin - glm::vec3(2, 0.5f, 3)), 1e-5f);
    EXPECT_LT(glm::length(probe->rewards[0].lootPoint - glm::vec3(2, 1, 3)), 1e-5f);

    // The swap, and the collider is gone for the very next query.
    EXPECT_FALSE(crate->OriginalMesh()->ActiveSelf());
    EXPECT_TRUE(crate->PiecesParent()->ActiveSelf());
    EXPECT_EQ(CratesAt({2, 0.5f, 3}), 0);
    EXPECT_TRUE(crate->Exploding());
    for (const auto& piece : crate->ShatterPieces()) {
        // Until the break the vector was a unit direction. Breaking scales it to the launch speed
        // of 2, and the landing time is then worked out from its scaled y, so the order of the two
        // matters.
        EXPECT_NEAR(glm::length(piece.localForceVector), 2.0f, 1e-4f);
        EXPECT_FLOAT_EQ(piece.timeToGround,
                        BreakableObject::TimeToGround(piece.localForceVector.y, piece.pieceCenter.y, -20.0f));
    }

    // Long enough for all to land: even straight up at speed 2 from a height of 1, a piece takes
    // (sqrt(4 + 40) + 2) / 20 = 0.43 s.
    RunSeconds(0.8f);
    EXPECT_FALSE(crate->Exploding());
    std::vector<glm::vec3> rest;
    for (const auto& piece : crate->ShatterPieces()) {
        EXPECT_TRUE(piece.hitGround);
        EXPECT_LE(piece.gameObject->transform()->LocalPosition().y, 0.0f);
        rest.push_back(piece.gameObject->transform()->LocalPosition());
    }
    RunFrames(3);
    for (std::size_t i = 0; i < rest.size(); ++i)
        EXPECT_EQ(crate->ShatterPieces()[i].gameObject->transform()->LocalPosition(), rest[i]);

    // Gone `lifetimeAfterBreaking` after the break.
    engine::Handle<BreakableObject> handle(crate);
    // The handle is tested instead of the raw pointer, which would dangle once the crate is
    // destroyed.
    RunSeconds(0.3f);
    EXPECT_FALSE(handle);
}

// Breaks the crate through the fight code's own overlap query instead of calling Damageable. The
// crate stands 1 unit from the hit point, inside the swing's radius of 1.5.
TEST_F(BreakableTest, TheGamesHitsBreakItAndThenNoLongerFindIt) {
    BreakableObject* crate = Crate({0, 0, 1});
    RunFrames(1);
    Tolvern::FightSystem::SceneHitWorld world(*manager);
    Tolvern::FightSystem::HitRecords records;
    const Tolvern::FightSystem::DeathTypeReference death;
    const Tolvern::FightSystem::HitSource source{world, nullptr, records, death, 0.0f, false};
    std::array<engine::Collider*, 5> buffer{};
    engine::Collider* first = nullptr;
    EXPECT_EQ(Tolvern::FightSystem::OverlapHit(Swing(), {0, 0.5f, 0}, buffer, source,
                                               engine::LayerBit(kBreakables), first),
              1);
    EXPECT_TRUE(crate->Broken());
    EXPECT_EQ(Tolvern::FightSystem::OverlapHit(Swing(), {0, 0.5f, 0}, buffer, source,
                                               engine::LayerBit(kBreakables), first),
              0);
}

TEST_F(BreakableTest, DepthZeroHasNoPiecesButStillBreaksAndPays) {
    std::string json = world_test::kCrate;
    // The 15 is the length of the text being replaced. Should the template's wording change, find
    // returns npos and replace throws, so the test cannot silently run with depth 2.
    json.replace(json.find("\"iterations\": 2"), 15, "\"iterations\": 0");
    BreakableObject* crate = Crate({}, json, "templates/test/whole_crate.json");
    auto* probe = crate->gameObject()->AddComponent<RewardsProbe>();
    RunFrames(1);
    EXPECT_TRUE(crate->ShatterPieces().empty());
    crate->Break();
    EXPECT_FALSE(crate->OriginalMesh()->ActiveSelf());
    EXPECT_EQ(probe->rewards.size(), 1u);
    // With no pieces to wait for, a single frame is enough to end the explosion.
    RunFrames(1);
    EXPECT_FALSE(crate->Exploding());
}

TEST_F(BreakableTest, CopiesTakeThePiecesOfTheirPreparedOriginal) {
    // The level's way: a copy made inactive cuts its pieces once; copies of it take them.
    BreakableObject* prepared = Crate();
    // Switched off before any frame has run, so its start has not cut anything and
    // PrepareFragments has to be called by hand.
    prepared->gameObject()->SetActive(false);
    prepared->PrepareFragments();
    ASSERT_NE(prepared->Fragments(), nullptr);
    EXPECT_EQ(prepared->PiecesParent(), nullptr);  // nothing under it to be copied along

    engine::GameObject* copyObject = engine::Instantiate(Scene(), *prepared->gameObject());
    auto* copy = copyObject->GetComponent<BreakableObject>();
    EXPECT_EQ(copy->Fragments(), nullptr);  // pieces are run state, not copied
    // Sharing comes before the copy is activated. In the other order its start would find no
    // fragments and cut a set of its own.
    ASSERT_TRUE(copy->ShareFragments(*prepared));
    EXPECT_EQ(copy->Fragments(), prepared->Fragments());
    // The cut fragments are shared, but the copy has a ShatterPiece list of its own, one entry for
    // each fragment, because flight state differs from crate to crate.
    EXPECT_EQ(copy->ShatterPieces().size(), prepared->Fragments()->Pieces().size());
    copyObject->SetActive(true);
    RunFrames(1);
    EXPECT_EQ(copy->Fragments(), prepared->Fragments());  // its start cut nothing

    // A copy of a live crate that has its pieces brings their holder along: it is replaced.
    engine::GameObject* again = engine::Instantiate(Scene(), *copyObject);
    RunFrames(2);
    int holders = 0;
    // A replaced holder may still be listed among the children while it waits to be destroyed, so
    // those pending are left out of the count.
    for (engine::Transform* child : again->transform()->Children())
        holders +=
            child->gameObject()->Name() == "Shattered pieces" && !child->gameObject()->IsPendingDestroy();
    EXPECT_EQ(holders, 1);
    // The new holder's pieces must carry real meshes, not just be empty objects under the right
    // name.
    for (const auto& piece : again->GetComponent<BreakableObject>()->ShatterPieces())
        EXPECT_NE(piece.gameObject->GetComponent<engine::MeshFilter>()->GetMesh(), nullptr);
}

}  // namespace
