#pragma once
// DeathTypesOverride: what a character kind puts in place of its body when a death slices it, one
// row per death type of the game setup, in the setup's order (row i belongs to death type i).
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/binder.h"
#include "game/persistence/resource_asset.h"

namespace Tolvern::FightSystem {

class DeathTypesOverride {
public:
    class OverrideSettings {
    public:
        // The dismembered replacement body (a template), loaded when it is needed.
        const ResourceAsset& SlicedPrefab() const { return _slicedPrefab; }
        // Rotation applied to the replacement about its own axes. [Units: Euler degrees]
        const glm::vec3& Offset() const { return _offset; }

        void Fields(engine::Binder& b) {
            b("_slicedPrefab", _slicedPrefab);
            b("_offset", _offset);
        }

    private:
        ResourceAsset _slicedPrefab;
        glm::vec3 _offset{0.0f};
    };

    const std::vector<OverrideSettings>& DeathTypes() const { return _deathTypes; }
    // The row of death type `index`, or null when the kind has none for it.
    const OverrideSettings* GetSettings(int index) const {
        if (index < 0 || static_cast<std::size_t>(index) >= _deathTypes.size()) return nullptr;
        return &_deathTypes[static_cast<std::size_t>(index)];
    }

    void Fields(engine::Binder& b) { b("_deathTypes", _deathTypes); }

private:
    std::vector<OverrideSettings> _deathTypes;
};

}  // namespace Tolvern::FightSystem
