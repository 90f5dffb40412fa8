#pragma once
// The square of the base where produced friends line up and from which fights start. The field
// keeps the line, limits its length by the rank, sends the line against the nearest enemy unit,
// and ends the fight when its last fighter dies (lost: back to peace, labs produce again) or when
// the stage's last unit falls (won: the stage is over).
//
// Peace is a physics state: friends' bodies (layer 10) pass through each other and fight spotters
// (14) do not see fighters (15). A fight switches both pairs on; the end of a fight switches them
// off again.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace engine {
class Collider;
}

namespace game {

class FieldLine;
class Friend;

class Field : public engine::Component {
 public:
  /// Friends' bodies.
  static constexpr int FriendLayer = 10;
  /// Fight spotters, and the colliders they look for.
  static constexpr int FightSpotterLayer = 14;
  static constexpr int FighterLayer = 15;

  static Field* instance;

  /// Disabled while a fight runs, enabled again when it is lost.
  std::vector<engine::Collider*> fightTriggerColliders;
  /// The slot frame.
  game::FieldLine* FieldLine = nullptr;
  /// Where the tutorial points at the fight button.
  engine::Transform* fightButtonPoint = nullptr;
  /// Slot positions of the line, from FieldLine.
  std::vector<engine::Transform*> linePoints;
  /// Friends waiting on the line, in slot order.
  std::vector<Friend*> lineFriends;
  /// Friends sent into the current or last fight that are still alive.
  std::vector<Friend*> fightFriends;
  /// Number of slots: rank level + 2.
  int lineLimit = 0;
  bool isFightActive = false;
  /// Raised when a fight starts.
  engine::Event onFightStart;
  /// Raised when a fight ends by the death of its last friend.
  engine::Event onFightEnd;

  bool IsFightActive() const { return isFightActive; }
  /// Every slot of the line is taken.
  bool IsFull() const { return static_cast<int>(lineFriends.size()) >= lineLimit; }

  /// Creation: registers the instance, lays out a line of two slots and makes peace.
  void Awake() override;
  void OnDestroy() override;
  void Describe(engine::Fields& f) override;

  /// Puts the friend in the next slot and walks it there.
  void AddFriend(Friend* friendCharacter);
  /// Sets the line to toLevel + 2 slots and walks every waiting friend to its slot; the pool
  /// makes friends enough for two such lines.
  void SetLevel(int toLevel);
  /// Sends the line against the nearest enemy unit; nothing when the line is empty or the stage
  /// is finished.
  void StartFight();
  /// A friend died: a fighting one leaves the fight, and the last one ends it as lost. Any other
  /// friend changes nothing.
  void OnFriendDeath(Friend* friendCharacter);
  /// The stage's last unit fell: the fight stops as won and the survivors stand where they are.
  void OnStopRound();
  /// The player died: every fighting friend is killed without a drop, which ends the fight once.
  void KillAllFighters();
  /// The player stepped onto the field: the fight button shows.
  void Enter();
  /// The player left the field: the fight button hides.
  void Exit();

 private:
  void SetPeace(bool isPeace);
  void UpdatePositions();
  void EndFight();
  /// The fight button's line count: friends on the line of lineLimit.
  void UpdateUIText();

  /// The copy of fightFriends that KillAllFighters walks, kept so that a death allocates nothing.
  std::vector<Friend*> killedFighters;
};

}  // namespace game
