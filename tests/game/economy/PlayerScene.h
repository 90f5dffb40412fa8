/*
 * Builds a complete playable scene as JSON text and hands it to a test game, so a test can drive
 * the real player component frame by frame. Prefabs and data assets go into the content store
 * first, because the scene text refers to them only by name. A test calls Load, optionally with
 * extra objects, then sets the static joystick values and steps the game. The helpers that read or
 * move the player depend on the pointer Load fetches, so they come after it.
 */
#pragma once
// A small base for the player's tests, on the game's own layer matrix: a ground, the pool with
// pick-ups and health bars, the currency animator, a player with a model (animator, hands, two
// rag-doll limbs, gun and bat mounts), a gun with one model, a bat, a spotter, the collider zombies
// spot and a heal effect; a heal zone, a plain "Field" zone and the revival point far from both.
// Zombies stand still (no movement, no spotters): each test decides where they are.
//
// Gun levels: 0 hands, 1 bat, 2 pistol (see PlayerGunRows).
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/characters/CharacterSpotter.h"
#include "game/characters/Enemy.h"
#include "game/economy/Player.h"
#include "game/ui/Joystick.h"
#include "platform/assets/Content.h"
#include "platform/core/Scene.h"
#include "tests/game/economy/EconomyFixture.h"
#include "tests/support/GunRow.h"
#include "tests/support/TestGame.h"

namespace test {

// A row's index is its gun level, and the prefab's gunsData lists Gun 0, Gun 1 and Gun 2 in the
// same order. A new row therefore also needs a new gunsData entry.
inline const std::vector<GunRow> PlayerGunRows = {{1.3f, 0, 0.5f, 3, 0.2f, 0, 2, 0},   // hands
                                                  {1.6f, 0, 0.6f, 7, 0.25f, 1, 1, 0},  // bat
                                                  {5.0f, 0, 0.4f, 4, 0, 2, 0, 1}};     // pistol

/// Where the zones and the revival point stand.
inline constexpr glm::vec3 HealZoneCentre{-8, 0, 0};
// Zone boxes reach 2 units to each side of their centre, so this one covers x from 6 to 10 and the
// heal zone x from -10 to -6. The player's trigger sphere, 0.7 in radius, touches neither while
// the player stands at the origin.
inline constexpr glm::vec3 FieldZoneCentre{8, 0, 0};
inline constexpr glm::vec3 RevivalPoint{0, 0, 12};

inline void ProvidePlayerContent() {
  using engine::Content::Provide;
  using nlohmann::json;
  ProvideEconomyTemplates();
  ProvideGunRows("Data/PlayerTest/Gun ", PlayerGunRows);
  // The zombie prefab's enemyDatas holds just this one entry, which is the index 0 that tests pass
  // to SetLevel.
  Provide("Data/PlayerTest/Zombie", json::parse(R"({"type": "EnemyData", "Health": 1000, "AttackDistance": 1,
      "AttackReloadTime": 1, "AttackDamage": 1, "AttackAnimDelay": 0.2})"));
  // References are paths from the prefab's root, even inside nested components: the leg's joint
  // names Model/Hip, and the spotter's "." is the root, where Player sits. Renaming a child means
  // changing each path through it. Tests rely on the numbers: Damage(6) leaves 4 of 10 health,
  // which healSpeed 5 refills in 1.2 s, and moveSpeed 4 gives 2 units a second at half stick. The
  // limbs start kinematic with their colliders disabled, so they don't disturb the body's own
  // capsule.
  Provide("Prefabs/PlayerTest Player", json::parse(R"({"root": {"name": "Player", "layer": 8,
    "components": [
      {"type": "Rigidbody", "freezeRotation": true, "useGravity": false, "mass": 1},
      {"type": "CapsuleCollider", "radius": 0.35, "height": 1.8, "center": [0, 0.9, 0], "friction": 0},
      {"type": "SphereCollider", "isTrigger": true, "radius": 0.7, "center": [0, 0.6, 0]},
      {"type": "Player", "triggerCollider": ".", "collisionCollider": ".", "headPoint": "Head",
       "shadowObject": "Shadow", "thisRigidBody": ".", "bloodType": 0, "deathCurrency": "Coins",
       "playerHealth": 10, "healSpeed": 5, "moveSpeed": 4, "characterHolder": "Model", "thisRigidbody": ".",
       "gunsData": ["Data/PlayerTest/Gun 0", "Data/PlayerTest/Gun 1", "Data/PlayerTest/Gun 2"],
       "gun": "Gun", "batObject": "Bat", "healParticleSystem": "HealFx", "characterSpotter": "Spotter"}],
    "children": [
      {"name": "Model", "components": [
        {"type": "Animator"},
        {"type": "IKHands", "isActive": false, "Animator": "Model"},
        {"type": "CharacterHolder", "Animator": "Model", "RegularMaterial": "Materials/Skin",
         "DamageMaterial": "Materials/Friend/Flash", "SkinnedMeshRenderers": ["Model/Hip/Mesh"],
         "ForceApplicationRigidbody": "Model/Hip",
         "RagDoll": {"rigidbodies": ["Model/Hip", "Model/Leg"], "colliders": ["Model/Hip", "Model/Leg"]},
         "characterType": "Player", "GunMirrorTR": "Model/GunMount", "BatMirrorTR": "Model/BatMount",
         "IKHands": "Model"}],
       "children": [
        {"name": "Hip", "position": [0, 0.8, 0], "components": [
          {"type": "Rigidbody", "isKinematic": true},
          {"type": "CapsuleCollider", "enabled": false, "radius": 0.25, "height": 0.8, "center": [0, 0.4, 0]}],
         "children": [{"name": "Mesh", "components": [{"type": "MeshRenderer", "mesh": "Meshes/capsule",
           "material": "Materials/Skin"}]}]},
        {"name": "Leg", "position": [0.15, 0.8, 0], "components": [
          {"type": "Rigidbody", "isKinematic": true},
          {"type": "CapsuleCollider", "enabled": false, "radius": 0.1, "height": 0.7, "center": [0, -0.35, 0]},
          {"type": "Joint", "connectedBody": "Model/Hip"}]},
        {"name": "GunMount", "position": [0.2, 1.1, 0.3]},
        {"name": "BatMount", "position": [0.3, 1.0, 0.1], "rotation": [90, 0, 0]}]},
      {"name": "Gun", "components": [{"type": "Gun", "IdlePoint": "Gun/Idle", "AimPoint": "Gun/Aim",
        "FirePoint": "Gun/Fire", "shotParticleSystem": "Gun/Flash", "GunHolders": ["Gun/Pistol"]}],
       "children": [
        {"name": "Idle", "position": [0, -0.3, 0.1], "rotation": [60, 0, 0]},
        {"name": "Aim", "position": [0, 0, 0.2]},
        {"name": "Fire", "position": [0, 0.05, 0.05]},
        {"name": "Flash", "components": [{"type": "ParticleEffect", "burst": 4, "startLifetime": 0.1}]},
        {"name": "Pistol", "active": false, "components": [{"type": "GunHolder", "LeftHandPoint": "Gun/Pistol/Grip",
          "RightHandPoint": "Gun/Pistol/Trigger", "BulletPoint": "Gun/Pistol/Muzzle"}],
         "children": [{"name": "Grip", "position": [0, 0, 0.1]}, {"name": "Trigger"},
           {"name": "Muzzle", "position": [0, 0.05, 0.3]}]}]},
      {"name": "Bat", "active": false},
      {"name": "Spotter", "layer": 12, "components": [
        {"type": "SphereCollider", "isTrigger": true, "radius": 4, "center": [0, 1, 0]},
        {"type": "CharacterSpotter", "opponentTag": "Enemy", "attachedCharacter": ".", "thisCollider": "Spotter"}]},
      {"name": "ZombieTarget", "layer": 17, "tag": "Player", "components": [
        {"type": "SphereCollider", "isTrigger": true, "radius": 0.5, "center": [0, 1, 0]}]},
      {"name": "Head", "position": [0, 1.6, 0]},
      {"name": "Shadow"},
      {"name": "HealFx", "components": [{"type": "ParticleEffect", "looping": true, "rate": 10}]}]}})"));
  // The PlayerTarget child carries the tag that the player's spotter looks for. Both spheres are
  // centred 1 unit up, so with radii 4 and 0.4 they overlap when the two characters stand less
  // than 4.4 units apart on level ground.
  Provide("Prefabs/PlayerTest Zombie", json::parse(R"({"root": {"name": "Zombie", "layer": 9,
    "components": [
      {"type": "CapsuleCollider", "radius": 0.35, "height": 1.8, "center": [0, 0.9, 0]},
      {"type": "Enemy", "useMoveScript": false, "showHealthBar": false, "triggerCollider": "PlayerTarget",
       "collisionCollider": ".", "headPoint": "Head", "characterHolders": ["Model"],
       "enemyDatas": ["Data/PlayerTest/Zombie"], "deathCurrency": "Brains"}],
    "children": [
      {"name": "PlayerTarget", "layer": 13, "tag": "Enemy", "components": [
        {"type": "SphereCollider", "isTrigger": true, "radius": 0.4, "center": [0, 1, 0]}]},
      {"name": "Model", "components": [{"type": "Animator"}, {"type": "CharacterHolder", "Animator": "Model"}]},
      {"name": "Head", "position": [0, 1.6, 0]}]}})"));
}

// The given name replaces the template's own, so several zombies can share a scene and EnemyIn can
// tell them apart.
inline nlohmann::json PlacedZombie(const std::string& name, glm::vec3 position) {
  return {{"template", "Prefabs/PlayerTest Zombie"}, {"name", name}, {"position", {position.x, position.y, position.z}}};
}

inline nlohmann::json Zone(const std::string& name, const std::string& tag, glm::vec3 centre) {
  // The extra braces around the collider make components an array with one object in it; with one
  // pair fewer it would become a plain object. The box spans y from 0 to 2, enough to meet the
  // player's trigger sphere at height 0.6.
  return {{"name", name},
          {"tag", tag},
          {"layer", 11},
          {"position", {centre.x, centre.y, centre.z}},
          {"components", {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {4, 2, 4}}, {"center", {0, 1, 0}}}}}};
}

/// The scene, with the player at the origin facing +z and the given further objects.
inline std::string PlayerScene(const std::vector<nlohmann::json>& objects = {}) {
  ProvidePlayerContent();
  nlohmann::json scene = nlohmann::json::parse(R"({"physicsLayers": "Physics/Layers", "objects": [
    {"name": "Ground", "components": [{"type": "BoxCollider", "center": [0, -0.5, 0], "size": [60, 1, 60]}]},
    {"name": "Camera", "tag": "MainCamera", "position": [0, 12, -8], "rotation": [50, 0, 0],
     "components": [{"type": "Camera"}]},
    {"name": "FriendBlood", "components": [{"type": "ParticleEffect", "burst": 3}]},
    {"name": "EnemyBlood", "components": [{"type": "ParticleEffect", "burst": 3}]},
    {"name": "Pool", "components": [{"type": "ObjectPool", "currencyTemplate": "Prefabs/Test Currency",
      "currencySpawnAmount": 4, "friendTemplate": "Prefabs/Test Friend", "friendSpawnAmount": 0, "bulletTemplate": "Prefabs/Test Bullet", "bulletSpawnAmount": 4,
      "bloodParticleSystems": ["FriendBlood", "EnemyBlood"], "healthBarTemplate": "Prefabs/Test HealthBar",
      "healthBarSpawnAmount": 2, "healthBarCanvasTemplate": "Prefabs/Test HealthBars", "mainCameraTransform": "Camera"}]},
    {"name": "CurrencyAnimator", "components": [{"type": "CurrencyAnimator", "dropRadius": 1.5,
      "moveYCurve": [[0, 0], [1, 0]], "moveScaleCurve": [[0, 1], [1, 1]], "dropYCurve": [[0, 0], [1, 0]]}]},
    {"template": "Prefabs/PlayerTest Player", "name": "Player", "tag": "Player"},
    {"name": "Revival", "components": [{"type": "PlayerHeal", "healParticleSystem": "Revival/Fx"}],
     "children": [{"name": "Fx", "components": [{"type": "ParticleEffect", "burst": 5}]}]}]})");
  // Index 7 is Revival, counting from 0 at Ground. An object inserted before it in the text above
  // shifts the index, and the position would land on the wrong object.
  scene["objects"][7]["position"] = {RevivalPoint.x, RevivalPoint.y, RevivalPoint.z};
  scene["objects"].push_back(Zone("HealZone", "HealZone", HealZoneCentre));
  scene["objects"].push_back(Zone("FieldZone", "Field", FieldZoneCentre));
  // Further objects are appended last, so they can't disturb the fixed index used for Revival.
  for (const nlohmann::json& o : objects) scene["objects"].push_back(o);
  return scene.dump();
}

// Throws when the object is missing or has no Enemy, so the caller gets a usable reference and
// GoogleTest reports the exception as a failure of that test.
inline game::Enemy& EnemyIn(engine::Scene& scene, const std::string& name) {
  engine::SceneObject* o = scene.Find(name);
  game::Enemy* e = o ? o->GetComponent<game::Enemy>() : nullptr;
  if (!e) throw std::runtime_error("no enemy named " + name);
  return *e;
}

/// Loads the scene and runs its first frame; the joystick starts released, pointing along +z.
class PlayerTest : public ::testing::Test {
 protected:
  // The joystick values are static and outlive the fixture, so they are reset on both sides: a
  // stick left pushed would otherwise steer the next test's player.
  void SetUp() override { ReleaseStick(); }
  void TearDown() override { ReleaseStick(); }
  static void ReleaseStick() {
    // This matches the player's starting direction, so a released stick gives it nothing to turn
    // towards.
    game::Joystick::moveDirection = {0, 0, 1};
    game::Joystick::speedMagnitude = 0;
  }
  // May be called repeatedly in one test, and fetches the player afresh each time. It doesn't
  // reset the joystick, so a second call runs its first frame with whatever the previous case left
  // there.
  void Load(const std::vector<nlohmann::json>& objects = {}) {
    game.Load(PlayerScene(objects));
    player = game::Player::instance;
    // A fatal assertion returns from the function it is in, which is why Load must return void.
    ASSERT_NE(player, nullptr);
    game.Step();
  }
  glm::vec3 At() const { return player->transform().position(); }
  /// Puts the player at position; its volumes report what they touch there at the next step.
  void MoveTo(glm::vec3 position) {
    player->transform().SetPosition(position);
    // Long enough for at least two physics ticks of 0.02 s. This time counts in the tests: healing
    // for a further 0.5 s after MoveTo is 0.55 s in all, about 6.75 health when starting from 4 at
    // 5 a second.
    game.RunFor(0.05f);
  }
  bool SpotterOn() const { return player->characterSpotter->thisCollider->enabled(); }

  TestGame game;
  // Borrowed from the scene, not owned, and null until Load has run.
  game::Player* player = nullptr;
};

}  // namespace test
