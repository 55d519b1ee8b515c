#pragma once
// StatueUpgradesDatabase: the upgrades a statue may offer (a file under statues/ with "type":
// "StatueUpgradesDatabase"); each statue offers one of them, chosen uniformly when it starts.
// GetItem(id) is the entry when 0 <= id < ItemsAmount(), else null. A database without entries
// is reported (its statues would offer nothing).
//
//     {"type": "StatueUpgradesDatabase",
//      "_items": [{"_name": "Might", "_upgrade": "statues/might.json"}, ...]}
#include <string>
#include <utility>

#include "engine/core/asset_ref.h"
#include "game/core/tools/database.h"
#include "game/world/statue_upgrade.h"

class StatueUpgradesDatabaseItem : public Tolvern::Database::Database::DatabaseItem {
public:
    StatueUpgradesDatabaseItem() = default;
    StatueUpgradesDatabaseItem(std::string name, const StatueUpgrade* upgrade) : DatabaseItem(std::move(name), 0) {
        _upgrade.Set(upgrade, {});
    }

    const StatueUpgrade* Upgrade() const { return _upgrade.Get(); }

    void Fields(engine::Binder& b) {
        DatabaseItem::Fields(b);
        b("_upgrade", _upgrade);
        if (b.Reading() && _upgrade.Empty()) b.Problem("_upgrade", "names no statue upgrade");
    }

private:
    engine::AssetRef<StatueUpgrade> _upgrade;
};

class StatueUpgradesDatabase : public Tolvern::Database::DatabaseOf<StatueUpgradesDatabaseItem> {
public:
    using StatueUpgradeItem = StatueUpgradesDatabaseItem;
    using DatabaseOf::DatabaseOf;

    void Validate(engine::Binder& b) const {
        if (_items.empty()) b.Problem("_items", "a statue database needs at least one upgrade");
    }
};
