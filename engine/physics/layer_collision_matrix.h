#pragma once
// LayerCollisionMatrix: which pairs of object layers interact in a physics world.
//
// A pair that is off neither collides (dynamic bodies pass through each other) nor raises trigger
// events. Queries do not use the matrix: they take their own layer mask. The matrix is symmetric;
// every pair is on by default.
#include <array>

#include "engine/physics/layer_mask.h"

namespace engine {

class LayerCollisionMatrix {
public:
    LayerCollisionMatrix() { _rows.fill(kAllLayers); }

    // Whether layers `a` and `b` interact. [Limit: 0..31; other layers never interact]
    bool Collides(int a, int b) const { return a >= 0 && a < 32 && MaskHasLayer(_rows[a], b); }
    // Turns the pair (a, b) on or off, both ways. Layers outside 0..31 are ignored.
    void SetCollides(int a, int b, bool collide);
    // The layers that interact with `layer` (empty for a layer outside 0..31).
    LayerMask Row(int layer) const { return layer >= 0 && layer < 32 ? _rows[layer] : LayerMask{0}; }
    // Every pair on (or off).
    void SetAll(bool collide);

private:
    std::array<LayerMask, 32> _rows;
};

}  // namespace engine
