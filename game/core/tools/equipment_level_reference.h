#pragma once
// EquipmentLevelReference: names an equipment level by its index in the game setup's equipment
// level settings. JSON: {"_index": 2}.
#include "engine/core/binder.h"

class EquipmentLevelReference {
public:
    EquipmentLevelReference() = default;
    explicit EquipmentLevelReference(int index) : _index(index) {}

    int Index() const { return _index; }

    void Fields(engine::Binder& b) { b("_index", _index); }

private:
    int _index = 0;
};
