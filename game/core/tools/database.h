#pragma once
// Database: the base of the indexed item tables (horde levels, statue upgrades, ...).
//
// Items are addressed by their index in `_items`. `Database` is the abstract interface; a concrete
// table derives from `DatabaseOf<ItemType>`, which holds the `_items` array, with an item type
// derived from `Database::DatabaseItem`:
//
//     struct HordeItem : Tolvern::Database::Database::DatabaseItem {
//         HordeData _horde;
//         void Fields(engine::Binder& b) { DatabaseItem::Fields(b); b("_horde", _horde); }
//     };
//     class HordesDatabase : public Tolvern::Database::DatabaseOf<HordeItem> {};
//
// JSON: {"_items": [{"_name": "First wave", "_internalId": 0, ...}, ...]}.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/binder.h"

namespace Tolvern::Database {

class Database {
public:
    // What every item of every database has.
    class BaseDatabaseItem {
    public:
        BaseDatabaseItem() = default;
        BaseDatabaseItem(std::string name, int internalId)
            : _name(std::move(name)), _internalId(internalId) {}

        const std::string& Name() const { return _name; }
        int InternalId() const { return _internalId; }

        void Fields(engine::Binder& b) {
            b("_name", _name);
            b("_internalId", _internalId);
        }

    private:
        std::string _name;
        int _internalId = 0;
    };

    // The base of the item types of concrete databases.
    class DatabaseItem : public BaseDatabaseItem {
    public:
        using BaseDatabaseItem::BaseDatabaseItem;
    };

    virtual ~Database() = default;

    // Number of items.
    virtual int ItemsAmount() const = 0;
    // True when 0 <= id < ItemsAmount().
    bool ValidId(int id) const { return id >= 0 && id < ItemsAmount(); }
    // The item at `id`, or null when the id is not valid.
    virtual const DatabaseItem* GetItem(int id) const = 0;
};

// A database whose `_items` are of `ItemType` (derived from Database::DatabaseItem).
template <typename ItemType>
class DatabaseOf : public Database {
public:
    DatabaseOf() = default;
    explicit DatabaseOf(std::vector<ItemType> items) : _items(std::move(items)) {}

    int ItemsAmount() const override { return static_cast<int>(_items.size()); }
    const ItemType* GetItem(int id) const override {
        return ValidId(id) ? &_items[static_cast<std::size_t>(id)] : nullptr;
    }
    const std::vector<ItemType>& Items() const { return _items; }

    void Fields(engine::Binder& b) { b("_items", _items); }

protected:
    std::vector<ItemType> _items;
};

}  // namespace Tolvern::Database
