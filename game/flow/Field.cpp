#include "game/flow/Field.h"

#include <algorithm>
#include <string>

#include "game/audio/SoundManager.h"
#include "game/characters/Friend.h"
#include "game/characters/MoveScript.h"
#include "game/economy/ObjectPool.h"
#include "game/flow/EnemyField.h"
#include "game/flow/FieldLine.h"
#include "game/flow/GameManager.h"
#include "game/ui/AttackButton.h"
#include "game/ui/FriendsAliveUI.h"
#include "game/ui/GameUI.h"
#include "game/ui/UIManager.h"
#include "platform/assets/Fields.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace game {

Field* Field::instance = nullptr;

namespace {

// The HUD, when the scene has one.
GameUI* Hud() { return UIManager::instance ? UIManager::instance->GameUI : nullptr; }

// Walks a friend to point, to stand there guarding it.
void WalkTo(Friend* friendCharacter, glm::vec3 point, bool useIdleDirection) {
  if (game::MoveScript* move = friendCharacter->MoveScript()) move->MoveTo(point, MoveScript::FinalState::Idle, useIdleDirection);
}

}  // namespace

void Field::Describe(engine::Fields& f) {
  f("fightTriggerColliders", fightTriggerColliders).Required("FieldLine", FieldLine)("fightButtonPoint", fightButtonPoint);
  f.Method("StartFight", [this] { StartFight(); });
}

void Field::Awake() {
  isFightActive = false;
  instance = this;
  // A line never holds more slots than its frame has markers: a rank bought mid-game lengthens
  // the line within this room.
  if (FieldLine) {
    const size_t slots = FieldLine->SlotCount();
    linePoints.reserve(slots);
    lineFriends.reserve(slots);
    fightFriends.reserve(slots);
    killedFighters.reserve(slots);
  }
  SetLevel(0);
  SetPeace(true);
}

void Field::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void Field::SetPeace(bool isPeace) {
  engine::Physics::IgnoreLayerCollision(FriendLayer, FriendLayer, isPeace);
  engine::Physics::IgnoreLayerCollision(FightSpotterLayer, FighterLayer, isPeace);
}

void Field::SetLevel(int toLevel) {
  lineLimit = toLevel + 2;
  // The labs fill a line while the friends of a lost fight still lie on the ground: a line and a
  // fight's worth of friends are made now rather than in the middle of play.
  if (ObjectPool::instance) ObjectPool::instance->ReserveFriends(2 * lineLimit);
  const auto slots = static_cast<size_t>(lineLimit);
  lineFriends.reserve(slots);
  fightFriends.reserve(slots);
  killedFighters.reserve(slots);
  if (FieldLine) FieldLine->GetPoints(lineLimit, linePoints);
  UpdatePositions();
  UpdateUIText();
}

void Field::UpdatePositions() {
  const size_t slots = std::min(lineFriends.size(), linePoints.size());
  for (size_t i = 0; i < slots; ++i) WalkTo(lineFriends[i], linePoints[i]->position(), true);
}

void Field::AddFriend(Friend* friendCharacter) {
  const size_t slot = lineFriends.size();
  lineFriends.push_back(friendCharacter);
  if (slot < linePoints.size()) WalkTo(friendCharacter, linePoints[slot]->position(), true);
  UpdateUIText();
}

void Field::Enter() {
  if (GameUI* hud = Hud()) hud->ShowAttackButton();
}

void Field::Exit() {
  if (GameUI* hud = Hud()) hud->HideAttackButton();
}

void Field::UpdateUIText() {
  if (GameUI* hud = Hud()) hud->AttackButton()->SetText(std::to_string(lineFriends.size()) + "/" + std::to_string(lineLimit));
}

void Field::StartFight() {
  if (lineFriends.empty() || GameManager::Finished) return;
  GameUI* hud = Hud();
  if (hud) hud->HideAttackButton();
  const glm::vec3 fieldPosition = transform().position();
  const glm::vec3 target = EnemyField::instance ? EnemyField::instance->GetClosestUnitPosition(fieldPosition) : fieldPosition;
  fightFriends = lineFriends;
  if (hud) hud->FriendsAliveUI()->Show(static_cast<int>(fightFriends.size()));
  if (SoundManager::instance) SoundManager::instance->PlayFightStartSound();
  lineFriends.clear();
  isFightActive = true;
  // Each friend keeps its sideways offset from the world's x origin, so the line arrives abreast.
  for (Friend* fighter : fightFriends) WalkTo(fighter, {target.x + fighter->transform().position().x, target.y, target.z}, false);
  for (engine::Collider* volume : fightTriggerColliders)
    if (volume) volume->SetEnabled(false);
  SetPeace(false);
  UpdateUIText();
  GameManager::Haptic(engine::HapticType::LightImpact);
  onFightStart.Raise();
}

void Field::OnFriendDeath(Friend* friendCharacter) {
  auto it = std::find(fightFriends.begin(), fightFriends.end(), friendCharacter);
  if (it == fightFriends.end()) return;
  fightFriends.erase(it);
  if (GameUI* hud = Hud()) hud->FriendsAliveUI()->Set(static_cast<float>(fightFriends.size()));
  if (fightFriends.empty()) EndFight();
}

void Field::EndFight() {
  isFightActive = false;
  SetPeace(true);
  for (engine::Collider* volume : fightTriggerColliders)
    if (volume) volume->SetEnabled(true);
  if (SoundManager::instance) SoundManager::instance->PlayFightEndSound();
  if (GameUI* hud = Hud()) hud->FriendsAliveUI()->Hide();
  UpdateUIText();
  onFightEnd.Raise();
}

void Field::OnStopRound() {
  SetPeace(true);
  for (Friend* fighter : fightFriends) fighter->FullStop();
  if (SoundManager::instance) SoundManager::instance->PlayVictorySound();
  isFightActive = false;
  UpdateUIText();
}

void Field::KillAllFighters() {
  // A kill runs the friend's death handling, which removes it through OnFriendDeath. A fighter
  // that is dead already has no death handling left to run, so it is taken out here; the walk goes
  // over a copy, so whatever the kills change, every fighter is visited once. The copy keeps its
  // room between deaths; a nested call finds it taken (empty) and makes its own.
  std::vector<Friend*> fighters = std::move(killedFighters);
  fighters.assign(fightFriends.begin(), fightFriends.end());
  for (Friend* fighter : fighters) {
    if (fighter->CurrentStatus() != Character::Status::Dead) fighter->Kill(false);
    OnFriendDeath(fighter);
  }
  fighters.clear();
  killedFighters = std::move(fighters);
}

}  // namespace game
