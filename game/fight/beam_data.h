#pragma once
// BeamData: how a beam fired by a move grows and looks. Its hit radius is the radius of the beam
// entry's hit data.
#include "engine/core/asset_ref.h"
#include "engine/core/binder.h"

namespace engine {
class Template;
}

namespace Tolvern::FightSystem {

class BeamData {
public:
    // How fast the beam grows. [Units: world units/s] [Limit: >= 0]
    float Speed() const { return _speed; }
    // Visual parts; each may be empty.
    const engine::AssetRef<engine::Template>& Tail() const { return _tail; }
    const engine::AssetRef<engine::Template>& Body() const { return _body; }
    const engine::AssetRef<engine::Template>& Head() const { return _head; }

    void Fields(engine::Binder& b);

private:
    float _speed = 0.0f;
    engine::AssetRef<engine::Template> _tail;
    engine::AssetRef<engine::Template> _body;
    engine::AssetRef<engine::Template> _head;
};

}  // namespace Tolvern::FightSystem
