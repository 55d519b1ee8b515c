/*
 * Checks lookup in an item table, both through the untyped base and through the typed class. An
 * item's position in the list is its address; the id stored in the item is plain data that plays
 * no part in the lookup.
 */
#include "game/core/tools/database.h"

#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace Tolvern::Database {
namespace {

struct LevelItem : Database::DatabaseItem {
    LevelItem() = default;
    LevelItem(std::string name, int id, int enemies) : DatabaseItem(std::move(name), id), _enemies(enemies) {}
    int _enemies = 0;
};

class LevelsDatabase : public DatabaseOf<LevelItem> {
public:
    using DatabaseOf::DatabaseOf;
};

TEST(DatabaseTest, ItemsAreAddressedByIndex) {
    const LevelsDatabase levels({{"first", 10, 3}, {"second", 11, 5}, {"third", 12, 8}});
    const Database& database = levels;
    EXPECT_EQ(database.ItemsAmount(), 3);

    struct Case {
        int id;
        const char* name;  // null: not valid
    };
    // The stored ids are 10 to 12, yet the valid arguments are 0 to 2. Both neighbours of that
    // range, -1 and 3, must give null rather than read outside the list.
    const Case cases[] = {{-1, nullptr}, {0, "first"}, {2, "third"}, {3, nullptr}, {1000, nullptr}};
    for (const Case& c : cases) {
        EXPECT_EQ(database.ValidId(c.id), c.name != nullptr) << c.id;
        const Database::DatabaseItem* item = database.GetItem(c.id);
        if (c.name == nullptr) {
            EXPECT_EQ(item, nullptr) << c.id;
        } else {
            ASSERT_NE(item, nullptr) << c.id;
            EXPECT_EQ(item->Name(), c.name);
        }
    }
    // The typed table gives its own item type.
    EXPECT_EQ(levels.GetItem(1)->_enemies, 5);
    EXPECT_EQ(levels.GetItem(1)->InternalId(), 11);

    const LevelsDatabase empty;
    EXPECT_EQ(empty.ItemsAmount(), 0);
    EXPECT_FALSE(empty.ValidId(0));
    EXPECT_EQ(empty.GetItem(0), nullptr);
}

}  // namespace
}  // namespace Tolvern::Database
