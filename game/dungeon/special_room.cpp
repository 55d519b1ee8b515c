/*
 * Binds a special room kind's authored fields and reports combinations the generator could not
 * place sensibly. Problems are filed under the caller's field name, so each message carries the
 * kind's own name to tell list entries apart.
 */
#include "game/dungeon/special_room.h"

#include "engine/core/binder.h"
#include "game/dungeon/int_pair_field.h"

namespace LevelGeneration {

void SpecialRoom::Fields(engine::Binder& b) {
    b("name", name);
    b("roomPrefabs", roomPrefabs);
    BindIntPair(b, "countMinMax", countMinMax);
    b("placement", placement);
    b("everyNthLevel", everyNthLevel);
    b("minDistanceFromStart", minDistanceFromStart);
    b("minimizeRepeating", minimizeRepeating);
}

void SpecialRoom::Validate(engine::Binder& b, const char* field) const {
    const std::string who = "special room \"" + name + "\": ";
    if (countMinMax.x < 0 || countMinMax.y < countMinMax.x)
        b.Problem(field, who + "countMinMax must satisfy 0 <= x <= y");
    // An empty list is accepted when the upper count is 0, as no template is then needed.
    if (countMinMax.y > 0 && roomPrefabs.empty()) b.Problem(field, who + "roomPrefabs is empty");
    if (placement == SpecialRoomBranchPlacement::branch_end_normal && everyNthLevel == 0)
        b.Problem(field, who + "everyNthLevel 0 has no meaning (use a period >= 1, or -1 for none)");
    if (placement == SpecialRoomBranchPlacement::branch_end_everyNthLevel && everyNthLevel < 1)
        b.Problem(field, who + "branch_end_everyNthLevel needs everyNthLevel >= 1");
}

}  // namespace LevelGeneration
