// Chain queries of a Move (which follow-up a press, a held input or nothing at all starts inside a
// chain window or the link range) and Combo lookups, on moves loaded through the asset database so
// that chain entries point at real moves.
#include "game/fight/move.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "game/fight/combo.h"
#include "game/fight/fight_content.h"

namespace {

using Tolvern::FightSystem::ChainMove;
using Tolvern::FightSystem::Combo;
using Tolvern::FightSystem::inputType;
using Tolvern::FightSystem::Move;

class MoveChainTest : public ::testing::Test {
protected:
    MoveChainTest() : _db(QUILLO_TEST_CONTENT) {
        RegisterFightContent(_db);
        // Windows (seconds of the chain owner's clock):
        //   0.2..0.5  AttackA            -> press
        //   0.4..0.7  AttackB            -> other (overlaps the first)
        //   0.3..0.6  hold AttackC       -> hold (fires while C is held, whatever is pressed)
        //   0.8..0.9  nothing            -> auto (starts by itself)
        //   link range 0.6..1.0
        _db.AddMemoryFile("moves/start.json", R"({"_id": "Start",
            "_chainMoves": [
                {"_minTime": 0.2, "_maxTime": 0.5, "_input": "AttackA", "_move": "moves/press.json"},
                {"_minTime": 0.4, "_maxTime": 0.7, "_input": "AttackB", "_move": "moves/other.json"},
                {"_minTime": 0.3, "_maxTime": 0.6, "_input": "AttackD", "_holdInput": "AttackC",
                 "_move": "moves/hold.json"},
                {"_minTime": 0.8, "_maxTime": 0.9, "_move": "moves/auto.json"}],
            "_linkable": true, "_linkableRange": {"_start": 0.6, "_end": 1.0}})");
        for (const char* name : {"press", "other", "hold", "auto", "bound"})
            _db.AddMemoryFile(std::string("moves/") + name + ".json", std::string(R"({"_id": ")") + name + "\"}");
        _db.AddMemoryFile("moves/unlinked.json", R"({"_chainMoves": [
                {"_minTime": 0.2, "_maxTime": 0.5, "_input": "AttackA", "_move": "moves/press.json"}]})");
        _db.AddMemoryFile("combos/triple.json", R"({"_name": "Triple", "_startingMove": "moves/start.json",
            "_chain": [
                {"_minTime": 0.2, "_maxTime": 0.5, "_input": "AttackA", "_move": "moves/press.json"},
                {"_minTime": 0.1, "_maxTime": 0.4, "_input": "AttackA", "_move": "moves/other.json"}]})");
    }

    const Move* Load(const std::string& name) {
        const Move* move = _db.Load<Move>("moves/" + name + ".json");
        EXPECT_NE(move, nullptr) << (_db.Problems().empty() ? "" : _db.Problems().front().ToString());
        return move;
    }

    engine::AssetDatabase _db;
};

TEST_F(MoveChainTest, TryGetComboPicksTheFirstMatchingEntryThenTheLinkRange) {
    const Move* start = Load("start");
    const Move* bound = Load("bound");
    ASSERT_TRUE(start && bound);
    struct Case {
        inputType input;
        inputType held;
        float t;
        const char* expected;  // id of the move yielded; "bound" = the default move; null = none
    };
    const std::vector<Case> cases = {
        {inputType::AttackA, inputType::None, 0.2f, "press"},    // window start is inside
        {inputType::AttackA, inputType::None, 0.5f, "press"},    // window end is inside
        {inputType::AttackA, inputType::None, 0.19f, nullptr},
        {inputType::AttackA, inputType::None, 0.55f, nullptr},   // past A's window, before the link range
        {inputType::AttackB, inputType::None, 0.45f, "other"},
        {inputType::AttackD, inputType::None, 0.35f, nullptr},   // D is the hold entry's input: ignored
        {inputType::None, inputType::AttackC, 0.35f, "hold"},    // held C fires without a press
        {inputType::AttackA, inputType::AttackC, 0.35f, "press"},// the earlier entry wins
        {inputType::AttackB, inputType::AttackC, 0.55f, "other"},
        {inputType::None, inputType::None, 0.85f, "auto"},       // the no-input entry starts by itself
        {inputType::AttackA, inputType::None, 0.85f, "bound"},   // a press there links instead
        {inputType::AttackE, inputType::None, 0.6f, "bound"},    // link range start is inside
        {inputType::AttackE, inputType::None, 1.0f, "bound"},
        {inputType::AttackE, inputType::None, 1.01f, nullptr},
        {inputType::None, inputType::None, 0.7f, "bound"},       // the link range takes any input
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "input " << static_cast<int>(c.input) << ", held "
                                        << static_cast<int>(c.held) << ", t " << c.t);
        const Move* result = start;  // never a right answer: it must be overwritten
        const bool found = start->TryGetCombo(c.input, c.t, result, bound, c.held);
        EXPECT_EQ(found, c.expected != nullptr);
        if (c.expected) {
            ASSERT_NE(result, nullptr);
            EXPECT_EQ(result->Id(), c.expected);
        } else {
            EXPECT_EQ(result, nullptr);
        }
    }

    const Move* unlinked = Load("unlinked");
    const Move* result = bound;
    EXPECT_FALSE(unlinked->TryGetCombo(inputType::AttackB, 0.3f, result, bound, inputType::None));
    EXPECT_EQ(result, nullptr);
}

TEST_F(MoveChainTest, CanDoComboAndTheInputsOfTheOpenWindows) {
    const Move* start = Load("start");
    const Move* unlinked = Load("unlinked");
    ASSERT_TRUE(start && unlinked);
    using I = inputType;
    struct Case {
        const Move* move;
        float t;
        bool any;                 // CanDoCombo(t)
        std::vector<I> canWith;   // inputs for which CanDoCombo(t, input) holds
        std::vector<I> inputs;    // GetComboMoveInput(t)
    };
    const std::vector<I> all = {I::None, I::AttackA, I::AttackB, I::AttackC, I::AttackD, I::AttackE};
    const std::vector<Case> cases = {
        {start, 0.1f, false, {}, {I::None}},
        {start, 0.2f, true, {I::AttackA}, {I::AttackA}},
        {start, 0.35f, true, {I::AttackA, I::AttackD}, {I::AttackA, I::AttackD}},  // hold input not considered
        {start, 0.45f, true, {I::AttackA, I::AttackB, I::AttackD}, {I::AttackA, I::AttackB, I::AttackD}},
        {start, 0.6f, true, all, {I::AttackB, I::AttackD}},  // the link range opens every input
        {start, 0.75f, true, all, {I::None}},                // only the link range: exactly [None]
        {start, 0.85f, true, all, {I::None}},                // the auto entry's input is None
        {start, 1.1f, false, {}, {I::None}},
        {unlinked, 0.3f, true, {I::AttackA}, {I::AttackA}},
        {unlinked, 0.6f, false, {}, {I::None}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.move->Id() << " at t " << c.t);
        EXPECT_EQ(c.move->CanDoCombo(c.t), c.any);
        std::vector<I> can;
        for (I input : all)
            if (c.move->CanDoCombo(c.t, input)) can.push_back(input);
        EXPECT_EQ(can, c.canWith);
        EXPECT_EQ(c.move->GetComboMoveInput(c.t), c.inputs);
    }
}

TEST_F(MoveChainTest, ComboYieldsItsChainEntriesByIndex) {
    const Combo* combo = _db.Load<Combo>("combos/triple.json");
    ASSERT_NE(combo, nullptr) << (_db.Problems().empty() ? "" : _db.Problems().front().ToString());
    EXPECT_EQ(combo->Name(), "Triple");
    ASSERT_NE(combo->StartingMove().Get(), nullptr);
    EXPECT_EQ(combo->StartingMove()->Id(), "Start");

    struct Case {
        int index;
        const char* expected;  // id of the entry's move; null = no entry
    };
    for (const Case& c : std::vector<Case>{{-1, nullptr}, {0, "press"}, {1, "other"}, {2, nullptr}}) {
        SCOPED_TRACE(c.index);
        const ChainMove* chain = &combo->Chain().front();
        const bool found = combo->TryGetMove(c.index, chain);
        EXPECT_EQ(found, c.expected != nullptr);
        if (c.expected) {
            ASSERT_NE(chain, nullptr);
            ASSERT_NE(chain->Move().Get(), nullptr);
            EXPECT_EQ(chain->Move()->Id(), c.expected);
        } else {
            EXPECT_EQ(chain, nullptr);
        }
    }
}

}  // namespace
