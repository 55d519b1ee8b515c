/*
 * Turns a bought upgrade into a follower: one entry is drawn from the table, its template is
 * copied beside the buyer, and the copy is stripped of player control and given the buyer as
 * leader. ApplyUpgrade only guards against null and drops the result that SpawnAlly returns.
 */
#include "game/world/statue_upgrade_ally.h"

#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "game/characters/character.h"
#include "game/characters/character_data.h"
#include "game/characters/player_controller.h"

void StatueUpgradeAlly::ApplyUpgrade(Character* character) const {
    if (character) SpawnAlly(*character);
}

Character* StatueUpgradeAlly::SpawnAlly(Character& leader) const {
    // Dropping y flattens the point, so the ally lands at the leader's height and at most 1 unit
    // away: p = (0.6, 0.8, 0) gives the offset (0.6, 0, 0).
    const glm::vec3 p = engine::Random::OnUnitSphere();
    const glm::vec3 offset(p.x, 0.0f, p.z);
    const CharacterData* data = _characters.GetRandomItem();
    const engine::Template* prefab = data ? data->PrefabTemplate() : nullptr;
    if (!prefab) return nullptr;
    engine::Transform* at = leader.transform();
    engine::GameObject* copy =
        engine::Instantiate(*leader.gameObject()->Scene(), *prefab, at->Position() + offset, at->Rotation());
    if (!copy) return nullptr;
    if (PlayerController* controller = copy->GetComponent<PlayerController>()) {
        controller->SetEnabled(false);  // from now on, not only once the frame ends
        engine::Destroy(controller);
    }
    Character* ally = copy->GetComponent<Character>();
    if (ally) ally->SetLeader(&leader);
    return ally;
}

void StatueUpgradeAlly::Fields(engine::Binder& b) {
    // The base's Fields is not virtual, so its name, description and price are bound only through
    // this call.
    StatueUpgrade::Fields(b);
    b("_characters", _characters);
}
