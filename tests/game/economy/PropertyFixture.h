#pragma once
// Buildings in a small scene: a game manager with its game data (5 per step, 0.1 s apart), the
// currency animator and the pool, and properties with a broken and a repaired look and a price
// label (a world-space canvas with the amount, the icon and a bar). The player is not needed: a
// test calls Enter and Exit as the player's trigger volume would.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/assets/Content.h"
#include "tests/game/economy/EconomyFixture.h"

namespace proptest {

using nlohmann::json;

struct Row {
  const char* currency = "Coins";
  int price = 10;
  int unlockLevel = 1;
};

/// An upgrade table as a PropertyData asset at Data/<name>.
inline void ProvideTable(const std::string& name, const std::vector<Row>& rows) {
  json upgrades = json::array();
  for (const Row& r : rows) upgrades.push_back({{"currency", r.currency}, {"price", r.price}, {"unlockLevel", r.unlockLevel}});
  engine::Content::Provide("Data/" + name, {{"type", "PropertyData"}, {"Upgrades", upgrades}});
}

/// The game data, the pool and currency animator templates; call after the test game exists.
inline void ProvideData(int buyNumber = 5, float buyDelay = 0.1f) {
  test::ProvideEconomyTemplates();
  engine::Content::Provide("Data/Test Property GameData", {{"type", "GameData"},
                                                           {"BuyNumber", buyNumber},
                                                           {"BuyDelay", buyDelay},
                                                           {"CurrencySprites", {"Sprites/Brain", "Sprites/Coin"}}});
}

/// A property object of component type `type` named `name`, with its zone, looks and label.
/// `fields` adds to (or replaces) the component's authored fields; `children` go beside the looks.
inline json Building(const std::string& name, const std::string& type, const std::string& table, json fields = json::object(),
                     json children = json::array()) {
  json component = {{"type", type},
                    {"PropertyData", "Data/" + table},
                    {"PropertyName", name},
                    {"TriggerCollider", name},
                    {"BrokenGO", name + "/Broken"},
                    {"RepairedGO", name + "/Repaired"},
                    {"RepairGUI", name + "/Label"}};
  component.update(fields);
  const std::string label = name + "/Label";
  const json rect = {{"type", "RectTransform"}, {"sizeDelta", {1, 0.5}}};
  const json repairGui = {{"type", "RepairGUI"},
                          {"amountText", label + "/Amount"},
                          {"iconImage", label + "/Icon"},
                          {"movePartTR", label + "/Bar/Fill"},
                          {"animationCurve", {{0, 0}, {1, 1}}}};
  const json fill = {{"name", "Fill"}, {"components", json::array({rect, {{"type", "Image"}}})}};
  const json labelObject = {
      {"name", "Label"},
      {"position", {0, 3, 0}},
      {"components", json::array({{{"type", "Canvas"}, {"renderMode", "WorldSpace"}},
                                  {{"type", "RectTransform"}, {"sizeDelta", {2, 1}}},
                                  {{"type", "FaceCamera"}},
                                  repairGui})},
      {"children", json::array({{{"name", "Amount"}, {"components", json::array({rect, {{"type", "Text"}, {"fontSize", 0.4}}})}},
                                {{"name", "Icon"}, {"components", json::array({rect, {{"type", "Image"}}})}},
                                {{"name", "Bar"}, {"children", json::array({fill})}}})}};
  const json zone = {{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {3, 1, 3}}};
  json all = json::array({{{"name", "Broken"}}, {{"name", "Repaired"}, {"active", false}}, labelObject});
  for (const json& child : children) all.push_back(child);
  return {{"name", name}, {"tag", "Property"}, {"layer", 11}, {"components", json::array({zone, component})}, {"children", all}};
}

/// The scene around the buildings: camera, game manager, currency animator and a pool that makes
/// `friends` friends.
inline std::string Scene(const std::vector<json>& buildings, int friends = 0) {
  json scene = json::parse(test::EconomyScene({.currencies = 4, .friends = friends}));
  scene["objects"].push_back(
      {{"name", "Game Manager"}, {"components", {{{"type", "GameManager"}, {"GameData", "Data/Test Property GameData"}}}}});
  for (const json& b : buildings) scene["objects"].push_back(b);
  return scene.dump();
}

}  // namespace proptest
