/*
 * Tracks which enemy units of a stage remain and saves the dead enemies as text. StartField fills
 * the unit lists from the children, then replays the saved record through
 * EnemyUnit::KillAndRemove, which comes back here through SaveField and, for an emptied unit,
 * RemoveUnit. RemoveUnit moves the progress bar and the floor, and the last removal finishes the
 * stage. startEnemyUnits keeps the numbering fixed while enemyUnits shrinks.
 */
#include "game/flow/EnemyField.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string_view>

#include "extra/Prefs/PlayerPrefsExtra.h"
#include "game/characters/Enemy.h"
#include "game/flow/EnemyUnit.h"
#include "game/flow/Field.h"
#include "game/flow/Finish.h"
#include "game/flow/Floor.h"
#include "game/flow/GameManager.h"
#include "game/ui/ProgressBar.h"
#include "platform/assets/Fields.h"

namespace game {

using Extra::Prefs::PlayerPrefsExtra;

EnemyField* EnemyField::instance = nullptr;

namespace {

constexpr const char* KillRecordKey = "EnemyField";

// A whole token as a 32-bit decimal integer; false for anything else (empty, other characters,
// too many digits).
bool ParseNumber(std::string_view token, int& value) {
  const char* end = token.data() + token.size();
  // from_chars stops at the first character that does not fit, so "12x" fails the last == end
  // test. A minus sign is accepted: "-1" parses here and is dropped by the range check in
  // LoadField.
  auto [last, error] = std::from_chars(token.data(), end, value);
  return error == std::errc() && last == end && !token.empty();
}

// Appends the kill record of entries to text.
void AppendKillRecord(const std::vector<EnemyField::KillEntry>& entries, std::string& text) {
  // Sixteen characters are enough for a 32-bit number, which takes at most 11 with its sign.
  char number[16];
  for (const EnemyField::KillEntry& entry : entries) {
    text.append(number, std::to_chars(number, number + sizeof number, entry.unit).ptr);
    text += ':';
    text.append(number, std::to_chars(number, number + sizeof number, entry.enemy).ptr);
    text += ';';
  }
}

}  // namespace

void EnemyField::Describe(engine::Fields& f) { f("finish", finish); }

void EnemyField::Awake() { instance = this; }

void EnemyField::OnDestroy() {
  // Cleared only while it still points here, so a field destroyed after a newer one has registered
  // leaves the newer one in place.
  if (instance == this) instance = nullptr;
}

void EnemyField::StartField() {
  enemyUnits.clear();
  for (engine::Transform* child : transform().Children()) {
    if (auto* unit = child->sceneObject().GetComponent<EnemyUnit>()) {
      // Must be set before LoadField: without it RemoveEnemy returns early and an emptied unit
      // would stay in enemyUnits.
      unit->AttachedField = this;
      enemyUnits.push_back(unit);
    }
  }
  startEnemyUnits = enemyUnits;
  // The longest record, every enemy dead, sizes the record and its room in the store, so that a
  // kill saves it without taking from the heap.
  dead.clear();
  // Units of two and one enemies give "0:0;0:1;1:0;", so 12 characters are reserved. StartEnemies
  // is filled in EnemyUnit::Awake, which has to have run by now.
  for (size_t unit = 0; unit < startEnemyUnits.size(); ++unit)
    for (size_t enemy = 0; enemy < startEnemyUnits[unit]->StartEnemies.size(); ++enemy)
      dead.push_back({static_cast<int>(unit), static_cast<int>(enemy)});
  killRecord.clear();
  AppendKillRecord(dead, killRecord);
  PlayerPrefsExtra::Reserve(KillRecordKey, killRecord.size());
  dead.clear();
  killRecord.clear();
  LoadField();
}

glm::vec3 EnemyField::GetClosestUnitPosition(glm::vec3 inputPos) const {
  glm::vec3 closest = inputPos;
  float closestDistance = std::numeric_limits<float>::infinity();
  for (const EnemyUnit* unit : enemyUnits) {
    const glm::vec3 position = unit->transform().position();
    const float distance = glm::distance(position, inputPos);
    if (distance < closestDistance) {
      closestDistance = distance;
      closest = position;
    }
  }
  return closest;
}

void EnemyField::SaveField() {
  // Saved at every kill: the entries and the text are kept between kills.
  dead.clear();
  // Goes over startEnemyUnits, not enemyUnits, so that cleared units stay in the record and the
  // numbers mean the same at every save.
  for (size_t unit = 0; unit < startEnemyUnits.size(); ++unit) {
    const auto& enemies = startEnemyUnits[unit]->StartEnemies;
    for (size_t enemy = 0; enemy < enemies.size(); ++enemy)
      if (enemies[enemy] && enemies[enemy]->CurrentStatus() == Character::Status::Dead)
        dead.push_back({static_cast<int>(unit), static_cast<int>(enemy)});
  }
  killRecord.clear();
  AppendKillRecord(dead, killRecord);
  PlayerPrefsExtra::SetString(KillRecordKey, killRecord);
}

void EnemyField::LoadField() {
  const std::string record = PlayerPrefsExtra::GetString(KillRecordKey, "");
  if (record.empty()) return;
  // The whole record is parsed before the first kill, because each removal makes SaveField
  // overwrite the stored text with only the deaths applied so far.
  for (const KillEntry& entry : EncryptStringToIntArray(record)) {
    if (entry.unit < 0 || entry.unit >= static_cast<int>(startEnemyUnits.size())) continue;
    EnemyUnit* unit = startEnemyUnits[entry.unit];
    if (entry.enemy < 0 || entry.enemy >= static_cast<int>(unit->StartEnemies.size())) continue;
    // A repeated entry does no harm to the counts: RemoveEnemy no longer finds the enemy in
    // Enemies and returns.
    unit->KillAndRemove(unit->StartEnemies[entry.enemy]);
  }
}

void EnemyField::RemoveUnit(EnemyUnit* enemyUnit) {
  auto it = std::find(enemyUnits.begin(), enemyUnits.end(), enemyUnit);
  if (it == enemyUnits.end()) return;
  // Erased before the calls below, since ProgressFraction and FloorTargetZ both read enemyUnits.
  // Clearing the first of four units gives 1 - 3/4 = 0.25.
  enemyUnits.erase(it);
  if (ProgressBar::instance) ProgressBar::instance->SetPercent(ProgressFraction());
  if (Floor::instance) Floor::instance->Set(FloorTargetZ());
  if (enemyUnits.empty()) Finish();
}

void EnemyField::Finish() {
  if (Field::instance) Field::instance->OnStopRound();
  if (finish) finish->Activate();
  // Field::StartFight returns early once this is set, so no further fight starts.
  GameManager::Finished = true;
  // Past the chest: replaces the slide towards the next unit that RemoveUnit just asked for.
  if (Floor::instance && finish) Floor::instance->Set(finish->transform().position().z + 5);
}

float EnemyField::ProgressFraction() const {
  if (startEnemyUnits.empty()) return 0;
  return 1 - static_cast<float>(enemyUnits.size()) / static_cast<float>(startEnemyUnits.size());
}

float EnemyField::FloorTargetZ() const {
  float lowest = std::numeric_limits<float>::max();
  for (const EnemyUnit* unit : enemyUnits) lowest = std::min(lowest, unit->transform().position().z);
  // Units at z 12 and 20 give 9. With no unit left, subtracting 3 is lost to rounding and the
  // largest float comes back.
  return lowest - 3;
}

std::vector<EnemyField::KillEntry> EnemyField::EncryptStringToIntArray(const std::string& value) {
  std::vector<KillEntry> entries;
  const std::string_view text = value;
  size_t begin = 0;
  // Each pass handles the text up to the next ";", so a bad entry costs only itself: "0:2;x;1:0;"
  // yields 0:2 and 1:0.
  for (size_t end = text.find(';'); end != std::string_view::npos; begin = end + 1, end = text.find(';', begin)) {
    const std::string_view entry = text.substr(begin, end - begin);
    const size_t colon = entry.find(':');
    KillEntry parsed;
    // The split is at the first colon, so "1:2:3" is dropped because "2:3" is not a whole number.
    if (colon != std::string_view::npos && ParseNumber(entry.substr(0, colon), parsed.unit) &&
        ParseNumber(entry.substr(colon + 1), parsed.enemy))
      entries.push_back(parsed);
  }
  return entries;
}

std::string EnemyField::KillRecordText(const std::vector<KillEntry>& entries) {
  std::string text;
  AppendKillRecord(entries, text);
  return text;
}

}  // namespace game
