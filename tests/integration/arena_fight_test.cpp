// A scripted fight in the shipped Arena: the hero is driven only through the scripted input source
// (stick and fire buttons, as a player would), against the real characters, moves and setup.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/anim/clip_player.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/scene_asset.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/capsule_collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/text.h"
#include "game/characters/character.h"
#include "game/characters/character_data.h"
#include "game/characters/health.h"
#include "game/characters/ragdoll.h"
#include "game/content_registration.h"
#include "game/core/game_manager.h"
#include "game/core/game_setup.h"
#include "game/fight/death_type_reference.h"
#include "game/fight/move.h"
#include "game/ui/damage_numbers.h"
#include "tests/support/world_fixture.h"

namespace {

using Clips = GameSetup::AnimationSettings;
using State = Character::state;

constexpr float kStep = 0.02f;

// The shipped content file at `path`, parsed.
nlohmann::json ContentJson(const std::string& path) {
    std::ifstream in(std::string(QUILLO_TEST_CONTENT) + "/" + path);
    return nlohmann::json::parse(in);
}

class ArenaFightTest : public WorldFixture {
protected:
    ArenaFightTest() : WorldFixture({.database = HeadlessWorld::Database::Main}) {}

    void SetUp() override { input.AttachTo(Engine()); }

    // Loads the Arena (content shadowed in memory before this call is used) and lets it settle.
    void LoadArena() {
        ASSERT_TRUE(World().LoadScene("Arena"));
        hero = Get("Hero");
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(hero->Health(), nullptr);
        Step(5);
        ASSERT_TRUE(hero->IsGrounded());
    }

    Character* Get(const char* name) {
        engine::GameObject* o = Scene().Find(name);
        return o ? o->GetComponent<Character>() : nullptr;
    }
    void Deactivate(const char* name) {
        engine::GameObject* o = Scene().Find(name);
        ASSERT_NE(o, nullptr) << name;
        o->SetActive(false);
    }

    static std::string Running(const Character& c) {
        const auto& instance = c.MoveInstance();
        return instance.Executing() && instance.CurrentMove() ? instance.CurrentMove()->Id() : "";
    }
    static std::string ClipName(const Character& c) {
        const engine::ClipPlayer* player = c.ClipPlayer();
        return player ? std::string(player->CurrentClipName()) : "";
    }

    // Physics steps until `done` holds (true) or `seconds` of game time passed (false).
    bool StepUntil(float seconds, const std::function<bool()>& done) {
        for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) {
            if (done()) return true;
            Step(1);
        }
        return done();
    }

    // Holds the stick toward `target` (screen up is away from the camera) until the hero stands
    // within `range` of it, then lets go and waits for the hero to stop.
    void WalkTo(const Character& target, float range) {
        engine::ScriptedInput& script = input.Script();
        const bool arrived = StepUntil(4.0f, [&] {
            glm::vec3 to = target.transform()->Position() - hero->transform()->Position();
            to.y = 0.0f;
            const float length = glm::length(to);
            if (length <= range) return true;
            // The arena camera looks along +z without any turn: the stick maps straight to x/z.
            script.SetAxis("Horizontal", to.x / length);
            script.SetAxis("Vertical", to.z / length);
            return false;
        });
        script.SetAxis("Horizontal", 0.0f);
        script.SetAxis("Vertical", 0.0f);
        Step(2);
        ASSERT_TRUE(arrived) << "the hero did not reach " << target.gameObject()->Name();
    }

    // Active objects whose name begins with `prefix` (spawned effects and bodies).
    int CountActive(const std::string& prefix) const {
        int count = 0;
        std::function<void(engine::Transform*)> visit = [&](engine::Transform* t) {
            if (!t->gameObject()->ActiveSelf()) return;
            if (t->gameObject()->Name().rfind(prefix, 0) == 0) ++count;
            for (engine::Transform* child : t->Children()) visit(child);
        };
        for (engine::Transform* root : const_cast<ArenaFightTest*>(this)->Scene().Roots()) visit(root);
        return count;
    }

    void ArcherShootsTheHero(bool blockShield);

    engine::Input input;
    Character* hero = nullptr;
};

TEST_F(ArenaFightTest, TheHeroWalksToADummyAndLandsTheThreeHitCombo) {
    LoadArena();
    Deactivate("Archer");
    Character* dummy = Get("Dummy Middle");
    ASSERT_NE(dummy, nullptr);

    std::vector<std::string> attacks;
    hero->OnAttack.Subscribe([&](const Tolvern::FightSystem::Move* move) { attacks.push_back(move ? move->Id() : "?"); });
    std::vector<float> healthAfterHits;
    std::vector<State> reactions;
    dummy->OnDamage.Subscribe([&](Character* origin, const Character::HitData&) {
        EXPECT_EQ(origin, hero);
        healthAfterHits.push_back(dummy->Health()->CurrentHealth());
        reactions.push_back(dummy->State());
    });

    WalkTo(*dummy, 1.4f);
    const float start = dummy->Health()->CurrentHealth();

    // Each press comes while the running slash is inside its chain window; a press too early is
    // buffered, one too late starts the first slash again.
    engine::ScriptedInput& script = input.Script();
    for (const char* slash : {"SwordSlash1", "SwordSlash2", "SwordSlash3"}) {
        script.Tap("Fire1");
        Step(1);
        ASSERT_EQ(Running(*hero), slash) << "after " << attacks.size() << " attacks";
        const std::size_t hits = healthAfterHits.size();
        // The slash connects before the next press.
        ASSERT_TRUE(StepUntil(0.6f, [&] { return healthAfterHits.size() > hits; })) << slash << " did not hit";
        StepUntil(0.2f, [] { return false; });
    }
    ASSERT_TRUE(StepUntil(2.0f, [&] { return Running(*hero).empty(); }));

    EXPECT_EQ(attacks, (std::vector<std::string>{"SwordSlash1", "SwordSlash2", "SwordSlash3"}));
    ASSERT_EQ(healthAfterHits.size(), 3u);
    EXPECT_LT(healthAfterHits[0], start);
    EXPECT_LT(healthAfterHits[1], healthAfterHits[0]);
    EXPECT_LT(healthAfterHits[2], healthAfterHits[1]);
    // Two slashes stagger the dummy, the finisher knocks it back.
    EXPECT_EQ(reactions, (std::vector<State>{State::Hurt, State::Hurt, State::Knockback}));
}

// Every slash of the combo lights the dummy white and puts up the damage it dealt at its body;
// the finisher throws the dummy back: its number is larger and time stops for a moment, then runs
// again.
TEST_F(ArenaFightTest, EachSlashFlashesTheDummyAndShowsItsDamageAndTheFinisherStopsTime) {
    LoadArena();
    Deactivate("Archer");
    Character* dummy = Get("Dummy Middle");
    ASSERT_NE(dummy, nullptr);
    Tolvern::UI::DamageNumbers* numbers = Tolvern::UI::DamageNumbers::Instance();
    ASSERT_NE(numbers, nullptr) << "the arena's HUD has no damage numbers";
    std::vector<engine::MeshRenderer*> body;
    dummy->gameObject()->GetComponentsInChildren<engine::MeshRenderer>(body);
    ASSERT_FALSE(body.empty());
    const auto brightest = [&] {
        float flash = 0.0f;
        for (const engine::MeshRenderer* r : body) flash = std::max(flash, r->Flash());
        return flash;
    };

    struct Seen {
        std::string number;
        float lost;
        float fontSize;
        float distanceFromBody;
        float timeScale;
    };
    std::vector<Seen> seen;
    float health = 0.0f;
    dummy->OnDamage.Subscribe([&](Character*, const Character::HitData&) {
        const engine::Text* newest = numbers->Newest();
        seen.push_back({newest ? newest->String() : "", health - dummy->Health()->CurrentHealth(),
                        newest ? newest->FontSize() : 0.0f,
                        glm::distance(numbers->NewestPoint(), dummy->BodyCenterPosition()),
                        engine::Time::TimeScale()});
    });

    WalkTo(*dummy, 1.4f);
    engine::ScriptedInput& script = input.Script();
    for (const char* slash : {"SwordSlash1", "SwordSlash2", "SwordSlash3"}) {
        SCOPED_TRACE(slash);
        EXPECT_EQ(brightest(), 0.0f) << "the last flash is over";
        health = dummy->Health()->CurrentHealth();
        script.Tap("Fire1");
        Step(1);
        const std::size_t hits = seen.size();
        ASSERT_TRUE(StepUntil(0.6f, [&] { return seen.size() > hits; })) << "did not hit";
        EXPECT_GT(brightest(), 0.5f) << "the struck dummy is lit";
        StepUntil(0.2f, [] { return false; });
    }
    ASSERT_EQ(seen.size(), 3u);
    for (const Seen& s : seen) {
        EXPECT_EQ(s.number, std::to_string(static_cast<int>(std::lround(s.lost))));
        EXPECT_LT(s.distanceFromBody, 0.05f);
    }
    EXPECT_EQ(seen[0].timeScale, 1.0f);
    EXPECT_EQ(seen[1].timeScale, 1.0f);
    EXPECT_LT(seen[2].timeScale, 0.5f) << "the finisher stops time";
    EXPECT_GT(seen[2].fontSize, seen[0].fontSize);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f) << "time runs again";
}

TEST_F(ArenaFightTest, TheHeavyKnocksADummyUpAndAHitInTheAirKeepsItUpUntilItLandsAndStands) {
    // The shipped pushes read as speeds but are applied as displacements per physics step: the
    // heavy's launch would throw the dummy over a hundred metres up. Scaled to a per-step push here
    // so that the dummy comes down within the test; the reactions are the shipped ones.
    nlohmann::json heavy = ContentJson("moves/sword_heavy.json");
    for (auto& frame : heavy["_frames"]) {
        frame["_hitData"]["_forces"] = {0.05, 0.35};
        frame["_hitData"]["_forcesAir"] = {0.05, 0.3};
    }
    Content().AddMemoryFile("moves/sword_heavy.json", heavy.dump());
    LoadArena();
    Deactivate("Archer");
    Character* dummy = Get("Dummy Middle");
    ASSERT_NE(dummy, nullptr);
    WalkTo(*dummy, 1.4f);

    input.Script().Tap("Fire2");
    Step(1);
    ASSERT_EQ(Running(*hero), "SwordHeavy");
    ASSERT_TRUE(StepUntil(1.5f, [&] { return dummy->State() == State::Knockup && !dummy->IsGrounded(); }))
        << "the heavy did not launch the dummy";
    EXPECT_EQ(ClipName(*dummy), Clips::KnockUp);
    // Up to the top of the flight.
    ASSERT_TRUE(StepUntil(1.0f, [&] { return dummy->BodyVelocity().y < 0.0f; }));
    ASSERT_FALSE(dummy->IsGrounded());

    // A plain slash in the air: still knocked up (not hurt), so attacks can keep it up.
    const Tolvern::FightSystem::Move* slash = hero->Attack1();
    ASSERT_NE(slash, nullptr);
    ASSERT_FALSE(slash->Frames().empty());
    const float before = dummy->Health()->CurrentHealth();
    dummy->Damage(hero, slash->Frames()[0].HitData(), Tolvern::FightSystem::DeathTypeReference(0), 0.0f);
    EXPECT_LT(dummy->Health()->CurrentHealth(), before);
    EXPECT_EQ(dummy->State(), State::Knockup);
    EXPECT_EQ(ClipName(*dummy), Clips::KnockUp);

    // Lands, lies down for its whole ground recovery (counted once the slash's stun is over), stands
    // up and is idle again.
    ASSERT_TRUE(StepUntil(3.0f, [&] { return dummy->State() == State::Down; })) << "never landed";
    EXPECT_TRUE(dummy->IsGrounded());
    int downSteps = 0;
    ASSERT_TRUE(StepUntil(3.0f, [&] {
        if (dummy->State() == State::Down) ++downSteps;
        return dummy->State() == State::Standing;
    }));
    const float recovery = dummy->OverallStats().GroundRecoveryTime();
    EXPECT_GE(downSteps * kStep, recovery - kStep);
    EXPECT_LE(downSteps * kStep, recovery + slash->Frames()[0].HitData().StunTime() + kStep);
    EXPECT_TRUE(StepUntil(3.0f, [&] { return dummy->State() == State::Idle; }));
}

TEST_F(ArenaFightTest, TheHerosDeathIsGameOverAndOnlyOtherDeathsAreRelayedAsKills) {
    LoadArena();
    GameManager* manager = GameManager::Instance();
    ASSERT_EQ(manager->Player(), hero);
    std::vector<Character*> relayed;
    manager->OnCharacterDie.Subscribe([&](Character* c) { relayed.push_back(c); });
    int gameOvers = 0;
    manager->OnGameOver.Subscribe([&] { ++gameOvers; });

    Character* dummy = Get("Dummy Left");
    ASSERT_NE(dummy, nullptr);
    const struct {
        Character* dies;
        std::vector<Character*> relayed;  // every death relayed so far
        int gameOvers;
    } cases[] = {
        {dummy, {dummy}, 0},
        {hero, {dummy}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dies->gameObject()->Name());
        // As a lethal hit ends it: the health runs out, then the character dies.
        c.dies->Health()->Die();
        c.dies->Kill();
        Step(1);
        EXPECT_TRUE(c.dies->IsDead());
        EXPECT_EQ(relayed, c.relayed);
        EXPECT_EQ(gameOvers, c.gameOvers);
    }
}

TEST_F(ArenaFightTest, EachDeathTypeEndsADummyItsOwnWay) {
    LoadArena();
    Deactivate("Archer");
    const GameSetup& setup = GameManager::Instance()->Setup();
    ASSERT_EQ(setup.DeathTypes().size(), 3u);

    // The first kill is the hero's own slash (its move dies by a fall); the other two are hits of
    // the same slash through the damage entry with the death type chosen.
    Character* byInput = Get("Dummy Middle");
    ASSERT_NE(byInput, nullptr);
    WalkTo(*byInput, 1.4f);
    byInput->Health()->SetHealth(1.0f);
    input.Script().Tap("Fire1");
    ASSERT_TRUE(StepUntil(1.0f, [&] { return byInput->IsDead(); })) << "the slash did not kill";

    const Tolvern::FightSystem::Move* slash = hero->Attack1();
    ASSERT_NE(slash, nullptr);
    const struct {
        const char* dummy;
        int deathType;  // -1: already killed by the hero's slash above
        const char* clip;
        const char* body;  // the body that replaces the model, or none
    } cases[] = {
        {"Dummy Middle", -1, "DeathFall", nullptr},
        {"Dummy Left", 1, "DeathSlice", "DummySliced"},
        {"Dummy Right", 2, "DeathRagdoll", "DummyRagdoll"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        Character* dummy = Get(c.dummy);
        ASSERT_NE(dummy, nullptr);
        const int bodiesBefore = c.body ? CountActive(c.body) : 0;
        const std::size_t ragdollsBefore = Scene().FindObjectsOfType<Ragdoll>().size();
        if (c.deathType >= 0) {
            dummy->Health()->SetHealth(1.0f);
            dummy->Damage(hero, slash->Frames()[0].HitData(), Tolvern::FightSystem::DeathTypeReference(c.deathType), 1.0f);
        }
        ASSERT_TRUE(dummy->IsDead());
        EXPECT_EQ(setup.DeathTypes()[static_cast<std::size_t>(dummy->FinalDeathType())].Name(), c.clip);
        EXPECT_EQ(ClipName(*dummy), c.clip);
        StepUntil(1.5f, [] { return false; });

        const engine::Transform* model = dummy->ClipPlayer()->transform();
        if (c.body) {
            EXPECT_EQ(CountActive(c.body), bodiesBefore + 1) << "no " << c.body << " was spawned";
            EXPECT_EQ(model->LocalScale(), glm::vec3(0.0f)) << "the model should give way to the body";
        } else {
            EXPECT_EQ(Scene().FindObjectsOfType<Ragdoll>().size(), ragdollsBefore) << "a fall spawns no body";
            EXPECT_EQ(model->LocalScale(), glm::vec3(1.0f));
            EXPECT_EQ(ClipName(*dummy), c.clip) << "the body lies in its death pose";
        }
        // The body at rest stops colliding.
        EXPECT_FALSE(dummy->CharacterCollider()->Enabled());
        EXPECT_TRUE(GameManager::Instance()->GetCharacter(dummy->CharacterCollider()) == nullptr);
    }
}

// The archer shoots the hero standing in front of it: with the shield up, with a shield the arrow
// uses up, and with none; the arena is loaded afresh for each. A shield that holds shows the
// block effect, one that gives way the break effect and the hit.
void ArenaFightTest::ArcherShootsTheHero(bool blockShield) {
    enum class Before { Up, AlmostGone, Down };
    for (const Before before : {Before::Up, Before::AlmostGone, Before::Down}) {
        const bool shieldUp = before != Before::Down;
        SCOPED_TRACE(before == Before::Up ? "shield up" : (shieldUp ? "shield almost gone" : "shield down"));
        LoadArena();
        if (HasFatalFailure()) return;
        ASSERT_EQ(hero->Data()->ShieldType() == CharacterData::shieldType::Block, blockShield);
        for (const char* dummy : {"Dummy Left", "Dummy Middle", "Dummy Right"}) Deactivate(dummy);
        Character* archer = Get("Archer");
        ASSERT_NE(archer, nullptr);
        hero->TeleportBody({0.0f, 0.0f, -1.0f});
        Step(2);
        ::Health& health = *hero->Health();
        if (before == Before::Down) health.SetShield(0.0f);
        if (before == Before::AlmostGone) health.SetShield(0.01f);
        const float shield = health.Shield();
        const float life = health.CurrentHealth();
        ASSERT_EQ(shield > 0.0f, shieldUp);

        int hits = 0;
        hero->OnDamage.Subscribe([&](Character* origin, const Character::HitData&) {
            EXPECT_EQ(origin, archer);
            ++hits;
        });
        const int blockEffects = CountActive("ShieldBlock");
        const int breakEffects = CountActive("ShieldBreak");
        const int hitEffects = CountActive("HitPierce");
        ASSERT_TRUE(StepUntil(5.0f, [&] { return hits > 0; })) << "the archer never hit the hero";

        if (shieldUp) {
            EXPECT_LT(health.Shield(), shield);
            EXPECT_EQ(health.CurrentHealth(), life) << "the shield takes the whole arrow";
        } else {
            EXPECT_LT(health.CurrentHealth(), life);
        }
        const bool holds = before == Before::Up;
        const bool blocked = blockShield && holds;  // a shield the arrow used up blocks nothing
        EXPECT_EQ(hero->State(), State::Hurt);
        EXPECT_EQ(ClipName(*hero), blocked ? Clips::Shield : Clips::Hurt);
        EXPECT_EQ(CountActive("ShieldBlock") > blockEffects, holds);
        EXPECT_EQ(CountActive("ShieldBreak") > breakEffects, before == Before::AlmostGone);
        EXPECT_EQ(CountActive("HitPierce") > hitEffects, !holds);
    }
}

// The knight's shield is a second pool that refills: it takes the arrow while it lasts, and the
// hit reacts as usual.
TEST_F(ArenaFightTest, TheArchersArrowHitsTheHeroAndTheShieldTakesItWhileItIsUp) { ArcherShootsTheHero(false); }

// A shield that blocks (the knight's data with a Block shield) also turns the hit into a shield
// stance with the block effect while it is up.
TEST_F(ArenaFightTest, ABlockingShieldThatIsUpTurnsTheArrowIntoABlock) {
    nlohmann::json knight = ContentJson("characters/knight.json");
    knight["_shieldType"] = "Block";
    Content().AddMemoryFile("characters/knight.json", knight.dump());
    ArcherShootsTheHero(true);
}

}  // namespace
