/*
 * Builds the scene and content the character tests fight in, all as JSON made in code. Small
 * builders make limbs, models, guns and whole fighters, and ProvideFighterContent registers the
 * results under fixed paths. Arena then writes a scene that refers to those paths and adds the
 * caller's fighters. FightArena::Load runs the chain: load the scene, stop fighters from spotting
 * each other unasked, level the zombies, advance one frame. Paths and names tie the pieces
 * together, so a rename has to be made on both sides.
 */
#include "tests/game/characters/Fighters.h"

#include <stdexcept>

#include "platform/assets/Content.h"
#include "platform/physics/Physics.h"
#include "tests/game/economy/EconomyFixture.h"

namespace test {

using nlohmann::json;

// FriendTemplate asks for GunData 0 to 4, so it expects five rows here. Tests pick a gun by its
// place in this order, as SetupFriend(0, 2) does to get a shooter, so add new rows at the end and
// widen that loop too.
const std::vector<GunRow> GunRows = {{1.2f, 0.1f, 0.8f, 8, 0.25f, 0, 0, 0},   // hands
                                     {1.4f, 0.2f, 1.0f, 12, 0.3f, 0, 1, 0},   // bat
                                     {6.0f, 0.1f, 0.6f, 5, 0.0f, 1, 0, 1},    // pistol
                                     {7.0f, 0.1f, 0.4f, 4, 0.0f, 1, 0, 1},    // rifle
                                     {8.0f, 0.2f, 1.2f, 30, 0.0f, 1, 0, 2}};  // cannon
// Four entries, read by index in ProvideFighterContent, one for each FriendData. The health bar
// test counts on the first: a hit of 5 must leave 15 of 20.
const std::vector<float> FriendHealths = {20, 40, 60, 100};

namespace {

// A limb of a rag-doll: kinematic body, disabled collider; the legs hang down from the hips and
// are joined to the body, which stands up from them.
json Limb(const std::string& name, glm::vec3 position, float length, float radius, const std::string& bodyPath) {
  // An empty bodyPath marks the body itself, whose capsule rises from its origin; a leg's hangs
  // below. With origins at 0.75, the 0.8 body has its middle at +0.4 and spans 0.75 to 1.55, while
  // a 0.7 leg has its middle at -0.35 and spans 0.75 down to 0.05, just clear of the ground.
  float mid = bodyPath.empty() ? length / 2 : -length / 2;
  json limb = {
      {"name", name},
      {"position", {position.x, position.y, position.z}},
      {"components",
       {{{"type", "Rigidbody"}, {"isKinematic", true}},
        {{"type", "CapsuleCollider"}, {"enabled", false}, {"radius", radius}, {"height", length}, {"center", {0, mid, 0}}}}},
      {"children",
       {{{"name", "Mesh"},
         {"position", {0, mid, 0}},
         {"scale", {radius * 2, length / 2, radius * 2}},
         {"components", {{{"type", "MeshRenderer"}, {"mesh", "Meshes/capsule"}, {"material", "Materials/Test Regular"}}}}}}}};
  // The body gets no joint, since it is what the legs are connected to.
  if (!bodyPath.empty()) limb["components"].push_back({{"type", "Joint"}, {"connectedBody", bodyPath}});
  return limb;
}

// A model with an animator, a body and two legs as its rag-doll; friend models carry hands, a gun
// mount and a bat mount.
json Model(const std::string& name, bool active, bool friendModel) {
  // Component paths start at the fighter's root, not at the model, so everything inside the model
  // needs its name in front, as in "Model 1/Body".
  std::string p = name + "/";
  // The body's mesh goes in one renderer list and the legs' in the other, so a test of the hit
  // flash covers both lists.
  json holder = {
      {"type", "CharacterHolder"},
      {"Animator", name},
      {"RegularMaterial", "Materials/Test Regular"},
      {"DamageMaterial", "Materials/Test Damage"},
      {"SkinnedMeshRenderers", {p + "Body/Mesh"}},
      {"MeshRenderers", {p + "LegL/Mesh", p + "LegR/Mesh"}},
      {"ForceApplicationRigidbody", p + "Body"},
      {"RagDoll", {{"rigidbodies", {p + "Body", p + "LegL", p + "LegR"}}, {"colliders", {p + "Body", p + "LegL", p + "LegR"}}}},
      {"characterType", friendModel ? "Friend" : "Enemy"}};
  json model = {{"name", name}, {"active", active}, {"components", {{{"type", "Animator"}}}}};
  // The body's name must stay "Body": the leg joints, the holder's paths and the expected log text
  // in the layer test all use it.
  model["children"] = {Limb("Body", {0, 0.75f, 0}, 0.8f, 0.25f, ""), Limb("LegL", {-0.15f, 0.75f, 0}, 0.7f, 0.1f, p + "Body"),
                       Limb("LegR", {0.15f, 0.75f, 0}, 0.7f, 0.1f, p + "Body")};
  // These keys must be added before the holder is pushed below.
  if (friendModel) {
    holder["GunMirrorTR"] = p + "GunMount";
    holder["BatMirrorTR"] = p + "BatMount";
    holder["IKHands"] = name;
    model["components"].push_back({{"type", "IKHands"}, {"Animator", name}});
    model["children"].push_back({{"name", "GunMount"}, {"position", {0.2, 1.1, 0.3}}});
    model["children"].push_back({{"name", "BatMount"}, {"position", {0.3, 1.0, 0.1}}, {"rotation", {90, 0, 0}}});
  }
  // push_back copies the holder, so a key set on it after this line would never reach the model.
  model["components"].push_back(holder);
  return model;
}

// What every fighter has: a body on its layer, the collider opponents spot (tagged, on a direct
// child), a spotter, a head and a shadow.
json Fighter(const std::string& name, int layer, const std::string& ownTag, const std::string& opponentTag) {
  // The root sits at the feet: a 1.8 capsule centred at 0.9 spans 0 to 1.8. The spotter looks for
  // the opponent's tag, which the other side carries on its Detect child. Spotter and Detect have
  // layers of their own, 14 and 15, so that Load can switch off contact between just those two.
  return {{"name", name},
          {"layer", layer},
          {"components",
           {{{"type", "Rigidbody"}, {"freezeRotation", true}, {"mass", 70}},
            {{"type", "CapsuleCollider"}, {"radius", 0.35}, {"height", 1.8}, {"center", {0, 0.9, 0}}, {"friction", 0}},
            {{"type", "MoveScript"}, {"MoveData", "Data/Test/Move"}, {"ThisRigidBody", "."}, {"MoveCollider", "."}}}},
          {"children",
           {{{"name", "Detect"},
             {"tag", ownTag},
             {"layer", 15},
             {"components", {{{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 0.4}, {"center", {0, 1, 0}}}}}},
            {{"name", "Spotter"},
             {"layer", 14},
             {"components",
              {{{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 6}},
               {{"type", "CharacterSpotter"},
                {"opponentTag", opponentTag},
                {"attachedCharacter", "."},
                {"thisCollider", "Spotter"}}}}},
            {{"name", "Head"}, {"position", {0, 1.6, 0}}},
            {{"name", "Shadow"}}}}};
}

// Fields shared by both sides. The result has no "type" yet; the caller must add it before
// attaching the component.
json CharacterFields(int bloodType, const char* currency) {
  return {{"moveScript", "."},      {"collisionCollider", "."},  {"triggerCollider", "Detect"},
          {"headPoint", "Head"},    {"shadowObject", "Shadow"},  {"thisRigidBody", "."},
          {"bloodType", bloodType}, {"deathCurrency", currency}, {"healthBarColor", {1, 0, 0, 1}}};
}

// The zombie lists two models but three data entries, so models and levels do not pair up one to
// one. Model 1 starts active and Model 2 inactive.
json ZombieTemplate() {
  json root = Fighter("Zombie", 9, "Enemy", "Friend");
  json enemy = CharacterFields(1, "Brains");
  enemy["type"] = "Enemy";
  enemy["characterHolders"] = {"Model 1", "Model 2"};
  enemy["enemyDatas"] = {"Data/Test/EnemyData 0", "Data/Test/EnemyData 1", "Data/Test/EnemyData 2"};
  root["components"].push_back(enemy);
  root["children"].push_back(Model("Model 1", true, false));
  root["children"].push_back(Model("Model 2", false, false));
  return {{"root", root}};
}

// The gun starts inactive, and its paths run from the fighter's root through "Gun". The length
// sets how far forward the muzzle lies, which is where the bullet flight test starts measuring.
json GunModel(const std::string& name, float length) {
  return {{"name", name},
          {"active", false},
          {"components",
           {{{"type", "GunHolder"},
             {"LeftHandPoint", "Gun/" + name + "/Grip"},
             {"RightHandPoint", "Gun/" + name + "/Trigger"},
             {"BulletPoint", "Gun/" + name + "/Muzzle"}}}},
          {"children",
           {{{"name", "Grip"}, {"position", {0, 0, 0.1}}},
            {{"name", "Trigger"}, {"position", {0, -0.05, 0}}},
            {{"name", "Muzzle"}, {"position", {0, 0.05, length}}}}}};
}

// Models count from 0 here, but from 1 on the zombie. The loop bounds for friend and gun data must
// match what ProvideFighterContent registers.
json FriendTemplate() {
  json root = Fighter("Friend", 10, "Friend", "Enemy");
  json fighter = CharacterFields(0, "Coins");
  fighter["type"] = "Friend";
  fighter["characterHolders"] = {"Model 0", "Model 1", "Model 2", "Model 3"};
  fighter["friendsData"] = json::array();
  for (int i = 0; i < 4; ++i) fighter["friendsData"].push_back("Data/Test/FriendData " + std::to_string(i));
  fighter["gunsData"] = json::array();
  for (int i = 0; i < 5; ++i) fighter["gunsData"].push_back("Data/Test/GunData " + std::to_string(i));
  fighter["gun"] = "Gun";
  fighter["Caps"] = "Caps";
  fighter["batObject"] = "Bat";
  root["components"].push_back(fighter);
  for (int i = 0; i < 4; ++i) root["children"].push_back(Model("Model " + std::to_string(i), i == 0, true));
  // Three gun models serve five gun rows: hands and bat have none, and the bat is a separate child
  // of the root.
  root["children"].push_back(
      {{"name", "Gun"},
       {"components",
        {{{"type", "Gun"},
          {"IdlePoint", "Gun/Idle"},
          {"AimPoint", "Gun/Aim"},
          {"FirePoint", "Gun/Fire"},
          {"shotParticleSystem", "Gun/Flash"},
          {"GunHolders", {"Gun/Pistol", "Gun/Rifle", "Gun/Cannon"}}}}},
       {"children",
        {{{"name", "Idle"}, {"position", {0, -0.3, 0.1}}, {"rotation", {60, 0, 0}}},
         {{"name", "Aim"}, {"position", {0, 0, 0.2}}},
         {{"name", "Fire"}, {"position", {0, 0.05, 0.05}}, {"rotation", {-20, 0, 0}}},
         {{"name", "Flash"}, {"components", {{{"type", "ParticleEffect"}, {"burst", 4}, {"startLifetime", 0.1}}}}},
         GunModel("Pistol", 0.3f),
         GunModel("Rifle", 0.6f),
         GunModel("Cannon", 0.9f)}}});
  json caps = {
      {"name", "Caps"}, {"position", {0, 1.85, 0}}, {"components", {{{"type", "CharacterCaps"}}}}, {"children", json::array()}};
  // The renderer list does not exist at first; the first push_back turns the missing value into an
  // array. Path and child are added together, so entry i of the list is always "Cap i".
  for (int i = 0; i < 3; ++i) {
    std::string cap = "Cap " + std::to_string(i);
    caps["components"][0]["meshRenderers"].push_back("Caps/" + cap);
    caps["children"].push_back(
        {{"name", cap},
         {"active", false},
         {"scale", {0.4, 0.15, 0.4}},
         {"components", {{{"type", "MeshRenderer"}, {"mesh", "Meshes/cylinder"}, {"material", "Materials/Test Cap"}}}}});
  }
  root["children"].push_back(caps);
  root["children"].push_back(
      {{"name", "Bat"},
       {"components", {{{"type", "MeshRenderer"}, {"mesh", "Meshes/cylinder"}, {"material", "Materials/Test Regular"}}}}});
  return {{"root", root}};
}

json Instance(const char* templatePath, const std::string& name, glm::vec3 position) {
  return {{"template", templatePath}, {"name", name}, {"position", {position.x, position.y, position.z}}};
}

}  // namespace

void ProvideFighterContent() {
  using engine::Content::Provide;
  // Regular and damage must be separate materials, because the tests tell the hit flash by
  // comparing material pointers.
  Provide("Materials/Test Regular", {{"type", "Material"}, {"shader", "lit"}, {"color", {0.5, 0.6, 0.4, 1}}});
  Provide("Materials/Test Damage", {{"type", "Material"}, {"shader", "unlit"}, {"color", {1, 1, 1, 1}}});
  Provide("Materials/Test Cap", {{"type", "Material"}, {"shader", "lit"}, {"color", {0.2, 0.2, 0.8, 1}}});
  Provide("Data/Test/Move",
          {{"type", "MoveData"}, {"Speed", 2}, {"RotationLerp", 0.2}, {"StopDistance", 0.1}, {"IdleDistance", 0.2}});
  const float enemyHealth[] = {30, 50, 80};
  // Level data grows with i: damage is 10, 15, 20 and reload 1, 1.1, 1.2. The zero reload offset
  // keeps attack times predictable; the spread test sets its own on the zombie. Idle numbers run
  // 0, 1, 2 and attack numbers 2, 1, 0, so a mix-up shows at both ends, though not in the middle,
  // where both are 1.
  for (int i = 0; i < 3; ++i)
    Provide("Data/Test/EnemyData " + std::to_string(i), {{"type", "EnemyData"},
                                                         {"Health", enemyHealth[i]},
                                                         {"AttackDistance", 1.2},
                                                         {"AttackReloadTimeOffset", 0},
                                                         {"AttackReloadTime", 1 + i * 0.1},
                                                         {"AttackDamage", 10 + i * 5},
                                                         {"AttackAnimDelay", 0.3},
                                                         {"AnimationIdle", i},
                                                         {"AnimationAttack", 2 - i}});
  for (int i = 0; i < 4; ++i)
    Provide("Data/Test/FriendData " + std::to_string(i), {{"type", "FriendData"}, {"Health", FriendHealths[i]}});
  ProvideGunRows("Data/Test/GunData ", GunRows);
  Provide("Prefabs/Fight Zombie", ZombieTemplate());
  Provide("Prefabs/Fight Currency", test::CurrencyTemplate());
  Provide("Prefabs/Fight Bullet", json::parse(R"({"root": {"name": "Bullet",
      "components": [{"type": "ParticleEffect", "burst": 1, "maxParticles": 4}, {"type": "Bullet"}]}})"));
  Provide("Prefabs/Fight HealthBar", test::HealthBarTemplate());
  Provide("Prefabs/Fight HealthBars", json::parse(R"({"root": {"name": "HealthBars"}})"));
  Provide("Prefabs/Fight Friend", FriendTemplate());
}

// LevelZombies recognises zombies by this template path, so change it in both places.
json Zombie(const std::string& name, glm::vec3 position) { return Instance("Prefabs/Fight Zombie", name, position); }
json FriendFighter(const std::string& name, glm::vec3 position) { return Instance("Prefabs/Fight Friend", name, position); }

std::string Arena(const std::vector<json>& objects, const ArenaOptions& options) {
  ProvideFighterContent();
  auto source = [](const char* name, const char* clip) {
    return json{{"name", name}, {"components", {{{"type", "AudioSource"}, {"clip", clip}}}}};
  };
  // The ground box is centred at -0.5 and 1 high, so its top is exactly y = 0, the height the
  // resting and sinking tests measure from. It reaches 30 units from the centre each way.
  json scene = json::parse(R"({"objects": [
    {"name": "Ground", "components": [{"type": "BoxCollider", "center": [0, -0.5, 0], "size": [60, 1, 60]}]},
    {"name": "Camera", "tag": "MainCamera", "position": [0, 12, -8], "rotation": [50, 0, 0], "components": [{"type": "Camera"}]},
    {"name": "FriendBlood", "components": [{"type": "ParticleEffect", "burst": 3}]},
    {"name": "EnemyBlood", "components": [{"type": "ParticleEffect", "burst": 3}]},
    {"name": "Pool", "components": [{"type": "ObjectPool", "currencyTemplate": "Prefabs/Fight Currency",
      "currencySpawnAmount": 4, "friendTemplate": "Prefabs/Fight Friend", "bulletTemplate": "Prefabs/Fight Bullet",
      "bulletSpawnAmount": 4, "bloodParticleSystems": ["FriendBlood", "EnemyBlood"],
      "healthBarTemplate": "Prefabs/Fight HealthBar", "healthBarSpawnAmount": 4,
      "healthBarCanvasTemplate": "Prefabs/Fight HealthBars", "mainCameraTransform": "Camera"}]},
    {"name": "CurrencyAnimator", "components": [{"type": "CurrencyAnimator",
      "moveYCurve": [[0, 0], [0.5, 1], [1, 0]], "moveScaleCurve": [[0, 1], [1, 0.5]],
      "dropYCurve": [[0, 0], [0.5, 2], [1, 0.5]]}]}]})");
  // Index 4 is the Pool's place in the list above, so an object inserted before it would send
  // these options to the wrong one. The reference is good only until the next push_back on the
  // objects, which may move them; set pool options before that.
  json& pool = scene["objects"][4]["components"][0];
  pool["friendSpawnAmount"] = options.pooledFriends;
  pool["bulletSpeed"] = options.bulletSpeed;
  scene["objects"].push_back({{"name", "Sound"},
                              {"components",
                               {{{"type", "SoundManager"},
                                 {"zombieSourceTemplate", "Sound/Zombie"},
                                 {"zombieLimit", 8},
                                 {"meleeSourceTemplate", "Sound/Melee"},
                                 {"gunSourceTemplate", "Sound/Gun"},
                                 {"gunLevelPitches", {1, 0.9, 0.8}},
                                 {"friendDeathSource", "Sound/FriendDeath"}}}},
                              {"children",
                               {source("Zombie", "Audio/ZombieGroan"), source("Melee", "Audio/MeleeBlow"),
                                source("Gun", "Audio/GunShot"), source("FriendDeath", "Audio/FriendDeath")}}});
  for (const json& o : objects) scene["objects"].push_back(o);
  return scene.dump();
}

// Objects without a template are skipped, thanks to the empty default. A zombie entry must have a
// name, or at() throws.
void LevelZombies(engine::Scene& scene, const std::vector<json>& objects, int level) {
  for (const json& o : objects)
    if (o.value("template", "") == "Prefabs/Fight Zombie") EnemyNamed(scene, o.at("name").get<std::string>()).SetLevel(level);
}

// Contact between spotters (14) and detect colliders (15) is turned off before the first step, so
// a fighter placed within the spotter's radius of 6 is not spotted until the test calls
// SpotCharacter. Levels are also set before that step. Tests may load again in a loop, and then
// fetch their fighters anew.
void FightArena::Load(const std::vector<json>& objects, const ArenaOptions& options) {
  game.Load(Arena(objects, options));
  engine::Physics::IgnoreLayerCollision(14, 15);
  LevelZombies(game.scene(), objects, 1);
  game.Step();
}

// Throws both when no object has the name and when the object is not an enemy, so a misspelt name
// fails the test with a message instead of a null dereference.
game::Enemy& EnemyNamed(engine::Scene& scene, const std::string& name) {
  engine::SceneObject* o = scene.Find(name);
  game::Enemy* e = o ? o->GetComponent<game::Enemy>() : nullptr;
  if (!e) throw std::runtime_error("no enemy named " + name);
  return *e;
}

game::Friend& FriendNamed(engine::Scene& scene, const std::string& name) {
  engine::SceneObject* o = scene.Find(name);
  game::Friend* f = o ? o->GetComponent<game::Friend>() : nullptr;
  if (!f) throw std::runtime_error("no friend named " + name);
  return *f;
}

}  // namespace test
