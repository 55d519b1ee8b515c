#pragma once
// LayerMask: a set of object layers (bit i = layer i), as every physics query takes it.
#include <cstdint>

namespace engine {

using LayerMask = std::uint32_t;

// Every layer.
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;

// The mask of one layer; empty for a layer outside 0..31.
constexpr LayerMask LayerBit(int layer) {
    return layer >= 0 && layer < 32 ? (LayerMask{1} << layer) : LayerMask{0};
}

constexpr bool MaskHasLayer(LayerMask mask, int layer) {
    return (mask & LayerBit(layer)) != 0;
}

}  // namespace engine
