#pragma once
// HordesDatabase: the list of horde levels, a read-only data asset under horde/ ("type":
// "HordesDatabase"). Item i is horde level i + 1 of the menu and of `--horde-level`; GetItem(id)
// is null unless 0 <= id < ItemsAmount().
//
// JSON:
//     {"type": "HordesDatabase",
//      "_items": [{"_name": "Level 1", "_internalId": 0, "_horde": "horde/level_01.json"}, ...]}
#include <string>
#include <utility>

#include "engine/core/asset_ref.h"
#include "game/ai/horde_data.h"
#include "game/core/tools/database.h"

// One horde level: the database item's name and id, and its horde.
class HordeItem : public Tolvern::Database::Database::DatabaseItem {
public:
    HordeItem() = default;
    HordeItem(std::string name, int internalId, const HordeData* horde)
        : DatabaseItem(std::move(name), internalId) {
        _horde.Set(horde, {});
    }

    const HordeData* Horde() const { return _horde.Get(); }
    const engine::AssetRef<HordeData>& HordeRef() const { return _horde; }

    // An item without a horde is reported: the level could be chosen and would spawn nothing.
    void Fields(engine::Binder& b);

private:
    engine::AssetRef<HordeData> _horde;
};

class HordesDatabase : public Tolvern::Database::DatabaseOf<HordeItem> {
public:
    using HordeItem = ::HordeItem;
    using DatabaseOf::DatabaseOf;
};
