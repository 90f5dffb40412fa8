/*
 * Registers the physics components and the layer asset under the names that content refers to them
 * by, and ties a scene setting to the asset's Apply.
 */
#include "platform/assets/Content.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace engine {

void RegisterPhysicsTypes() {
  ComponentTypes::Register<Rigidbody>("Rigidbody");
  ComponentTypes::Register<SphereCollider>("SphereCollider");
  ComponentTypes::Register<CapsuleCollider>("CapsuleCollider");
  ComponentTypes::Register<BoxCollider>("BoxCollider");
  ComponentTypes::Register<Joint>("Joint");
  DataAssetTypes::Register<PhysicsLayers>("PhysicsLayers");
  // The lower-case name is the scene's member, the one above the asset's type.
  SceneSettings::Register<PhysicsLayers>("physicsLayers", &PhysicsLayers::Apply);
}

}  // namespace engine
