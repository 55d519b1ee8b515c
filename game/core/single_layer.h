#pragma once
// SingleLayer: one physics layer (not a mask), as configured in content.
#include <cstdint>

#include "engine/core/binder.h"

class SingleLayer {
public:
    SingleLayer() = default;
    explicit SingleLayer(int index) { Set(index); }

    int LayerIndex() const { return _layerIndex; }
    std::uint32_t Mask() const { return 1u << (static_cast<unsigned>(_layerIndex) & 31u); }
    // Stores `index` only when 1 <= index <= 31; layer 0 (default) and out-of-range values are ignored.
    void Set(int index) {
        if (index >= 1 && index <= 31) _layerIndex = index;
    }

    void Fields(engine::Binder& b) {
        b("_layerIndex", _layerIndex);
        b.RequireRange("_layerIndex", _layerIndex, 0, 31);
    }

private:
    int _layerIndex = 0;
};
