#pragma once
// Registers the physics component types (colliders, bodies, joints) so templates can name them.
namespace engine {

void RegisterPhysicsComponents();

}  // namespace engine
