/*
 * Connects the data classes to content by registering each under a fixed type name, and maps a
 * currency to the key of its saved amount.
 */
#include "game/flow/data/DataTypes.h"

#include "game/flow/data/EnemyData.h"
#include "game/flow/data/FriendData.h"
#include "game/flow/data/GameData.h"
#include "game/flow/data/GunData.h"
#include "game/flow/data/LevelData.h"
#include "game/flow/data/MoveData.h"
#include "game/flow/data/PropertyData.h"

namespace Data {

// Any value but Coins gives "Brains". Tutorial.cpp reads the "Coins" key as a literal, so the two
// must stay equal.
const char* CurrencyName(GameData::Currency currency) { return currency == GameData::Currency::Coins ? "Coins" : "Brains"; }

void RegisterDataTypes() {
  using engine::DataAssetTypes;
  // These strings are what content refers to; renaming a class must not change them.
  DataAssetTypes::Register<GameData>("GameData");
  DataAssetTypes::Register<Property::PropertyData>("PropertyData");
  DataAssetTypes::Register<Move::MoveData>("MoveData");
  DataAssetTypes::Register<Level::LevelData>("LevelData");
  DataAssetTypes::Register<Gun::GunData>("GunData");
  DataAssetTypes::Register<Friend::FriendData>("FriendData");
  DataAssetTypes::Register<Enemy::EnemyData>("EnemyData");
}

}  // namespace Data
