// The time queries a running move asks its Move: latest passed entry (speed changes, particles,
// self-applied forces), every passed entry (projectiles, skills, sounds), the hit window containing
// the clock, the beams containing the clock, and the attack marker — with inclusive ends and with
// arrays authored out of order (read without the loader, which would refuse them).
#include "game/fight/move.h"

#include <cstddef>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/fight/fight_json.h"

namespace {

using Tolvern::FightSystem::Move;

// {"<field>": [{"_castTime": t0, <extra(0)>}, ...]}; `extra` gives an entry's other fields.
std::string PointsJson(const std::string& field, const std::vector<float>& times,
                       const std::function<std::string(std::size_t)>& extra = nullptr) {
    std::ostringstream s;
    s << "{\"" << field << "\": [";
    for (std::size_t i = 0; i < times.size(); ++i) {
        s << (i ? ", " : "") << "{\"_castTime\": " << times[i];
        if (extra) s << ", " << extra(i);
        s << "}";
    }
    s << "]}";
    return s.str();
}

// {"<field>": [{"_start": a, "_end": b}, ...]}
std::string RangesJson(const std::string& field, const std::vector<std::pair<float, float>>& ranges) {
    std::ostringstream s;
    s << "{\"" << field << "\": [";
    for (std::size_t i = 0; i < ranges.size(); ++i)
        s << (i ? ", " : "") << "{\"_start\": " << ranges[i].first << ", \"_end\": " << ranges[i].second << "}";
    s << "]}";
    return s.str();
}

// Reads a move; out-of-order arrays are reported by the reader, and that is expected here.
std::unique_ptr<Move> Read(const std::string& json) {
    std::vector<engine::ContentProblem> problems;
    return ReadJson<Move>(json, &problems);
}

template <typename T>
int IndexOf(const std::vector<T>& entries, const T* entry) {
    return entry ? static_cast<int>(entry - entries.data()) : -1;
}

template <typename T>
std::vector<int> IndicesOf(const std::vector<T>& entries, const std::vector<const T*>& found) {
    std::vector<int> indices;
    for (const T* e : found) indices.push_back(IndexOf(entries, e));
    return indices;
}

struct PointCase {
    std::vector<float> times;
    float t;
    int latest;                // index of the latest passed entry, -1 = none
    std::vector<int> passed;   // indices of every passed entry
};

// One table for both walks: they stop at the first entry still in the future, so an entry listed
// after a later-timed one is not reached until that one has passed.
const std::vector<PointCase> kPointCases = {
    {{}, 1.0f, -1, {}},
    {{0.2f, 0.5f}, 0.0f, -1, {}},
    {{0.2f, 0.5f}, 0.19f, -1, {}},
    {{0.2f, 0.5f}, 0.2f, 0, {0}},          // the cast time itself counts as reached
    {{0.2f, 0.5f}, 0.49f, 0, {0}},
    {{0.2f, 0.5f}, 0.5f, 1, {0, 1}},
    {{0.2f, 0.5f}, 9.0f, 1, {0, 1}},
    {{0.0f}, 0.0f, 0, {0}},
    {{0.3f, 0.3f}, 0.3f, 1, {0, 1}},       // equal times: both, the later listed is the latest
    {{0.5f, 0.2f}, 0.3f, -1, {}},          // out of order: 0.2 hides behind 0.5
    {{0.5f, 0.2f}, 0.6f, 1, {0, 1}},       // ...and is the "latest" once 0.5 has passed
    {{0.1f, 0.5f, 0.3f}, 0.4f, 0, {0}},
    {{0.1f, 0.5f, 0.3f}, 0.5f, 2, {0, 1, 2}},
};

TEST(MoveTimeQueriesTest, LatestPassedEntryWalksFromTheStartAndStopsAtTheFirstFutureEntry) {
    for (const auto& c : kPointCases) {
        SCOPED_TRACE(testing::Message() << "t = " << c.t << ", entries " << testing::PrintToString(c.times));
        // Speed: entry i multiplies by 10 + i; 1 before any has passed.
        auto speeds = Read(PointsJson("_speedChanges", c.times,
                                      [](std::size_t i) { return "\"_speedChange\": " + std::to_string(10 + i); }));
        EXPECT_FLOAT_EQ(speeds->GetSpeedChange(c.t), c.latest < 0 ? 1.0f : 10.0f + static_cast<float>(c.latest));

        auto particles = Read(PointsJson("_particles", c.times));
        EXPECT_EQ(IndexOf(particles->Particles(), particles->GetParticleFrame(c.t)), c.latest);

        auto forces = Read(PointsJson("_selfAppliedForces", c.times));
        EXPECT_EQ(IndexOf(forces->SelfAppliedForces(), forces->GetSelfAppliedForcesFrame(c.t)), c.latest);
    }
}

TEST(MoveTimeQueriesTest, EveryPassedEntryListsTheLeadingEntriesUpToTheFirstFutureOne) {
    for (const auto& c : kPointCases) {
        SCOPED_TRACE(testing::Message() << "t = " << c.t << ", entries " << testing::PrintToString(c.times));
        auto projectiles = Read(PointsJson("_projectiles", c.times));
        EXPECT_EQ(IndicesOf(projectiles->Projectiles(), projectiles->GetProjectilesFrame(c.t)), c.passed);

        auto skills = Read(PointsJson("_skills", c.times));
        EXPECT_EQ(IndicesOf(skills->Skills(), skills->GetSkillsFrame(c.t)), c.passed);

        auto sounds = Read(PointsJson("_sounds", c.times));
        EXPECT_EQ(IndicesOf(sounds->Sounds(), sounds->GetSoundsFrame(c.t)), c.passed);
    }
}

TEST(MoveTimeQueriesTest, FirstHitWindowInArrayOrderContainsTheClock) {
    struct Case {
        std::vector<std::pair<float, float>> windows;
        float t;
        int expected;  // -1 = no window
    };
    const std::vector<Case> cases = {
        {{}, 0.0f, -1},
        {{{0.2f, 0.4f}}, 0.19f, -1},
        {{{0.2f, 0.4f}}, 0.2f, 0},   // both ends inside
        {{{0.2f, 0.4f}}, 0.4f, 0},
        {{{0.2f, 0.4f}}, 0.41f, -1},
        {{{0.1f, 0.1f}}, 0.1f, 0},   // a single instant
        {{{0.0f, 0.5f}, {0.3f, 0.8f}}, 0.4f, 0},  // overlap: the earlier entry wins
        {{{0.0f, 0.5f}, {0.3f, 0.8f}}, 0.6f, 1},
        {{{0.6f, 0.8f}, {0.1f, 0.3f}}, 0.2f, 1},  // unsorted: every window is looked at
        {{{0.2f, 0.3f}, {0.3f, 0.4f}}, 0.3f, 0},  // adjacent windows share their boundary
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "t = " << c.t << ", case " << &c - cases.data());
        auto move = Read(RangesJson("_frames", c.windows));
        EXPECT_EQ(IndexOf(move->Frames(), move->GetHitFrameData(c.t)), c.expected);
        EXPECT_EQ(move->IsCastingHit(c.t), c.expected >= 0);
    }
}

TEST(MoveTimeQueriesTest, EveryBeamWhoseRangeContainsTheClockIsListed) {
    struct Case {
        std::vector<std::pair<float, float>> beams;
        float t;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        {{}, 0.0f, {}},
        {{{0.0f, 1.0f}, {1.5f, 2.0f}}, 0.0f, {0}},
        {{{0.0f, 1.0f}, {1.5f, 2.0f}}, 1.0f, {0}},
        {{{0.0f, 1.0f}, {1.5f, 2.0f}}, 1.2f, {}},
        {{{0.0f, 1.0f}, {1.5f, 2.0f}}, 1.6f, {1}},  // the first beam has ended; the second is due
        {{{0.0f, 1.0f}, {1.5f, 2.0f}}, 2.0f, {1}},
        {{{0.0f, 2.0f}, {1.0f, 3.0f}}, 1.5f, {0, 1}},
        {{{1.5f, 2.0f}, {0.0f, 1.0f}}, 0.5f, {1}},  // unsorted
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "t = " << c.t << ", case " << &c - cases.data());
        auto move = Read(RangesJson("_beams", c.beams));
        EXPECT_EQ(IndicesOf(move->Beams(), move->GetBeamsFrame(c.t)), c.expected);
    }
}

TEST(MoveTimeQueriesTest, TwoBeamsOneAfterTheOtherEachBecomeDueWhenSteppedThrough) {
    // The fire-once bookkeeping of a running move fires each beam the first time it is listed.
    auto move = Read(RangesJson("_beams", {{0.0f, 1.0f}, {1.5f, 2.0f}}));
    std::vector<float> firstDue(move->Beams().size(), -1.0f);
    for (int step = 0; step <= 100; ++step) {
        const float t = 0.02f * static_cast<float>(step);
        for (const auto* beam : move->GetBeamsFrame(t)) {
            float& due = firstDue[static_cast<std::size_t>(IndexOf(move->Beams(), beam))];
            if (due < 0.0f) due = t;
        }
    }
    EXPECT_FLOAT_EQ(firstDue[0], 0.0f);
    EXPECT_NEAR(firstDue[1], 1.5f, 1e-4f);
}

TEST(MoveTimeQueriesTest, AttackMarkerOnlyWhenTheMoveHasOneAndItsTimeHasCome) {
    auto with = Read(R"({"_haveAttackMarker": true, "_attackMarker": {"_castTime": 0.3}})");
    EXPECT_EQ(with->GetAttackMarkerFrame(0.29f), nullptr);
    EXPECT_EQ(with->GetAttackMarkerFrame(0.3f), &with->AttackMarker());
    EXPECT_EQ(with->GetAttackMarkerFrame(5.0f), &with->AttackMarker());

    auto without = Read(R"({"_haveAttackMarker": false, "_attackMarker": {"_castTime": 0.0}})");
    EXPECT_EQ(without->GetAttackMarkerFrame(1.0f), nullptr);
}

TEST(MoveTimeQueriesTest, AMoveWithoutEntriesIsNeutralAtEveryTime) {
    auto move = Read("{}");
    for (float t : {0.0f, 0.5f, 100.0f}) {
        SCOPED_TRACE(t);
        EXPECT_FLOAT_EQ(move->GetSpeedChange(t), 1.0f);
        EXPECT_FALSE(move->IsCastingHit(t));
        EXPECT_EQ(move->GetHitFrameData(t), nullptr);
        EXPECT_EQ(move->GetParticleFrame(t), nullptr);
        EXPECT_EQ(move->GetAttackMarkerFrame(t), nullptr);
        EXPECT_EQ(move->GetSelfAppliedForcesFrame(t), nullptr);
        EXPECT_TRUE(move->GetProjectilesFrame(t).empty());
        EXPECT_TRUE(move->GetBeamsFrame(t).empty());
        EXPECT_TRUE(move->GetSkillsFrame(t).empty());
        EXPECT_TRUE(move->GetSoundsFrame(t).empty());
    }
}

TEST(MoveTimeQueriesTest, ListQueriesRefillTheMovesOwnListsWithoutGrowingThem) {
    auto move = Read(R"({"_sounds": [{"_castTime": 0}, {"_castTime": 0.1}, {"_castTime": 0.2}],
                         "_beams": [{"_start": 0, "_end": 1}, {"_start": 0.5, "_end": 1}]})");
    const auto& sounds = move->GetSoundsFrame(0.0f);
    const auto* storage = sounds.data();
    const auto& beams = move->GetBeamsFrame(0.0f);
    const auto* beamStorage = beams.data();
    // Reading reserved room for every entry: later, longer answers land in the same storage.
    EXPECT_EQ(&move->GetSoundsFrame(1.0f), &sounds);
    EXPECT_EQ(sounds.size(), 3u);
    EXPECT_EQ(sounds.data(), storage);
    EXPECT_EQ(move->GetBeamsFrame(0.7f).size(), 2u);
    EXPECT_EQ(beams.data(), beamStorage);
}

}  // namespace
