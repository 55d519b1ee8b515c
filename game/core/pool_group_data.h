#pragma once
// PoolGroupData: a cap on how many pooled objects of one group may be out at once (a data asset;
// see PoolGroupsManager). "_name" is an authoring label; "_maxAmount" the cap (default 5).
#include <string>
#include <utility>

namespace engine {
class Binder;
}

class PoolGroupData {
public:
    PoolGroupData() = default;
    PoolGroupData(std::string name, int maxAmount) : _name(std::move(name)), _maxAmount(maxAmount) {}

    const std::string& Name() const { return _name; }
    // [Limit: >= 1]
    int MaxAmount() const { return _maxAmount; }

    void Fields(engine::Binder& b);

private:
    std::string _name;
    int _maxAmount = 5;
};
