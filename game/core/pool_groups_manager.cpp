/*
 * Keeps a table of weak slots per pool group and enforces the cap on spawn. Spawn and Despawn both
 * compact the slots, so position equals age: oldest in front, empty slots at the end. That order
 * is what lets Spawn test for a full group by its last slot alone.
 */
#include "game/core/pool_groups_manager.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"
#include "game/core/game_manager.h"
#include "game/core/pool_group_data.h"
#include "game/core/pool_group_object.h"
#include "game/core/pool_object.h"

namespace {

using Slots = std::vector<engine::Handle<PoolGroupObject>>;

std::unordered_map<const PoolGroupData*, Slots>& Table() {
    static std::unordered_map<const PoolGroupData*, Slots> table;
    return table;
}

// Live members to the front in their order; dead and empty slots become empty at the end.
void Compact(Slots& slots) {
    // kept never overtakes i, so copying in place loses nothing: [A, dead, B] becomes [A, B, B],
    // and the second loop clears the last slot.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i]) slots[kept++] = slots[i];
    for (std::size_t i = kept; i < slots.size(); ++i) slots[i].Reset();
}

void Empty(Slots& slots, const PoolGroupObject* object) {
    // The const_cast only serves to build a handle for comparison.
    const engine::Handle<PoolGroupObject> handle(const_cast<PoolGroupObject*>(object));
    for (auto& slot : slots)
        if (slot == handle) slot.Reset();
}

}  // namespace

void PoolGroupsManager::Spawn(PoolGroupObject* object) {
    const PoolGroupData* group = object ? object->PoolGroup() : nullptr;
    if (!group) return;
    // At least one slot, because back() and front() below need a non-empty vector.
    const std::size_t size = static_cast<std::size_t>(std::max(1, group->MaxAmount()));
    Slots& slots = Table()[group];
    Compact(slots);
    if (slots.size() != size) slots.resize(size);
    // Removing the object first means a respawn evicts nobody: with A, B, C in 3 slots, spawning A
    // gives B, C, A.
    Empty(slots, object);
    Compact(slots);

    if (slots.back()) {
        // Full: the oldest member goes back to its pool (its slot is freed first, so whatever its
        // despawn sets off finds the table consistent).
        PoolGroupObject* oldest = slots.front().Get();
        slots.front().Reset();
        Compact(slots);
        if (GameManager* game = GameManager::Instance()) {
            ::PoolObject* poolObject = oldest->PoolObject();
            game->Despaw(poolObject ? poolObject->transform() : oldest->transform());
        }
    }
    // Fetched and searched afresh, since the despawn above may re-enter this class and move slots.
    Slots& live = Table()[group];
    for (auto& slot : live)
        if (!slot) {
            slot = engine::Handle<PoolGroupObject>(object);
            break;
        }
    Compact(live);
}

void PoolGroupsManager::Despawn(PoolGroupObject* object) {
    if (!object || !object->PoolGroup()) return;
    auto it = Table().find(object->PoolGroup());
    if (it == Table().end()) return;
    Compact(it->second);
    Empty(it->second, object);
    Compact(it->second);
}

std::vector<PoolGroupObject*> PoolGroupsManager::Members(const PoolGroupData* group) {
    std::vector<PoolGroupObject*> out;
    auto it = Table().find(group);
    if (it == Table().end()) return out;
    for (const auto& slot : it->second)
        if (PoolGroupObject* member = slot.Get()) out.push_back(member);
    return out;
}

// Only Spawn creates entries; Despawn and Members use find, so asking about an unknown group adds
// none.
std::size_t PoolGroupsManager::GroupCount() { return Table().size(); }

void PoolGroupsManager::Clear() { Table().clear(); }
