/*
 * Drives engine::AssetDatabase with small JSON files written to a temporary content folder, and
 * checks both the objects it returns and the exact text of the problems it records. The structs at
 * the top are the asset types: their Fields methods bind JSON keys to members, and their AssetRef
 * members are what a load has to resolve. The fixture registers them before a test body runs, so a
 * test just writes files, loads them and compares. Problems pile up in the database from one load
 * to the next, so a test either clears them between loads or expects the accumulated list.
 */
#include "engine/assets/asset_database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/asset_ref.h"

namespace {

namespace fs = std::filesystem;

// _chain refers to the struct's own type, so files can form reference cycles. It also means
// AssetRef<Move> has to work as a member while Move is still incomplete.
struct Move {
    std::string _id;
    float _damage = 0.0f;
    engine::AssetRef<Move> _chain;
    // The strings are the accepted JSON keys and also the pointers in reports: a bad "_damage"
    // shows up at /_damage. A key that is not bound here is an unknown field, while a bound key
    // may be left out of the file.
    void Fields(engine::Binder& b) {
        b("_id", _id);
        b("_damage", _damage);
        b("_chain", _chain);
    }
};

// Has both a single reference and a list, so reports can be checked for a plain pointer (/_attack)
// and an indexed one (/_moves/1).
struct CharacterData {
    std::string _name;
    engine::AssetRef<Move> _attack;
    std::vector<engine::AssetRef<Move>> _moves;
    void Fields(engine::Binder& b) {
        b("_name", _name);
        b("_attack", _attack);
        b("_moves", _moves);
    }
};

// The virtual destructor makes the type polymorphic, which the dynamic_cast checks on loaded
// skills depend on.
struct Skill {
    virtual ~Skill() = default;
    std::string _name;
    void Fields(engine::Binder& b) { b("_name", _name); }
};
struct MoveSkill : Skill {
    engine::AssetRef<Move> _move;
    void Fields(engine::Binder& b) {
        // Fields is not virtual and this one hides the base version, so the base keys must be
        // bound explicitly. Without this call "_name" in a skill file would be an unknown field.
        Skill::Fields(b);
        b("_move", _move);
    }
};
struct HealSkill : Skill {
    float _amount = 0.0f;
    void Fields(engine::Binder& b) {
        Skill::Fields(b);
        b("_amount", _amount);
    }
};

struct Database {
    std::vector<engine::AssetRef<Skill>> _skills;
    int _min = 0;
    int _max = 0;
    void Fields(engine::Binder& b) {
        b("_skills", _skills);
        b("_min", _min);
        b("_max", _max);
    }
    // Runs after the references are resolved.
    void Validate(engine::Binder& b) {
        // Equal bounds pass; 3 and 2 are reported. The key given here becomes the pointer /_min in
        // the report.
        if (_min > _max) b.Problem("_min", "must not exceed _max");
        for (const auto& s : _skills)
            if (!s.Get()) b.Problem("_skills", "unresolved skill");
    }
};

class AssetDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder carries the test's name, so tests of this fixture do not see one another's
        // files.
        _dir = fs::path(::testing::TempDir()) /
               ("assets_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an earlier run may have left behind if it ended before TearDown.
        fs::remove_all(_dir);
        fs::create_directories(_dir / "content");
        _db.SetRoot(_dir / "content");
        _db.RegisterType<Move>("moves");
        _db.RegisterType<CharacterData>("characters");
        // Two types share one folder, so the last argument is the name that a file's "type" key
        // must carry to select the type. Skill is the base through which both can be referenced
        // and loaded.
        _db.RegisterType<MoveSkill, Skill>("skills", "MoveSkill");
        _db.RegisterType<HealSkill, Skill>("skills", "HealSkill");
        // Registered for a single file instead of a folder.
        _db.RegisterType<Database>("database.json");
    }
    void TearDown() override { fs::remove_all(_dir); }

    void Write(const std::string& path, const std::string& text) {
        const fs::path full = _dir / "content" / path;
        fs::create_directories(full.parent_path());
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before a following Load reads it. Writing a path again replaces its content.
        std::ofstream(full) << text;
    }
    // Comparing the whole list as text also checks the order of the reports and that there are no
    // extra ones.
    std::vector<std::string> Problems() const {
        std::vector<std::string> out;
        for (const auto& p : _db.Problems()) out.push_back(p.ToString());
        return out;
    }

    fs::path _dir;
    engine::AssetDatabase _db;
};

TEST_F(AssetDatabaseTest, LoadsOnceAndSharesTheSameAsset) {
    Write("moves/slash.json", R"({"_id": "slash", "_damage": 5})");
    const Move* a = _db.Load<Move>("moves/slash.json");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->_id, "slash");
    EXPECT_EQ(_db.Load<Move>("moves/slash.json"), a);
    EXPECT_EQ(_db.Load<Move>("./moves/slash"), a);  // same file: normalized, ".json" implied
    EXPECT_EQ(_db.LoadedCount(), 1u);
    EXPECT_TRUE(_db.Problems().empty());

    _db.Clear();
    EXPECT_EQ(_db.LoadedCount(), 0u);
    EXPECT_NE(_db.Load<Move>("moves/slash.json"), nullptr);
}

TEST_F(AssetDatabaseTest, ResolvesReferencesRecursivelyIncludingCycles) {
    Write("characters/knight.json",
          R"({"_name": "Knight", "_attack": "moves/a.json", "_moves": ["moves/b.json", "moves/a.json"]})");
    Write("moves/a.json", R"({"_id": "a", "_chain": "moves/b.json"})");
    Write("moves/b.json", R"({"_id": "b", "_chain": "moves/a.json"})");  // a chains to b and back
    const CharacterData* knight = _db.Load<CharacterData>("characters/knight.json");
    ASSERT_NE(knight, nullptr) << ::testing::PrintToString(Problems());
    const Move* a = _db.Load<Move>("moves/a.json");
    const Move* b = _db.Load<Move>("moves/b.json");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(knight->_attack.Get(), a);
    EXPECT_EQ(knight->_moves[0].Get(), b);
    EXPECT_EQ(knight->_moves[1].Get(), a);
    EXPECT_EQ(a->_chain.Get(), b);
    EXPECT_EQ(b->_chain.Get(), a);
    // Three files, three assets, although a.json is referenced three times: from _attack, from
    // _moves and from b's _chain.
    EXPECT_EQ(_db.LoadedCount(), 3u);
}

TEST_F(AssetDatabaseTest, ReportsABadReferenceAtItsPointerAndTheReferrerLoadsAsNull) {
    struct Case {
        // Raw JSON, quotes included, so that a case can also supply a bare number. It is placed
        // second in _moves after a good reference, hence the index 1 in the expected pointers.
        const char* attack;
        const char* problem;
    };
    const Case cases[] = {
        {R"("moves/none.json")", "characters/k.json: /_moves/1: missing asset 'moves/none.json'"},
        {R"("characters/other.json")",
         "characters/k.json: /_moves/1: 'characters/other.json' is a CharacterData, expected a Move"},
        {R"("../outside.json")", "characters/k.json: /_moves/1: content path '../outside.json' leaves the content folder"},
        {R"("moves/bad.json")", "characters/k.json: /_moves/1: asset 'moves/bad.json' has problems"},
        {R"(7)", "characters/k.json: /_moves/1: expected a content path (a string), got an integer"},
    };
    Write("characters/other.json", R"({"_name": "Other"})");
    Write("moves/ok.json", R"({"_id": "ok"})");
    Write("moves/bad.json", R"({"_id": 3})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attack);
        // k.json is rewritten for each case, and a file that failed stays cached as broken.
        // Without Clear the next case would get the old result and no new report.
        _db.Clear();
        _db.ClearProblems();
        Write("characters/k.json", std::string(R"({"_moves": ["moves/ok.json", )") + c.attack + "]}");
        EXPECT_EQ(_db.Load<CharacterData>("characters/k.json"), nullptr);
        const auto problems = Problems();
        // Searches instead of comparing the whole list, because a case can yield more than one
        // problem: moves/bad.json also reports its own wrong _id.
        EXPECT_NE(std::find(problems.begin(), problems.end(), c.problem), problems.end())
            << ::testing::PrintToString(problems);
        EXPECT_NE(_db.Load<Move>("moves/ok.json"), nullptr);  // the good target is still usable
    }
}

TEST_F(AssetDatabaseTest, BrokenFilesLoadAsNullWithTheReason) {
    struct Case {
        const char* path;
        const char* text;  // null: no file
        const char* problem;
    };
    const Case cases[] = {
        {"moves/syntax.json", "{\n  \"_id\": \"x\",\n  \"_damage\" 5\n}",
         "moves/syntax.json: invalid JSON at line 3, column 13: syntax error while parsing object separator - "
         "unexpected number literal; expected ':'"},
        {"moves/twice.json", R"({"_id": "a", "_chain": "", "_id": "b"})", "moves/twice.json: /_id: duplicate key"},
        {"moves/typo.json", R"({"_dmage": 5})", "moves/typo.json: /_dmage: unknown field"},
        {"moves/absent.json", nullptr, "moves/absent.json: missing asset 'moves/absent.json'"},
        {"../escape.json", nullptr, "../escape.json: content path '../escape.json' leaves the content folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        _db.ClearProblems();
        if (c.text) Write(c.path, c.text);
        EXPECT_EQ(_db.Load<Move>(c.path), nullptr);
        EXPECT_EQ(Problems(), std::vector<std::string>{c.problem});
    }
    _db.ClearProblems();
    EXPECT_EQ(_db.Load<Move>("moves/typo.json"), nullptr);  // cached as broken, not reported again
    EXPECT_TRUE(_db.Problems().empty());
}

TEST_F(AssetDatabaseTest, AFailureInsideACycleFailsEveryFileOfTheCycle) {
    Write("moves/a.json", R"({"_chain": "moves/b.json", "_damage": "high"})");
    Write("moves/b.json", R"({"_chain": "moves/a.json"})");
    // Loading b leads to a, whose _chain leads back to the unfinished b. a fails on its own field
    // and b fails through its reference; a's reference back to b adds no further report, nor does
    // loading a afterwards.
    EXPECT_EQ(_db.Load<Move>("moves/b.json"), nullptr);
    EXPECT_EQ(_db.Load<Move>("moves/a.json"), nullptr);
    const auto problems = Problems();
    EXPECT_EQ(problems, (std::vector<std::string>{"moves/a.json: /_damage: expected a number, got a string",
                                                  "moves/b.json: /_chain: asset 'moves/a.json' has problems"}));
}

TEST_F(AssetDatabaseTest, NamedTypesShareAFolderAndBaseReferencesAcceptThem) {
    Write("moves/m.json", R"({"_id": "m"})");
    Write("skills/strike.json", R"({"type": "MoveSkill", "_name": "Strike", "_move": "moves/m.json"})");
    Write("skills/heal.json", R"({"type": "HealSkill", "_name": "Heal", "_amount": 20})");
    Write("database.json", R"({"_skills": ["skills/strike.json", "skills/heal.json"], "_min": 1, "_max": 2})");
    const Database* db = _db.Load<Database>("database.json");
    ASSERT_NE(db, nullptr) << ::testing::PrintToString(Problems());
    ASSERT_EQ(db->_skills.size(), 2u);
    const auto* strike = dynamic_cast<const MoveSkill*>(db->_skills[0].Get());
    ASSERT_NE(strike, nullptr);
    EXPECT_EQ(strike->_move->_id, "m");
    EXPECT_EQ(_db.Load<MoveSkill>("skills/strike.json"), strike);
    EXPECT_FLOAT_EQ(dynamic_cast<const HealSkill*>(db->_skills[1].Get())->_amount, 20.0f);

    // heal.json is already loaded and valid; asking for it as the wrong type yields null and a
    // problem without a pointer.
    EXPECT_EQ(_db.Load<MoveSkill>("skills/heal.json"), nullptr);
    Write("skills/odd.json", R"({"type": "FlySkill"})");
    Write("skills/untyped.json", R"({"_name": "?"})");
    EXPECT_EQ(_db.Load<Skill>("skills/odd.json"), nullptr);
    EXPECT_EQ(_db.Load<Skill>("skills/untyped.json"), nullptr);
    // The expected type names are in alphabetical order, not in the order of registration.
    EXPECT_EQ(Problems(), (std::vector<std::string>{
                              "skills/heal.json: is a HealSkill, not a MoveSkill",
                              "skills/odd.json: /type: unknown type \"FlySkill\" (expected one of: HealSkill, MoveSkill)",
                              "skills/untyped.json: missing \"type\" (one of: HealSkill, MoveSkill)"}));
}

TEST_F(AssetDatabaseTest, ValidateRunsAfterReferencesAreResolved) {
    Write("skills/heal.json", R"({"type": "HealSkill"})");
    Write("database.json", R"({"_skills": ["skills/heal.json"], "_min": 3, "_max": 2})");
    // A problem raised in Validate makes the load fail just as a bad field does.
    EXPECT_EQ(_db.Load<Database>("database.json"), nullptr);
    // No "unresolved skill": the reference was resolved before Validate ran.
    EXPECT_EQ(Problems(), std::vector<std::string>{"database.json: /_min: must not exceed _max"});
}

TEST_F(AssetDatabaseTest, CheckAllLoadsEveryFileAndReportsFilesWithoutALoader) {
    Write("moves/good.json", R"({"_id": "good"})");
    Write("moves/bad.json", R"({"_id": 1})");
    Write("characters/k.json", R"({"_attack": "moves/gone.json"})");
    // No type is registered for notes/, so this file must be reported. scenes/ is in the same
    // position but is ignored below.
    Write("notes/todo.json", "{}");
    Write("scenes/home.json", "{}");
    Write("moves/readme.txt", "not json, not checked");
    _db.Ignore("scenes/");
    _db.Load<Move>("moves/good.json");
    _db.ClearProblems();
    const auto found = _db.CheckAll();
    std::vector<std::string> lines;
    for (const auto& p : found) lines.push_back(p.ToString());
    // Sorted by path, not by the order of writing. The missing gone.json is listed at the file
    // that refers to it.
    EXPECT_EQ(lines, (std::vector<std::string>{"characters/k.json: /_attack: missing asset 'moves/gone.json'",
                                               "moves/bad.json: /_id: expected a string, got an integer",
                                               "notes/todo.json: no loader for this file"}));
}

TEST_F(AssetDatabaseTest, ContentRulesRunAfterEveryFileAndSeeWhatLoaded) {
    Write("moves/a.json", R"({"_id": "a", "_damage": 5})");
    Write("moves/b.json", R"({"_id": "b", "_damage": -1})");
    Write("moves/broken.json", R"({"_id": 3})");
    Write("skills/heal.json", R"({"type": "HealSkill", "_name": "heal"})");
    Write("skills/slash.json", R"({"type": "MoveSkill", "_name": "slash"})");
    std::vector<std::string> moves, skills;
    // Both lambdas count here, so a final 1 shows that the first was replaced and that the rule
    // ran once for the whole check, not once per file. The rules capture locals by reference and
    // must not run after the test body ends.
    int runs = 0;
    _db.AddContentRule("first", [&](engine::AssetDatabase&) { ++runs; });
    // Added again under its name: replaces the first, so it runs once.
    _db.AddContentRule("first", [&](engine::AssetDatabase& db) {
        ++runs;
        db.ForEachLoaded<Move>([&](const std::string& path, const Move& m) {
            moves.push_back(path);
            if (m._damage < 0) db.AddProblem(path, "/_damage", "a rule across files says no");
        });
        db.ForEachLoaded<Skill>([&](const std::string& path, const Skill& s) { skills.push_back(path + " " + s._name); });
    });
    std::vector<std::string> lines;
    for (const auto& p : _db.CheckAll()) lines.push_back(p.ToString());
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(moves, (std::vector<std::string>{"moves/a.json", "moves/b.json"})) << "in path order, the broken one left out";
    EXPECT_EQ(skills, (std::vector<std::string>{"skills/heal.json heal", "skills/slash.json slash"})) << "through their base";
    // The rule's problem comes before the load error of broken.json although it was added later,
    // since the result is ordered by path.
    EXPECT_EQ(lines, (std::vector<std::string>{"moves/b.json: /_damage: a rule across files says no",
                                               "moves/broken.json: /_id: expected a string, got an integer"}));
}

}  // namespace
