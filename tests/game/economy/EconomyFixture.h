#pragma once
// A small economy scene for the pool, health bar and currency tests: templates of a currency with
// one model per kind, a bullet effect, a health bar that is its own world-space canvas, the holder
// the bars are grouped under, and a friend; a tilted main camera, the two blood effects, the pool
// and the currency animator.
#include <nlohmann/json.hpp>
#include <string>

#include "platform/assets/Content.h"

namespace test {

struct PoolCounts {
  int currencies = 3;
  int friends = 3;
  int bullets = 10;
  int healthBars = 4;
  /// Whether the pool links the camera itself (a pool authored in a template cannot).
  bool linkCamera = true;
};

/// A currency with one model per kind, picked up through its trigger.
inline nlohmann::json CurrencyTemplate() {
  return nlohmann::json::parse(R"({"root": {"name": "Currency", "tag": "Currency", "layer": 11,
      "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 0.5},
        {"type": "Currency", "triggerCollider": ".", "currencyObjects": ["Brain", "Coin"],
         "surfaceOffsets": [[0, 0.25, 0], [0, 0.1, 0]]}],
      "children": [{"name": "Brain"}, {"name": "Coin"}]}})");
}

/// A health bar that is its own world-space canvas, with a filling image.
inline nlohmann::json HealthBarTemplate() {
  return nlohmann::json::parse(R"({"root": {"name": "HealthBar",
      "components": [{"type": "Canvas", "renderMode": "WorldSpace"}, {"type": "RectTransform", "sizeDelta": [1, 0.2]},
        {"type": "HealthBar", "movePartImage": "Fill"}],
      "children": [{"name": "Fill", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0], "pivot": [0, 0.5]},
        {"type": "Image"}]}]}})");
}

inline void ProvideEconomyTemplates() {
  using engine::Content::Provide;
  using nlohmann::json;
  Provide("Prefabs/Test Currency", CurrencyTemplate());
  Provide("Prefabs/Test Bullet", json::parse(R"({"root": {"name": "Bullet", "scale": [2, 2, 2],
      "components": [{"type": "ParticleEffect", "burst": 1, "maxParticles": 4}]}})"));
  Provide("Prefabs/Test HealthBar", HealthBarTemplate());
  Provide("Prefabs/Test HealthBars", json::parse(R"({"root": {"name": "HealthBars"}})"));
  Provide("Data/Test FriendData", json::parse(R"({"type": "FriendData", "Health": 10})"));
  Provide("Data/Test GunData", json::parse(R"({"type": "GunData"})"));
  Provide("Prefabs/Test Friend", json::parse(R"({"root": {"name": "Friend",
      "components": [{"type": "Friend", "useMoveScript": false, "showHealthBar": false,
        "friendsData": ["Data/Test FriendData"], "gunsData": ["Data/Test GunData"], "characterHolders": ["Model"]}],
      "children": [{"name": "Model", "components": [{"type": "CharacterHolder"}]}]}})"));
}

inline std::string EconomyScene(const PoolCounts& counts) {
  nlohmann::json scene = nlohmann::json::parse(R"({"objects": [
    {"name": "Camera", "tag": "MainCamera", "position": [0, 12, -8], "rotation": [50, 0, 0],
     "components": [{"type": "Camera"}]},
    {"name": "FriendBlood", "components": [{"type": "ParticleEffect", "burst": 3}]},
    {"name": "EnemyBlood", "components": [{"type": "ParticleEffect", "burst": 3}]},
    {"name": "Pool", "components": [{"type": "ObjectPool", "currencyTemplate": "Prefabs/Test Currency",
      "friendTemplate": "Prefabs/Test Friend", "bulletTemplate": "Prefabs/Test Bullet",
      "bloodParticleSystems": ["FriendBlood", "EnemyBlood"], "healthBarTemplate": "Prefabs/Test HealthBar",
      "healthBarCanvasTemplate": "Prefabs/Test HealthBars", "mainCameraTransform": "Camera"}]},
    {"name": "CurrencyAnimator", "components": [{"type": "CurrencyAnimator",
      "moveYCurve": [[0, 0], [0.5, 1], [1, 0]], "moveScaleCurve": [[0, 1], [1, 0.5]],
      "dropYCurve": [[0, 0], [0.5, 2], [1, 0.5]]}]},
    {"name": "Player", "position": [3, 0, 3]}]})");
  auto& pool = scene["objects"][3]["components"][0];
  pool["currencySpawnAmount"] = counts.currencies;
  pool["friendSpawnAmount"] = counts.friends;
  pool["bulletSpawnAmount"] = counts.bullets;
  pool["healthBarSpawnAmount"] = counts.healthBars;
  if (!counts.linkCamera) pool.erase("mainCameraTransform");
  return scene.dump();
}

}  // namespace test
