#pragma once
// StatueUpgrade: what a statue sells — one upgrade for the current run, given to the buyer by
// ApplyUpgrade. The base gives nothing; StatueUpgradeStats, StatueUpgradeAlly and StatueUpgradeItem
// are the kinds content uses (files under statues/ with their "type").
//
// Authored fields: "_name", "_description" (shown in the purchase popup), "_price" (gold).
#include <string>
#include <utility>

namespace engine {
class Binder;
}
class Character;

class StatueUpgrade {
public:
    StatueUpgrade() = default;
    StatueUpgrade(std::string name, std::string description, int price)
        : _name(std::move(name)), _description(std::move(description)), _price(price) {}
    virtual ~StatueUpgrade() = default;
    StatueUpgrade(const StatueUpgrade&) = delete;
    StatueUpgrade& operator=(const StatueUpgrade&) = delete;

    const std::string& Name() const { return _name; }
    const std::string& Description() const { return _description; }
    // [Units: gold] [Limit: >= 0]
    int Price() const { return _price; }

    // Gives the upgrade to `character` (nothing for null).
    virtual void ApplyUpgrade(Character* character) const { (void)character; }

    void Fields(engine::Binder& b);

private:
    std::string _name;
    std::string _description;
    int _price = 0;
};
