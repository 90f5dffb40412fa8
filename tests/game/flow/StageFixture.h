#pragma once
// A small stage built in code: a base field with its slot frame and zone, a fight button bound to
// it, the fight sounds, an enemy field whose units hold real zombies, and friends standing by for
// a lab to hand them to the field. Every
// fighter has a body, a movement component, a fight spotter on layer 14 and a collider on layer
// 15 that the other side's spotters look for, as the authored characters have.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/assets/Content.h"

namespace stage {

using nlohmann::json;

struct Side {
  float health = 1;
  float damage = 1;
  float reach = 1.2f;
  float speed = 6;
};

struct Setup {
  /// World x and z of each unit, and how many zombies each holds.
  struct Unit {
    float x = 0, z = 20;
    int zombies = 1;
  };
  std::vector<Unit> units{{0, 20, 2}, {6, 24, 1}, {-6, 28, 2}};
  int friends = 3;
  Side zombie{1, 0, 1.2f, 2};
  Side friendSide{10, 1, 1.2f, 6};
  bool withField = true;
  bool withStage = true;
};

inline std::string UnitPath(int unit) { return "Stage/Unit " + std::to_string(unit); }
inline std::string ZombiePath(int unit, int zombie) { return UnitPath(unit) + "/Zombie " + std::to_string(zombie); }
inline std::string FriendPath(int i) { return "Friend " + std::to_string(i); }

// Everything a fighter shares: body, movement, model, fight spotter and spotted collider.
inline json Fighter(const std::string& name, const std::string& path, int bodyLayer, const std::string& ownTag,
                    const std::string& opponentTag, json character, const std::string& characterType, glm::vec3 at) {
  character["type"] = characterType;
  character["moveScript"] = path;
  character["collisionCollider"] = path;
  character["thisRigidBody"] = path;
  character["headPoint"] = path + "/Head";
  character["showHealthBar"] = false;
  character["characterHolders"] = {path + "/Model"};
  return {{"name", name},
          {"layer", bodyLayer},
          {"position", {at.x, at.y, at.z}},
          {"components",
           {{{"type", "Rigidbody"}, {"mass", 1}, {"useGravity", false}, {"freezeRotation", true}},
            {{"type", "CapsuleCollider"}, {"radius", 0.3}, {"height", 1.6}, {"center", {0, 0.8, 0}}, {"friction", 0}},
            {{"type", "MoveScript"}, {"MoveData", "Data/Stage Move " + characterType}, {"ThisRigidBody", path}},
            character}},
          {"children",
           {{{"name", "Head"}, {"position", {0, 1.6, 0}}},
            {{"name", "Model"}, {"components", {{{"type", "CharacterHolder"}}}}},
            {{"name", "Spotter"},
             {"layer", 14},
             {"components",
              {{{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 4}},
               {{"type", "CharacterSpotter"},
                {"opponentTag", opponentTag},
                {"attachedCharacter", path},
                {"thisCollider", path + "/Spotter"}}}}},
            {{"name", "Spotted"},
             {"tag", ownTag},
             {"layer", 15},
             {"components", {{{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 0.4}}}}}}}};
}

/// Provides the data assets the fighters read; call after the test game exists (it opens the
/// content afresh).
inline void ProvideData(const Setup& s) {
  using engine::Content::Provide;
  Provide("Data/Stage Zombie", {{"type", "EnemyData"},
                                {"Health", s.zombie.health},
                                {"AttackDistance", s.zombie.reach},
                                {"AttackReloadTime", 0.5},
                                {"AttackDamage", s.zombie.damage},
                                {"AttackAnimDelay", 0.1}});
  Provide("Data/Stage Friend", {{"type", "FriendData"}, {"Health", s.friendSide.health}});
  Provide("Data/Stage Bare Hands", {{"type", "GunData"},
                                    {"AttackDistance", s.friendSide.reach},
                                    {"AttackReloadTime", 0.5},
                                    {"AttackDamage", s.friendSide.damage},
                                    {"AttackAnimDelay", 0.1}});
  Provide("Data/Stage Move Enemy", {{"type", "MoveData"}, {"Speed", s.zombie.speed}, {"StopDistance", 0.1}});
  Provide("Data/Stage Move Friend", {{"type", "MoveData"}, {"Speed", s.friendSide.speed}, {"StopDistance", 0.1}});
}

/// The base field at the origin: its zone, and a slot frame whose 60-unit slot spacing is one
/// world unit, a little in front of it.
inline json BaseField() {
  json first = json::array(), second = json::array(), firstPaths = json::array(), secondPaths = json::array();
  for (int i = 0; i < 8; ++i) {
    first.push_back({{"name", "P" + std::to_string(i)}});
    firstPaths.push_back("Field/Line/First/P" + std::to_string(i));
  }
  for (int i = 0; i < 6; ++i) {
    second.push_back({{"name", "P" + std::to_string(i)}});
    secondPaths.push_back("Field/Line/Second/P" + std::to_string(i));
  }
  return {
      {"name", "Field"},
      {"layer", 11},
      {"components",
       {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {6, 1, 6}}},
        {{"type", "Field"}, {"fightTriggerColliders", {"Field"}}, {"FieldLine", "Field/Line"}, {"fightButtonPoint", "Field"}}}},
      {"children",
       {{{"name", "Line"},
         {"position", {0, 0, 2}},
         {"scale", {1.0 / 60, 1.0 / 60, 1.0 / 60}},
         {"components",
          {{{"type", "FieldLine"},
            {"BackgroundRectTransform", "Field/Line/Background"},
            {"PointsFirst", firstPaths},
            {"PointsSecond", secondPaths}}}},
         {"children",
          {{{"name", "Background"}, {"components", {{{"type", "RectTransform"}}}}},
           {{"name", "First"}, {"children", first}},
           {{"name", "Second"}, {"position", {0, 0, -60}}, {"children", second}}}}}}}};
}

/// The three fight sounds, and a fight button (100..300, 100..200 on the screen) whose press
/// starts a fight.
inline json Sounds() {
  auto source = [](const char* name) {
    return json{{"name", name}, {"components", {{{"type", "AudioSource"}, {"clip", std::string("Audio/") + name}}}}};
  };
  return {{"name", "Sounds"},
          {"components",
           {{{"type", "SoundManager"},
             {"fightStartSource", "Sounds/FightStart"},
             {"fightEndSource", "Sounds/FightEnd"},
             {"victorySource", "Sounds/Victory"}}}},
          {"children", {source("FightStart"), source("FightEnd"), source("Victory")}}};
}
inline json FightButton() {
  return {{"name", "UI"},
          {"components", {{{"type", "Canvas"}}}},
          {"children",
           {{{"name", "Fight"},
             {"components",
              {{{"type", "RectTransform"},
                {"anchorMin", {0, 0}},
                {"anchorMax", {0, 0}},
                {"pivot", {0, 0}},
                {"anchoredPosition", {100, 100}},
                {"sizeDelta", {200, 100}}},
               {{"type", "Image"}},
               {{"type", "ButtonExtra"},
                {"onClickEvent", {{{"object", "Field"}, {"component", "Field"}, {"method", "StartFight"}}}}}}}}}}};
}

/// The scene's JSON text.
inline std::string Scene(const Setup& s) {
  json objects = json::array();
  objects.push_back(Sounds());
  if (s.withField) {
    objects.push_back(BaseField());
    objects.push_back(FightButton());
  }
  if (s.withStage) {
    json units = json::array();
    for (int u = 0; u < static_cast<int>(s.units.size()); ++u) {
      json zombies = json::array(), paths = json::array();
      for (int z = 0; z < s.units[u].zombies; ++z) {
        const std::string path = ZombiePath(u, z);
        json enemy = {{"enemyDatas", {"Data/Stage Zombie", "Data/Stage Zombie"}}, {"bloodType", 1}};
        zombies.push_back(Fighter("Zombie " + std::to_string(z), path, 9, "Enemy", "Friend", enemy, "Enemy",
                                  {z * 1.0f - 0.5f * (s.units[u].zombies - 1), 0, 0}));
        paths.push_back(path);
      }
      units.push_back({{"name", "Unit " + std::to_string(u)},
                       {"position", {s.units[u].x, 0, s.units[u].z}},
                       {"components", {{{"type", "EnemyUnit"}, {"Enemies", paths}, {"EnemiesLevel", 1}}}},
                       {"children", zombies}});
    }
    objects.push_back({{"name", "Stage"}, {"components", {{{"type", "EnemyField"}}}}, {"children", units}});
  }
  for (int i = 0; i < s.friends; ++i) {
    const std::string path = FriendPath(i);
    json friendCharacter = {{"gunsData", {"Data/Stage Bare Hands"}}, {"friendsData", {"Data/Stage Friend"}}};
    objects.push_back(
        Fighter(path, path, 10, "Friend", "Enemy", friendCharacter, "Friend", {-4.0f + 2.0f * static_cast<float>(i), 0, -6}));
  }
  return json{{"objects", objects}}.dump();
}

}  // namespace stage
