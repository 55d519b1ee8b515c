/*
 * Fills a room with waves of inactive enemies while the level is built. For each wave
 * PopulateRoom() draws a budget, then repeats one cycle: collect the affordable groups, pick one,
 * find a point on the navigation mesh, place an enemy and pay its cost. The per-room counts carry
 * over from wave to wave, while the list of affordable groups is rebuilt in each pass. Finished
 * waves are handed to the room, and characters are also listed for the caller.
 */
#include "game/dungeon/enemy_population.h"

#include <algorithm>
#include <string>

#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/characters/character.h"
#include "game/dungeon/character_wave_enemy.h"

namespace LevelGeneration {

namespace {

// Returns the first matching component itself rather than its interface, since wave members are
// made from components.
engine::Component* FindWaveEnemy(engine::GameObject& object) {
    for (std::size_t i = 0; i < object.ComponentCount(); ++i)
        if (dynamic_cast<IWaveEnemy*>(object.ComponentAt(i))) return object.ComponentAt(i);
    return nullptr;
}

}  // namespace

bool EnemyPopulation::Eligible(const EnemyGroup& group, std::size_t index, float budget, const Context& context,
                               RoomType roomType, bool lastWave) const {
    if (!group.Affordable(budget, context.dungeonLevel) || !group.ForRoom(roomType)) return false;
    if (group.Restricted() && !lastWave) return false;
    // A limit of 2 admits the group at counts 0 and 1. An index without a counter is treated as
    // unlimited.
    return group.maxPerRoom <= 0 || index >= _placedInRoom.size() || _placedInRoom[index] < group.maxPerRoom;
}

bool EnemyPopulation::CollectAffordable(const Context& context, float budget, RoomType roomType, bool lastWave) {
    _affordable.clear();
    // The first pass takes only restricted groups, the second only general ones, and the second
    // runs only if the first found nothing. An affordable boss group thus shuts out the general
    // groups in the last wave.
    for (int pass = 0; pass < 2 && _affordable.empty(); ++pass)
        for (std::size_t i = 0; i < context.enemyGroups.size(); ++i) {
            const EnemyGroup& group = context.enemyGroups[i];
            if (group.Restricted() != (pass == 0)) continue;
            if (Eligible(group, i, budget, context, roomType, lastWave)) _affordable.push_back(static_cast<int>(i));
        }
    return !_affordable.empty();
}

// Applies the same Eligible() test as CollectAffordable() but leaves _affordable alone, so it can
// run after a placement without changing the list.
bool EnemyPopulation::AnyAffordable(const Context& context, float budget, RoomType roomType, bool lastWave) const {
    for (std::size_t i = 0; i < context.enemyGroups.size(); ++i)
        if (Eligible(context.enemyGroups[i], i, budget, context, roomType, lastWave)) return true;
    return false;
}

// Leaves `point` unwritten on failure, so callers must check the result before using it.
bool EnemyPopulation::FindPoint(const Context& context, const RoomTreeNode& node, glm::vec3& point) {
    const Rect& rect = node.roomRect;
    engine::NavMeshHit hit;
    for (int attempt = 0; attempt < kPositionTries; ++attempt) {
        const float x = engine::Random::Range(rect.x, rect.x + rect.width);
        // The rectangle is flat: its y and height run along the level's z axis.
        const float z = engine::Random::Range(rect.y, rect.y + rect.height);
        glm::vec3 candidate(x, node.globalHeight, z);
        if (context.placement) candidate = context.placement->TransformPoint(candidate);
        if (engine::NavMesh::SamplePosition(candidate, kSampleRadius, &hit)) {
            point = hit.position;
            return true;
        }
    }
    engine::Log::Error("Failed to find suitable position");
    return false;
}

bool EnemyPopulation::PlaceEnemy(const EnemyGroup& group, const glm::vec3& point, RoomPrefab& room,
                                 RoomPrefab::EnemyWave& wave,
                                 std::vector<RoomPrefab::WaveMember>& spawnedCharacters) {
    if (group.prefabs.empty()) return false;
    // The integer range excludes its upper bound, so the pick is a valid index; the check above
    // keeps the range from being empty.
    const int pick = engine::Random::Range(0, static_cast<int>(group.prefabs.size()));
    const engine::Template* tmpl = group.prefabs[static_cast<std::size_t>(pick)].Get();
    if (!tmpl) return false;

    engine::Scene& scene = *room.gameObject()->Scene();
    // Instantiating at a point needs an explicit rotation, so the one authored on the template's
    // root is passed on.
    const glm::quat rotation = engine::Template::PoseSource(tmpl->Root()).rotation;
    engine::GameObject* object = engine::Instantiate(scene, *tmpl, point, rotation);
    if (object->GetComponent<Character>()) {
        // Characters live at the scene root: a converted one may outlive its room.
        auto* enemy = object->GetComponent<CharacterWaveEnemy>();
        // A template that already carries the component keeps its own; a second one would give the
        // character two wave members.
        if (!enemy) enemy = object->AddComponent<CharacterWaveEnemy>();
        wave.spawnedEnemyCharacters.emplace_back(enemy);
        spawnedCharacters.emplace_back(enemy);
    } else {
        object->transform()->SetParent(room.transform(), true);
        if (engine::Component* enemy = FindWaveEnemy(*object))
            wave.spawnedEnemyCharacters.emplace_back(enemy);
        else
            wave.spawnedEnemyObjects.emplace_back(object);
    }
    if (auto* agent = object->GetComponent<engine::NavMeshAgent>())
        agent->Warp(point);
    else
        object->transform()->SetPosition(point);
    // Deactivated last, once parent, components and position are set. A character is activated
    // again by its Release().
    object->SetActive(false);
    return true;
}

void EnemyPopulation::PopulateRoom(const Context& context, const RoomTreeNode& node, RoomPrefab& room,
                                   std::vector<RoomPrefab::WaveMember>& spawnedCharacters) {
    const RoomTemplate* shape = node.roomPrefab;
    if (!shape || !room.waves.empty() || shape->maxEnemies <= 0) return;

    int waveCount = 1;
    // With a room range of (1, 1) and a group range of (2, 3), low is 2 and high is 3, and
    // Range(2, 4) draws 2 or 3 waves.
    if (shape->wavesCountMinMax.y > 1 || context.wavesMinMax.x > 1) {
        const int low = std::max(shape->wavesCountMinMax.x, context.wavesMinMax.x);
        const int high = std::max(shape->wavesCountMinMax.y, context.wavesMinMax.y);
        waveCount = engine::Random::Range(low, high + 1);
    }

    // Reset per room and not per wave, so that maxPerRoom holds across all the room's waves. It
    // also clears the counts left by the previous room.
    _placedInRoom.assign(context.enemyGroups.size(), 0);
    const RoomType roomType = room.Type();
    for (int w = 0; w < waveCount; ++w) {
        const bool lastWave = w == waveCount - 1;
        RoomPrefab::EnemyWave wave;
        float budget = engine::Random::Range(shape->enemiesBudgetMinMax.x, shape->enemiesBudgetMinMax.y);
        int placed = 0;
        bool complete = false;
        // Passes that place nothing count too, so a wave holds at most kPassesPerWave enemies,
        // even when maxEnemies is higher.
        for (int pass = 0; pass < kPassesPerWave && !complete; ++pass) {
            // Nothing affordable at the very start also counts as complete: the wave stays empty
            // and is dropped below without an error.
            if (!CollectAffordable(context, budget, roomType, lastWave)) {
                complete = true;
                break;
            }
            const int pick = engine::Random::Range(0, static_cast<int>(_affordable.size()));
            const std::size_t groupIndex = static_cast<std::size_t>(_affordable[static_cast<std::size_t>(pick)]);
            const EnemyGroup& group = context.enemyGroups[groupIndex];
            glm::vec3 point;
            if (!FindPoint(context, node, point)) continue;
            if (!PlaceEnemy(group, point, room, wave, spawnedCharacters)) continue;
            ++placed;
            ++_placedInRoom[groupIndex];
            // Because the cost must be strictly below the budget, a budget of 3 and a cost of 1
            // pay for two enemies: 1 is then left, and 1 < 1 fails.
            budget -= group.cost;
            // Complete now rather than in a pass that may never come.
            complete = placed >= shape->maxEnemies || !AnyAffordable(context, budget, roomType, lastWave);
        }
        if (!complete) {
            engine::Log::Error("Could not place all enemies in room " + room.gameObject()->Name());
            // Only this wave is given up; the loop goes on with the next. Characters already made
            // for it remain in `spawnedCharacters`, so the caller still knows them.
            continue;
        }
        if (!wave.spawnedEnemyCharacters.empty() || !wave.spawnedEnemyObjects.empty()) room.AddWave(std::move(wave));
    }
}

}  // namespace LevelGeneration
