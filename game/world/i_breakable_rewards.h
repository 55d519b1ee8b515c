#pragma once
// IBreakableRewards: what a breakable object releases when it breaks — gold that flies to the coin
// counter and loot drawn from a table. A component on the breakable's own object that implements
// it is called once per break (every such component, in component order) with the reward the
// breakable drew:
//  - `coins`: gold drawn from the breakable's `coinsToAdd` (both ends included; may be 0, and a
//    coin pickup of 0 coins still shows its effect);
//  - `coinOrigin`: where the coins start (the intact mesh's position);
//  - `lootTries`: how many draws to make from the loot table (the table itself belongs to the
//    implementer);
//  - `lootPoint`: the world point the loot is thrown from.
// Without such a component a break releases nothing.
#include <glm/vec3.hpp>

class BreakableObject;

struct BreakableReward {
    BreakableObject* breakable = nullptr;
    int coins = 0;
    glm::vec3 coinOrigin{0.0f};
    int lootTries = 0;
    glm::vec3 lootPoint{0.0f};
};

class IBreakableRewards {
public:
    virtual ~IBreakableRewards() = default;
    virtual void ReleaseRewards(const BreakableReward& reward) = 0;
};
