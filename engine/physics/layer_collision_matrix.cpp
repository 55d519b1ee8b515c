/*
 * Edits the layer matrix in mirrored pairs of bits, so that row a holds b exactly when row b holds
 * a.
 */
#include "engine/physics/layer_collision_matrix.h"

namespace engine {

void LayerCollisionMatrix::SetCollides(int a, int b, bool collide) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
    if (collide) {
        _rows[a] |= LayerBit(b);
        _rows[b] |= LayerBit(a);
    } else {
        _rows[a] &= ~LayerBit(b);
        _rows[b] &= ~LayerBit(a);
    }
}

void LayerCollisionMatrix::SetAll(bool collide) {
    _rows.fill(collide ? kAllLayers : LayerMask{0});
}

}  // namespace engine
