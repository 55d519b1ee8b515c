// Moves as content: every shipped move loads with the timeline it is meant to have, the hero's
// combo chains from slash to slash, authored defaults and the squared ideal distance, and faulty
// moves are refused with their problems at the exact JSON pointers.
#include "game/fight/move.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/animation_clip.h"
#include "engine/assets/asset_database.h"
#include "engine/core/random.h"
#include "game/content_registration.h"
#include "game/fight/combo.h"
#include "tests/game/fight/fight_json.h"

namespace {

using namespace Tolvern::FightSystem;

// Gives each test its own database over the shipped content, so memory files and problems added by
// one test do not reach the next.
class MoveContentTest : public ::testing::Test {
protected:
    // Everything content may name: moves reach effect templates, which hold render, particle and
    // audio components.
    MoveContentTest() : _db(QUILLO_TEST_CONTENT) { RegisterAllContent(_db); }

    // Joins the problems gathered so far, one per line, both for failure messages and for tests
    // that search the text for an expected problem.
    std::string Problems() const {
        std::string lines;
        for (const auto& p : _db.Problems()) lines += p.ToString() + "\n";
        return lines;
    }

    // A failed load is reported with the database's problems but does not stop the test, because
    // EXPECT lets the helper return null. Callers have to check the pointer before using it.
    const Move* LoadMove(const std::string& path) {
        const Move* move = _db.Load<Move>(path);
        EXPECT_NE(move, nullptr) << path << "\n" << Problems();
        return move;
    }

    engine::AssetDatabase _db;
};

// Compares each shipped move with a row of expected values, so that an edit to a content file
// which changes its reaction, chain, cooldown or reach must be repeated here on purpose.
TEST_F(MoveContentTest, EveryShippedMoveLoadsWithItsTimeline) {
    struct Expect {
        const char* id;
        std::optional<hitType> hit;  // reaction of the first hit window (none: no window)
        // Rows with -1 have neither a hit window nor a projectile, so the value is never compared.
        // Beams are not covered by this column.
        int damageType;              // of the first window, or of the projectile's hit
        int projectiles;
        std::vector<const char*> chainsTo;
        float cooldown;
        float idealDistance;         // as authored (kept squared)
    };
    // The key is the file name without folder or extension. When adding a move, add its row too:
    // the file count below must equal the number of rows.
    const std::vector<std::pair<std::string, Expect>> moves = {
        {"sword_slash_1", {"SwordSlash1", hitType::Hit, 0, 0, {"SwordSlash2"}, 0.0f, 1.6f}},
        {"sword_slash_2", {"SwordSlash2", hitType::Hit, 0, 0, {"SwordSlash3", "SwordHeavy"}, 0.0f, 1.6f}},
        {"sword_slash_3", {"SwordSlash3", hitType::Knockback, 0, 0, {}, 0.0f, 1.8f}},
        {"sword_heavy", {"SwordHeavy", hitType::Knockup, 1, 0, {}, 2.0f, 1.8f}},
        {"sword_dash", {"SwordDash", std::nullopt, -1, 0, {}, 1.2f, 6.0f}},
        {"grunt_slash", {"GruntSlash", hitType::Hit, 0, 0, {}, 1.0f, 1.6f}},
        {"heavy_slam", {"HeavySlam", hitType::Knockup, 1, 0, {}, 3.0f, 2.4f}},
        {"archer_shot", {"ArcherShot", std::nullopt, 2, 1, {}, 1.5f, 9.0f}},
        {"knight_bolt", {"KnightBolt", std::nullopt, 3, 1, {}, 1.5f, 8.0f}},
        {"knight_beam", {"KnightBeam", std::nullopt, -1, 0, {}, 6.0f, 7.0f}},
        {"caster_beam", {"CasterBeam", std::nullopt, -1, 0, {}, 4.5f, 9.0f}},
        {"caster_push", {"CasterPush", hitType::Knockback, 3, 0, {}, 3.0f, 2.2f}},
        {"boss_swipe_1", {"BossSwipe1", hitType::Hit, 1, 0, {"BossSwipe2"}, 0.0f, 2.8f}},
        {"boss_swipe_2", {"BossSwipe2", hitType::Knockback, 1, 0, {}, 1.5f, 2.8f}},
        {"boss_slam", {"BossSlam", hitType::Knockback, 1, 0, {}, 4.0f, 3.2f}},
        {"boss_fan", {"BossFan", std::nullopt, 3, 9, {}, 7.0f, 10.0f}},
        {"boss_quake", {"BossQuake", hitType::Knockup, 1, 0, {}, 9.0f, 4.5f}},
        {"rogue_lunge", {"RogueLunge", hitType::Hit, 2, 0, {"RogueCut"}, 2.6f, 3.4f}},
        {"rogue_cut", {"RogueCut", hitType::Hit, 0, 0, {}, 0.0f, 1.6f}},
        {"shieldbearer_bash", {"ShieldbearerBash", hitType::Knockback, 1, 0, {}, 2.5f, 1.9f}},
        {"shieldbearer_thrust", {"ShieldbearerThrust", hitType::Hit, 2, 0, {}, 3.5f, 3.4f}},
        {"oswin_chop_1", {"OswinChop1", hitType::Hit, 0, 0, {"OswinChop2"}, 0.0f, 1.9f}},
        {"oswin_chop_2", {"OswinChop2", hitType::Knockup, 0, 0, {}, 0.0f, 1.9f}},
        {"oswin_slam", {"OswinSlam", hitType::Knockup, 1, 0, {}, 4.5f, 2.2f}},
        {"oswin_charge", {"OswinCharge", hitType::Knockback, 1, 0, {}, 2.5f, 5.0f}},
        {"oswin_shockwave", {"OswinShockwave", std::nullopt, 1, 1, {}, 2.5f, 7.0f}},
        {"oswin_whirl", {"OswinWhirl", hitType::Knockback, 0, 0, {}, 5.0f, 2.0f}},
        {"talia_bolt_1", {"TaliaBolt1", std::nullopt, 3, 1, {"TaliaBolt2"}, 0.0f, 6.5f}},
        {"talia_bolt_2", {"TaliaBolt2", std::nullopt, 3, 1, {"TaliaBolt3"}, 0.0f, 6.5f}},
        {"talia_bolt_3", {"TaliaBolt3", std::nullopt, 3, 1, {}, 0.0f, 6.5f}},
        {"talia_push", {"TaliaPush", hitType::Knockback, 3, 0, {}, 3.5f, 2.0f}},
        {"talia_blink", {"TaliaBlink", std::nullopt, -1, 0, {}, 1.6f, 6.0f}},
        {"talia_fan", {"TaliaFan", std::nullopt, 3, 5, {}, 3.0f, 6.0f}},
        {"talia_beam", {"TaliaBeam", std::nullopt, -1, 0, {}, 6.0f, 8.0f}},
        // the moves of the heroes' move skills
        {"knight_whirl", {"KnightWhirl", hitType::Knockback, 0, 0, {}, 6.0f, 2.0f}},
        {"knight_thunderclap", {"KnightThunderclap", hitType::Knockup, 1, 0, {}, 8.0f, 3.0f}},
        {"oswin_thunderclap", {"OswinThunderclap", hitType::Knockup, 1, 0, {}, 8.0f, 3.0f}},
        {"talia_thunderclap", {"TaliaThunderclap", hitType::Knockback, 3, 0, {}, 8.0f, 3.0f}},
        {"knight_bastion", {"KnightBastion", std::nullopt, -1, 0, {}, 12.0f, 2.5f}},
        {"oswin_bastion", {"OswinBastion", std::nullopt, -1, 0, {}, 12.0f, 2.5f}},
        {"talia_ward", {"TaliaWard", std::nullopt, -1, 0, {}, 10.0f, 2.5f}},
        {"knight_blade_rush", {"KnightBladeRush", hitType::Knockback, 0, 0, {}, 4.0f, 5.0f}},
        {"oswin_earthsplitter", {"OswinEarthsplitter", std::nullopt, 1, 3, {}, 8.0f, 7.0f}},
        {"oswin_skull_splitter", {"OswinSkullSplitter", hitType::Knockup, 0, 0, {}, 5.0f, 1.9f}},
        {"talia_barrage", {"TaliaBarrage", std::nullopt, 3, 4, {}, 5.0f, 6.0f}},
        {"talia_frost_lance", {"TaliaFrostLance", std::nullopt, 3, 1, {}, 4.0f, 9.0f}},
        {"knight_piercing_bolt", {"KnightPiercingBolt", std::nullopt, 3, 1, {}, 4.0f, 8.0f}},
        {"oswin_cyclone", {"OswinCyclone", hitType::Knockback, 0, 0, {}, 8.0f, 2.4f}},
        {"talia_starfall", {"TaliaStarfall", std::nullopt, 3, 7, {}, 7.0f, 6.0f}},
    };
    // Counts the .json files directly inside the moves folder; each comparison adds 1 or 0.
    // Without this, a new move file would go untested unnoticed, since the loop below visits rows
    // and not files.
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(QUILLO_TEST_CONTENT) / "moves"))
        files += entry.path().extension() == ".json";
    EXPECT_EQ(files, moves.size()) << "a move file without a row here";

    // Rows are independent except that an ASSERT ends the whole test, leaving the rows after it
    // unchecked; the trace names the row that failed.
    for (const auto& [name, expect] : moves) {
        SCOPED_TRACE(name);
        const Move* move = LoadMove("moves/" + name + ".json");
        ASSERT_NE(move, nullptr);
        EXPECT_EQ(move->Id(), expect.id);
        // Checks both directions: a row with a reaction needs a window, and a row without one must
        // have none. It has to be an ASSERT, as front() below is undefined on an empty list.
        ASSERT_EQ(!move->Frames().empty(), expect.hit.has_value());
        if (expect.hit) {
            // Looks at the first window alone, so later windows of a move may differ from the row
            // without failing here.
            const HitData& hit = move->Frames().front().HitData();
            EXPECT_EQ(hit.HitType(), *expect.hit);
            EXPECT_EQ(hit.DamageType().DamageTypeIndex(), expect.damageType);
            EXPECT_GT(hit.Damage(), 0.0f);
            EXPECT_GT(hit.Radius(), 0.0f);
        }
        // Every projectile must carry the row's damage type, so a fan such as boss_fan is checked
        // nine times against 3. A projectile with no speed would never leave the caster, hence the
        // check above zero.
        ASSERT_EQ(move->Projectiles().size(), static_cast<std::size_t>(expect.projectiles));
        for (const auto& projectile : move->Projectiles()) {
            EXPECT_EQ(projectile.HitFrames().HitData().DamageType().DamageTypeIndex(), expect.damageType);
            EXPECT_GT(projectile.Projectile().Speed(), 0.0f);
        }
        // Collects the ids in authored order, and the comparison respects that order.
        // sword_slash_2 must list SwordSlash3 before SwordHeavy, which matters because the first
        // matching chain entry wins.
        std::vector<std::string> chains;
        for (const auto& chain : move->ChainMoves()) {
            ASSERT_NE(chain.Move().Get(), nullptr);
            chains.push_back(chain.Move()->Id());
        }
        // The expected ids are turned into strings so that text is compared; comparing the const
        // char* values would compare addresses.
        EXPECT_EQ(chains, std::vector<std::string>(expect.chainsTo.begin(), expect.chainsTo.end()));
        EXPECT_FLOAT_EQ(move->Cooldown(), expect.cooldown);
        // The row holds the plain distance and the move returns its square, so 1.6 is expected as
        // 2.56. The tolerance absorbs float rounding.
        EXPECT_NEAR(move->IdealDistance(), expect.idealDistance * expect.idealDistance, 1e-4f);
        // Every sound names a clip that loaded.
        for (const auto& sound : move->Sounds()) EXPECT_NE(sound.Audio().Clip().Get(), nullptr);
    }
}

// The enemies' big attacks must be readable: a warning (attack marker or ground indicator) comes at
// least `lead` seconds before the first hit, projectile or beam, and a ground indicator has filled
// up by the time the attack lands.
TEST_F(MoveContentTest, EnemyHeavyAttacksWarnLongEnoughBeforeTheyLand) {
    // The second value is the smallest warning in seconds, used both for the time from warning to
    // impact and for the time an indicator takes to fill.
    const std::vector<std::pair<std::string, float>> moves = {
        {"caster_beam", 0.6f}, {"boss_slam", 0.5f}, {"boss_fan", 0.5f}, {"boss_quake", 0.5f},
        {"rogue_lunge", 0.35f}, {"rogue_cut", 0.35f}, {"shieldbearer_bash", 0.35f}, {"shieldbearer_thrust", 0.7f},
    };
    for (const auto& [name, lead] : moves) {
        SCOPED_TRACE(name);
        const Move* move = LoadMove("moves/" + name + ".json");
        ASSERT_NE(move, nullptr);
        // Starts from the clip's length and takes the minimum over windows, projectiles and beams,
        // so the earliest threat decides. With windows at 0.9 and 1.4 in a 2 second clip, the
        // attack lands at 0.9.
        float lands = move->Animation()->Length();
        for (const auto& frame : move->Frames()) lands = std::min(lands, frame.Start());
        for (const auto& projectile : move->Projectiles()) lands = std::min(lands, projectile.CastTime());
        for (const auto& beam : move->Beams()) lands = std::min(lands, beam.Start());

        // Starting from the landing time makes a move without any warning come out with a lead of
        // 0, which fails the last check because every listed lead is above zero.
        float warns = lands;
        if (move->HaveAttackMarker()) warns = std::min(warns, move->AttackMarker().CastTime());
        const auto& indicator = move->SpellIndicator();
        if (indicator.HaveIndicator()) {
            ASSERT_NE(indicator.Indicator().Get(), nullptr);
            // With both a marker and an indicator, the earlier of the two counts as the warning.
            warns = std::min(warns, indicator.Start());
            // For a lead of 0.5 and an attack landing at 0.9, an indicator from 0.2 to 0.8 passes:
            // it fills in 0.6, is full before the hit and warns 0.7 ahead. One from 0.5 to 0.9
            // fails, having just 0.4.
            EXPECT_GE(indicator.End() - indicator.Start(), lead) << "the indicator fills too fast to read";
            EXPECT_LE(indicator.End(), lands) << "the attack lands before its indicator is full";
        }
        EXPECT_GE(lands - warns, lead);
    }
}

// Asks the shipped slashes which move a press starts, at times inside their authored windows.
// Moving those windows in the content may require new times here.
TEST_F(MoveContentTest, TheHeroComboChainsSlashToSlashAndIntoTheHeavyAttack) {
    const Move* slash1 = LoadMove("moves/sword_slash_1.json");
    const Move* slash2 = LoadMove("moves/sword_slash_2.json");
    const Move* heavy = LoadMove("moves/sword_heavy.json");
    ASSERT_TRUE(slash1 && slash2 && heavy);

    // Passed by reference and overwritten by each query. The null default move means that a link
    // range could not supply a follow-up, so a non-null result comes from a chain entry.
    const Move* next = nullptr;
    // A press of A halfway through each slash starts the next one.
    ASSERT_TRUE(slash1->TryGetCombo(inputType::AttackA, 0.3f, next, nullptr, inputType::None));
    ASSERT_NE(next, nullptr);
    // Compares pointers, not ids: the chain reference must resolve to the very object the database
    // returned for that path.
    EXPECT_EQ(next, slash2);
    ASSERT_TRUE(slash2->TryGetCombo(inputType::AttackA, 0.3f, next, nullptr, inputType::None));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->Id(), "SwordSlash3");
    // The same slash branches by input: A leads to the third slash and B, pressed inside its own
    // window, to the heavy attack.
    ASSERT_TRUE(slash2->TryGetCombo(inputType::AttackB, 0.35f, next, nullptr, inputType::None));
    EXPECT_EQ(next, heavy);
    // During the hit itself nothing chains yet.
    EXPECT_FALSE(slash1->CanDoCombo(slash1->Frames().front().Start()));
    // The heavy attack knocks up and chooses a random death type.
    EXPECT_TRUE(heavy->DeathType().IsRandom());
    // Checked because the heavy attack is meant to be authored with armor, a flag that nothing
    // else in this test would notice missing.
    EXPECT_TRUE(heavy->Armor());
}

// Reads the record directly because it has no _id, which the loader refuses. No problem list is
// passed, so any problem the reader reports fails the test.
TEST_F(MoveContentTest, UnauthoredFieldsTakeTheirDefaults) {
    // Each list gets one nearly empty entry, because the defaults of nested records can be
    // inspected only on an entry that exists.
    auto move = ReadJson<Move>(R"({"_frames": [{"_start": 0, "_end": 1}], "_sounds": [{"_castTime": 0}],
        "_skills": [{"_castTime": 0}], "_projectiles": [{"_castTime": 0}], "_speedChanges": [{"_castTime": 0}]})");
    EXPECT_FLOAT_EQ(move->RootMotionForce(), 1.0f);
    EXPECT_FLOAT_EQ(move->SliceChance(), 0.5f);
    EXPECT_TRUE(move->AutoTarget());
    EXPECT_FLOAT_EQ(move->Cooldown(), 0.0f);
    // The default of 1 is its own square, so this line cannot show whether squaring took place;
    // the authored 3 at the end, expected as 9, does.
    EXPECT_FLOAT_EQ(move->IdealDistance(), 1.0f);
    EXPECT_EQ(move->DeathType().Index(), 0);
    EXPECT_TRUE(move->Rotation().Instant());
    EXPECT_FLOAT_EQ(move->Rotation().Speed(), 50.0f);
    EXPECT_FALSE(move->InputControl().Enabled());
    // An unauthored window hits each target once; the frequency of 0.5 is still given a value
    // although one hit needs no interval.
    EXPECT_EQ(move->Frames()[0].HitsPerTarget(), 1);
    EXPECT_FLOAT_EQ(move->Frames()[0].HitsFrequency(), 0.5f);
    EXPECT_EQ(move->Frames()[0].HitData().CastType(), HitData::castType::Sphere);
    EXPECT_FLOAT_EQ(move->Sounds()[0].Audio().Volume(), 1.0f);
    // The default pitch is a range from 0.9 to 1.0, not a single value, so both ends are checked.
    EXPECT_FLOAT_EQ(move->Sounds()[0].Audio().Pitch().MinRange(), 0.9f);
    EXPECT_FLOAT_EQ(move->Sounds()[0].Audio().Pitch().MaxRange(), 1.0f);
    EXPECT_FLOAT_EQ(move->Skills()[0].Duration(), 5.0f);
    EXPECT_FLOAT_EQ(move->SpeedChanges()[0].SpeedChange(), 1.0f);
    // The projectile entry authors nothing but its cast time, so the nested record is built
    // entirely from defaults.
    const ProjectileData& projectile = move->Projectiles()[0].Projectile();
    EXPECT_FLOAT_EQ(projectile.Speed(), 1.0f);
    EXPECT_FLOAT_EQ(projectile.LifeTime(), 1.0f);
    EXPECT_EQ(projectile.Health(), 1);

    // The ideal distance is authored as a distance and kept squared.
    EXPECT_FLOAT_EQ(ReadJson<Move>(R"({"_idealDistance": 3})")->IdealDistance(), 9.0f);
}

// Feeds one faulty move at a time to the loader and expects both a refusal and a problem that
// points at the offending field. The pointer matters as much as the message, since it leads a
// content author to the right entry.
TEST_F(MoveContentTest, FaultyMovesAreRefusedWithTheirProblemsAtPointers) {
    _db.AddMemoryFile("clips/half.json", R"({"length": 0.5})");
    struct Case {
        const char* json;
        // Matched as a substring of all reported lines, so a case may end right after the pointer
        // where the exact wording is not of interest.
        const char* problem;  // start of the expected line (file: pointer: message)
    };
    // Many of these records also lack an _id and may report further problems; a case passes as
    // long as its own is among them. Order faults name the later entry: cast times 0.3, 0.3, 0.2
    // are reported at index 2, as equal times are allowed. The group measured against the clip has
    // an _id, and 0.5 in a 0.5 second clip already counts as past the end.
    const std::vector<Case> cases = {
        {R"({"_sounds": [{"_castTime": 0.3}, {"_castTime": 0.1}]})",
         "moves/bad.json: /_sounds/1/_castTime: is earlier than the entry before it"},
        {R"({"_particles": [{"_castTime": 0.3}, {"_castTime": 0.3}, {"_castTime": 0.2}]})",
         "moves/bad.json: /_particles/2/_castTime: is earlier"},
        {R"({"_frames": [{"_start": 0.4, "_end": 0.2}]})", "moves/bad.json: /_frames/0/_end: must not be before _start"},
        {R"({"_beams": [{"_start": 1, "_end": 0.5}]})", "moves/bad.json: /_beams/0/_end: must not be before"},
        {R"({"_frames": [{"_hitsPerTarget": -1}]})", "moves/bad.json: /_frames/0/_hitsPerTarget: must be >= 0"},
        {R"({"_frames": [{"_hitData": {"_hitType": "Uppercut"}}]})", "moves/bad.json: /_frames/0/_hitData/_hitType: "},
        {R"({"_frames": [{"_hitData": {"_damageType": {"_damageTypeIndex": -2}}}]})",
         "moves/bad.json: /_frames/0/_hitData/_damageType/_damageTypeIndex: must be >= 0"},
        {R"({"_speedChanges": [{"_castTime": 0, "_speedChange": -1}]})",
         "moves/bad.json: /_speedChanges/0/_speedChange: must be >= 0"},
        {R"({"_chainMoves": [{"_minTime": 0, "_maxTime": 1, "_input": "AttackA"}]})",
         "moves/bad.json: /_chainMoves/0/_move: a chain entry needs the move it starts"},
        {R"({"_chainMoves": [{"_input": "AttackZ", "_move": "moves/bad.json"}]})", "moves/bad.json: /_chainMoves/0/_input: "},
        {R"({"_chainMoves": [{"_move": "moves/missing.json"}]})", "moves/bad.json: /_chainMoves/0/_move: "},
        {R"({"_sliceChance": 1.5})", "moves/bad.json: /_sliceChance: "},
        {R"({"_idealDistance": -2})", "moves/bad.json: /_idealDistance: must be >= 0"},
        {R"({"_frame": []})", "moves/bad.json: /_frame: unknown field"},
        {R"({"_animation": "clips/half.json"})", "moves/bad.json: /_id: must not be empty"},
        // Against the clip's length (0.5 s): entries that could never take effect.
        {R"({"_id": "X", "_animation": "clips/half.json", "_sounds": [{"_castTime": 0.1}, {"_castTime": 0.5}]})",
         "moves/bad.json: /_sounds/1/_castTime: is at or after the end of the clip (0.5 s)"},
        {R"({"_id": "X", "_animation": "clips/half.json", "_frames": [{"_start": 0.6, "_end": 0.7}]})",
         "moves/bad.json: /_frames/0/_start: is at or after the end of the clip"},
        {R"({"_id": "X", "_animation": "clips/half.json",
             "_chainMoves": [{"_minTime": 0.5, "_maxTime": 0.9, "_move": "moves/bad.json"}]})",
         "moves/bad.json: /_chainMoves/0/_minTime: is at or after the end of the clip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // Every case reuses the path moves/bad.json, so the loaded state and the old problems must
        // go first. A leftover problem could otherwise satisfy a later case that reported nothing.
        _db.Clear();
        _db.ClearProblems();
        _db.AddMemoryFile("clips/half.json", R"({"length": 0.5})");
        _db.AddMemoryFile("moves/bad.json", c.json);
        // Reporting is not enough: the move must also be withheld from the caller.
        EXPECT_EQ(_db.Load<Move>("moves/bad.json"), nullptr);
        EXPECT_NE(Problems().find(c.problem), std::string::npos) << "expected: " << c.problem << "\ngot:\n"
                                                                 << Problems();
    }

    // The same shapes within the clip load.
    _db.Clear();
    // Empties the list so that a failure message for the good move shows its own problems and not
    // those of the last faulty case.
    _db.ClearProblems();
    _db.AddMemoryFile("clips/half.json", R"({"length": 0.5})");
    // Sits just inside the limits: a sound at 0.49 is before the clip's end at 0.5, and the window
    // may end at 0.9 because its start, 0.2, is what has to lie within the clip.
    _db.AddMemoryFile("moves/good.json", R"({"_id": "Good", "_animation": "clips/half.json",
        "_sounds": [{"_castTime": 0.1}, {"_castTime": 0.49}], "_frames": [{"_start": 0.2, "_end": 0.9}]})");
    EXPECT_NE(_db.Load<Move>("moves/good.json"), nullptr) << Problems();

    // Has a name but no starting move, which a combo cannot do without. The searched text begins
    // with the combo's own path, so a problem of another file cannot match.
    _db.AddMemoryFile("combos/bad.json", R"({"_name": "Nothing"})");
    EXPECT_EQ(_db.Load<Combo>("combos/bad.json"), nullptr);
    EXPECT_NE(Problems().find("combos/bad.json: /_startingMove: "), std::string::npos) << Problems();
}

// Draws many offsets from one projectile with a randomness of 2 and one with 0, checking the
// bounds on every draw and, at the end, that the spread reaches both sides.
TEST_F(MoveContentTest, ProjectileSpreadStaysWithinItsRandomness) {
    // A fixed seed keeps the draws repeatable, so the check for both sides does not depend on luck
    // from run to run.
    engine::Random::Seed(7);
    auto move = ReadJson<Move>(R"({"_projectiles": [{"_castTime": 0, "_randomness": 2},
                                                     {"_castTime": 0, "_randomness": 0}]})");
    // Both references point into `move`, which has to outlive the loop.
    const ProjectileFrameData& spread = move->Projectiles()[0];
    const ProjectileFrameData& none = move->Projectiles()[1];
    bool negative = false, positive = false;
    for (int i = 0; i < 200; ++i) {
        const glm::vec2 offset = spread.GetRandomTargetedRotation();
        // The bound is on the length of the offset, a disc and not a square: (1.5, 1.5) would fail
        // with a length of about 2.12 although each part is below 2. The small allowance covers
        // rounding in the square root.
        EXPECT_LE(std::sqrt(offset.x * offset.x + offset.y * offset.y), 2.0f + 1e-5f);
        const float yaw = spread.GetRandomUntargetedRotation();
        EXPECT_LE(std::fabs(yaw), 2.0f);
        // Asks for more than half the randomness on each side, so a spread that is stuck at zero,
        // one-sided or far too narrow does not pass.
        negative = negative || yaw < -1.0f;
        positive = positive || yaw > 1.0f;
        // Compared exactly, because zero randomness must leave the aim untouched and not merely
        // close to it.
        EXPECT_EQ(none.GetRandomTargetedRotation(), glm::vec2(0.0f));
        EXPECT_EQ(none.GetRandomUntargetedRotation(), 0.0f);
    }
    EXPECT_TRUE(negative && positive);
}

}  // namespace
