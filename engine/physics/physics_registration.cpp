/*
 * Hands the collider types, the rigidbody and the joint to the component registry in one call; a
 * further physics component has to join this list to be registered with them.
 */
#include "engine/physics/physics_registration.h"

#include "engine/assets/component_registry.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace engine {

void RegisterPhysicsComponents() {
    ComponentRegistry::Register<BoxCollider, SphereCollider, CapsuleCollider, MeshCollider, Rigidbody, Joint>();
}

}  // namespace engine
