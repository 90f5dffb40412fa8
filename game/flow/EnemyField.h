#pragma once
// The root of a stage layout: its direct children with an EnemyUnit are the stage's groups of
// zombies. The field knows which units still stand, answers where the nearest one is, and keeps
// the kill record, the text saved under "EnemyField" that lists every dead enemy as
// "unit:enemy;" entries, so that a stage restarted after the app was closed comes back with the
// same enemies gone.
//
// Unit and enemy numbers are indices into startEnemyUnits and each unit's StartEnemies, so a
// record stays valid only while the layout keeps its child order and enemy lists. A record is
// read entry by entry: an entry that does not parse, or names a unit or enemy that does not
// exist, is skipped on its own and never shifts the entries after it.
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace game {

class EnemyUnit;
class Finish;

class EnemyField : public engine::Component {
 public:
  /// One entry of the kill record: enemy number `enemy` of unit number `unit` is dead.
  struct KillEntry {
    int unit = 0;
    int enemy = 0;
    bool operator==(const KillEntry&) const = default;
  };

  static EnemyField* instance;

  /// The stage-end chest, activated when the last unit goes.
  game::Finish* finish = nullptr;
  /// Every unit of the stage in child order, fixed by StartField.
  std::vector<EnemyUnit*> startEnemyUnits;
  /// The units that still have live enemies.
  std::vector<EnemyUnit*> enemyUnits;

  /// Creation: registers the instance.
  void Awake() override;
  void OnDestroy() override;
  void Describe(engine::Fields& f) override;

  /// Right after the layout is placed: collects the units and applies the saved kill record.
  void StartField();
  /// World position of the remaining unit nearest to inputPos (the earlier unit on equal
  /// distances), or inputPos when no unit remains.
  glm::vec3 GetClosestUnitPosition(glm::vec3 inputPos) const;
  /// Rewrites the kill record from the status of every enemy of the stage.
  void SaveField();
  /// An emptied unit leaves the field and the floor slides up to the next one; after the last one
  /// the stage is finished. A unit that is not among the remaining ones changes nothing.
  void RemoveUnit(EnemyUnit* enemyUnit);

  /// The part of the stage done: 1 - remaining units / units at the start (0 without units).
  float ProgressFraction() const;
  /// Where the floor's boundary goes after a unit is cleared: 3 short of the lowest world z of the
  /// remaining units (the largest float when none remains).
  float FloorTargetZ() const;

  /// Parses a kill record into its entries, in order. Never throws: entries that do not parse
  /// (an empty or non-numeric number, one beyond 32 bits, a missing ":") are left out, and text
  /// after the last ";" is ignored. Range checks are the caller's.
  static std::vector<KillEntry> EncryptStringToIntArray(const std::string& value);
  /// The kill record for the given entries, in the saved form.
  static std::string KillRecordText(const std::vector<KillEntry>& entries);

 private:
  void LoadField();
  void Finish();

  std::vector<KillEntry> dead;
  std::string killRecord;
};

}  // namespace game
