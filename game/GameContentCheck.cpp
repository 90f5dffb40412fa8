/*
 * Finds content that loads well but would fail once the game computes an index or a path from it.
 * Loaded judges single assets by their values. Built sees objects: it checks stage layouts,
 * records the tables of friend templates, and for a scene with a level loader compares what
 * levels, ranks and labs reach with the files and tables that exist. The recorded friend tables
 * are the state shared between calls, so templates must be built before the play scene. Problems
 * are appended to the caller's issues, and checking goes on where it can, so one run reports many.
 */
#include "game/GameContentCheck.h"

#include <algorithm>

#include "game/audio/SoundManager.h"
#include "game/characters/CharacterCaps.h"
#include "game/characters/Enemy.h"
#include "game/characters/Friend.h"
#include "game/characters/Gun.h"
#include "game/economy/Lab.h"
#include "game/economy/ObjectPool.h"
#include "game/economy/RankField.h"
#include "game/flow/EnemyField.h"
#include "game/flow/EnemyUnit.h"
#include "game/flow/Field.h"
#include "game/flow/FieldLine.h"
#include "game/flow/Finish.h"
#include "game/flow/LevelLoader.h"
#include "game/flow/data/GameData.h"
#include "game/flow/data/MoveData.h"
#include "game/ui/ProgressBar.h"
#include "platform/core/SceneObject.h"

namespace game {

using engine::ContentIssue;
using engine::SceneObject;

namespace {

// Climbs from the object to its root, putting each parent's name in front, so a gun in a hand of a
// body reads "Body/Hand/Gun". Siblings of the same name get the same path.
std::string PathOf(const SceneObject& object) {
  std::string path = object.name;
  for (const engine::Transform* t = object.transform.parent(); t; t = t->parent()) path = t->sceneObject().name + "/" + path;
  return path;
}

// Results follow the order of tops, which matters to a caller that takes the first one, as
// CheckFriends does with the sound manager.
template <class T>
std::vector<T*> AllIn(const std::vector<SceneObject*>& tops) {
  std::vector<T*> found;
  for (SceneObject* top : tops)
    for (T* c : top->GetComponentsInChildren<T>(true)) found.push_back(c);
  return found;
}

// Which entries of a table are set.
template <class T>
std::vector<bool> SetEntries(const std::vector<T*>& table) {
  // Flags in place of pointers let a table be kept after the objects it came from are gone, and
  // let EntryProblem serve tables of different types.
  std::vector<bool> set;
  for (T* entry : table) set.push_back(entry != nullptr);
  return set;
}

// What is wrong with reading entry index of a table with those entries set, or an empty text.
std::string EntryProblem(const std::vector<bool>& table, int index) {
  // The range test has to come first, as the lookup after it has no bounds check of its own. Index
  // 3 in a table of three entries ends here, and so does a negative index.
  if (index < 0 || index >= static_cast<int>(table.size()))
    return "entry " + std::to_string(index) + " is read, but the table has " + std::to_string(table.size()) + " entries";
  if (!table[static_cast<size_t>(index)]) return "entry " + std::to_string(index) + " is read, but it is null";
  return {};
}

// Searching backwards from position 0 can match only at the start, which makes this a prefix test:
// "Levels/Level 2 1" passes and "LevelData/LevelData 2" does not.
bool IsLayout(const std::string& resourcePath) { return resourcePath.rfind("Levels/", 0) == 0; }

// These two must spell paths just as the level loader does, or the checks would look for the wrong
// files. Level 3 gives "LevelData/LevelData 3", and its stage 2 gives "Levels/Level 3 2".
std::string LevelDataPath(int level) { return "LevelData/LevelData " + std::to_string(level); }
std::string LayoutPath(int level, int stage) { return "Levels/Level " + std::to_string(level) + " " + std::to_string(stage); }

}  // namespace

// Holds the rules that need one asset and no scene. The casts pick out the two asset types that
// have such rules; an asset of another type passes through without an issue.
void GameContentCheck::Loaded(const std::string& resourcePath, const engine::DataAsset& asset,
                              std::vector<ContentIssue>& issues) {
  const std::string file = engine::Content::DisplayName(resourcePath);
  // The comparison is strict, so an IdleDistance equal to StopDistance is reported as well.
  if (const auto* move = dynamic_cast<const Data::Move::MoveData*>(&asset)) {
    // An idle mover that stopped within StopDistance must not count as pushed away at once.
    if (!(move->IdleDistance > move->StopDistance))
      issues.push_back({file, "", "MoveData.IdleDistance",
                        "expected more than StopDistance (" + std::to_string(move->StopDistance) + "), got " +
                            std::to_string(move->IdleDistance)});
  }
  if (const auto* data = dynamic_cast<const Data::GameData*>(&asset)) {
    const auto& keys = data->KeysToDelete;
    if (std::find(keys.begin(), keys.end(), "EnemyField") == keys.end())
      issues.push_back(
          {file, "", "GameData.KeysToDelete",
           "expected \"EnemyField\" among the keys: a level's last kill record would empty the next level's first stage"});
    // The number of the currency is the index of its sprite, so entries 0 and 1 must both be set.
    // Further entries are not looked at.
    for (int kind = 0; kind < 2; ++kind)
      if (std::string problem = EntryProblem(SetEntries(data->CurrencySprites), kind); !problem.empty())
        issues.push_back(
            {file, "", "GameData.CurrencySprites",
             problem + " (the price label's icon for " + Data::CurrencyName(static_cast<Data::GameData::Currency>(kind)) + ")"});
  }
}

// Sorts what was built by its path and components, not by a declared kind. A layout is known by
// its path, a friend template by a Friend on its single top object, and a play scene by a
// LevelLoader anywhere in it.
void GameContentCheck::Built(const std::string& resourcePath, const std::vector<SceneObject*>& tops,
                             std::vector<ContentIssue>& issues) {
  if (tops.empty()) return;
  const std::string file = engine::Content::DisplayName(resourcePath);
  if (IsLayout(resourcePath)) CheckLayout(resourcePath, *tops.front(), issues);
  // The key is the template's resource path, since CheckFriends later looks it up by the path an
  // ObjectPool names. Nothing is judged yet: which entries are read depends on the labs of the
  // play scene.
  if (const Friend* made = tops.front()->GetComponent<Friend>(); made && tops.size() == 1) {
    FriendTables& tables = friends[resourcePath];
    tables.file = file;
    tables.object = PathOf(made->sceneObject());
    tables.friendsData = SetEntries(made->friendsData);
    tables.characterHolders = SetEntries(made->characterHolders);
    tables.gunsData = SetEntries(made->gunsData);
    // The assignment inside the condition is meant: it keeps whether there is a gun at all.
    // Without the flag, a friend with no gun would look like one whose GunHolders table is empty,
    // and CheckFriends would report it.
    if ((tables.hasGun = made->gun != nullptr)) {
      tables.gunObject = PathOf(made->gun->sceneObject());
      tables.gunHolders = SetEntries(made->gun->GunHolders);
    }
    if ((tables.hasCaps = made->Caps != nullptr)) {
      tables.capsObject = PathOf(made->Caps->sceneObject());
      tables.caps = SetEntries(made->Caps->meshRenderers);
    }
  }
  // Runs after the recording above and relies on friend templates from earlier calls.
  for (LevelLoader* loader : AllIn<LevelLoader>(tops)) CheckPlayScene(file, loader->sceneObject(), tops, issues);
}

void GameContentCheck::CheckLayout(const std::string& resourcePath, SceneObject& root, std::vector<ContentIssue>& issues) {
  const std::string file = engine::Content::DisplayName(resourcePath);
  // The later checks need this component, so a layout without it gets this one issue and its units
  // are not examined.
  const EnemyField* field = root.GetComponent<EnemyField>();
  if (!field) {
    issues.push_back({file, root.name, "", "a stage layout's root needs an EnemyField (the level loader starts it)"});
    return;
  }
  // The field's reference and the presence of a chest are tested apart, because a layout can hold
  // a Finish that the field does not point to.
  if (!field->finish)
    issues.push_back(
        {file, root.name, "EnemyField.finish", "required in a stage layout: the chest that opens when the last unit falls"});
  if (root.GetComponentsInChildren<game::Finish>(true).empty())
    issues.push_back({file, root.name, "", "a stage layout needs a chest (an object with a Finish)"});
  layouts.insert(resourcePath);

  // Each zombie takes its unit's level: its values by the level, its model by the level less one.
  for (const EnemyUnit* unit : root.GetComponentsInChildren<EnemyUnit>(true)) {
    // One level serves two tables with different offsets: level 3 reads enemyDatas entry 3 but
    // characterHolders entry 2. Both are checked for each zombie, as each has tables of its own.
    const int level = unit->EnemiesLevel;
    for (const Enemy* enemy : unit->Enemies) {
      if (!enemy) continue;
      const std::string who = " of \"" + PathOf(enemy->sceneObject()) + "\"";
      if (std::string problem = EntryProblem(SetEntries(enemy->enemyDatas), level); !problem.empty())
        issues.push_back({file, PathOf(unit->sceneObject()), "EnemyUnit.EnemiesLevel",
                          "level " + std::to_string(level) + " reads Enemy.enemyDatas" + who + ": " + problem});
      // Clamping makes levels 0 and 1 share model 0. A negative level also lands on model 0 here,
      // and it is the enemyDatas check above that reports it.
      const int model = std::clamp(level - 1, 0, 1000);
      if (std::string problem = EntryProblem(SetEntries(enemy->characterHolders), model); !problem.empty())
        issues.push_back({file, PathOf(unit->sceneObject()), "EnemyUnit.EnemiesLevel",
                          "level " + std::to_string(level) + " reads Enemy.characterHolders" + who + ": " + problem});
    }
  }
}

// The object must carry a LevelLoader, as the pointer is dereferenced without a test; Built passes
// only objects it found through one. The labs' levels are gathered before CheckFriends, which
// needs them all.
void GameContentCheck::CheckPlayScene(const std::string& file, SceneObject& loaderObject, const std::vector<SceneObject*>& tops,
                                      std::vector<ContentIssue>& issues) {
  const LevelLoader& loader = *loaderObject.GetComponent<LevelLoader>();
  CheckLevels(file, loader, issues);
  CheckProperties(file, loader, tops, issues);

  // The friend and gun levels every lab hands out, over every level its table reaches.
  std::vector<LabLevels> labs;
  // With three upgrade rows, a lab that is always repaired is tried at levels 0 to 3, and one that
  // needs repair at levels 0 to 2. An empty table in the second case gives a highest level of -1,
  // so no levels are handed on.
  for (const Lab* lab : AllIn<Lab>(tops)) {
    const int rows = static_cast<int>(lab->PropertyData->Upgrades.size());
    // A lab that must be repaired first is activated one level below its property level.
    const int highest = lab->IsAwlaysRepaired ? rows : rows - 1;
    LabLevels handed{PathOf(lab->sceneObject()), {}};
    // Levels are pushed in order from 0, so the position in the list is the lab level that
    // CheckFriends puts in its message.
    for (int level = 0; level <= highest; ++level) handed.levels.push_back(Lab::FriendLevels(lab->SpawnFriendType, level));
    labs.push_back(std::move(handed));
  }
  CheckFriends(file, labs, tops, issues);
}

// Follows the loader's own path from MaxLevel to each level's data and from there to each stage's
// layout. Missing data or a bad stage count skips only that level, so later levels are still
// checked.
void GameContentCheck::CheckLevels(const std::string& file, const LevelLoader& loader, std::vector<ContentIssue>& issues) {
  const std::string at = PathOf(loader.sceneObject());
  if (loader.MaxLevel < 1) {
    issues.push_back({file, at, "LevelLoader.MaxLevel", "expected at least 1, got " + std::to_string(loader.MaxLevel)});
    return;
  }
  // Counts only levels whose data could be read and has a stage, and stays 0 when there are none.
  int mostStages = 0;
  for (int level = 1; level <= loader.MaxLevel; ++level) {
    const std::string dataPath = LevelDataPath(level);
    if (!engine::Content::Exists(dataPath)) {
      issues.push_back({file, at, "LevelLoader.MaxLevel",
                        "level " + std::to_string(level) + " of " + std::to_string(loader.MaxLevel) + " has no data: no file " +
                            engine::Content::DisplayName(dataPath)});
      continue;
    }
    const Data::Level::LevelData* data = nullptr;
    // A file that exists can still fail to load, and an error escaping here would end the check of
    // the remaining levels.
    try {
      data = engine::Content::Load<Data::Level::LevelData>(dataPath);
    } catch (const engine::ContentError&) {
      // The data file's own problems are reported with it.
      continue;
    }
    const std::string dataFile = engine::Content::DisplayName(dataPath);
    if (data->LevelStagesAmount < 1) {
      issues.push_back({dataFile, "", "LevelData.LevelStagesAmount",
                        "expected at least 1 stage, got " + std::to_string(data->LevelStagesAmount)});
      continue;
    }
    mostStages = std::max(mostStages, data->LevelStagesAmount);
    for (int stage = 1; stage <= data->LevelStagesAmount; ++stage) {
      const std::string layout = LayoutPath(level, stage);
      if (!engine::Content::Exists(layout))
        issues.push_back({dataFile, "", "LevelData.LevelStagesAmount",
                          "stage " + std::to_string(stage) + " of " + std::to_string(data->LevelStagesAmount) +
                              " has no layout: no file " + engine::Content::DisplayName(layout)});
    }
  }
  // A level needs one marker fewer than it has stages: five stages need four, so a bar with three
  // is reported. The size is cast to int because mostStages - 1 is -1 when no level counted, and
  // in an unsigned comparison that would be a huge number.
  if (const ProgressBar* bar = loader.progressBar; bar && mostStages - 1 > static_cast<int>(bar->stages.size()))
    issues.push_back({file, PathOf(bar->sceneObject()), "ProgressBar.stages",
                      "a level of " + std::to_string(mostStages) + " stages shows " + std::to_string(mostStages - 1) +
                          " markers, but the bar has " + std::to_string(bar->stages.size())});
}

// Covers the price tables in general, then the two places where the currency matters: the first
// lab and the rank. Last comes the room the friends' line needs for each rank.
void GameContentCheck::CheckProperties(const std::string& file, const LevelLoader& loader, const std::vector<SceneObject*>& tops,
                                       std::vector<ContentIssue>& issues) {
  using Currency = Data::GameData::Currency;
  // Issues name the data file, not the scene, since that is where a price is changed. A table
  // shared by several properties is walked once for each, so its issues repeat.
  for (const Property* property : AllIn<Property>(tops)) {
    const auto& rows = property->PropertyData->Upgrades;
    const std::string data = engine::Content::DisplayName(property->PropertyData->resourcePath);
    if (rows.empty())
      issues.push_back({data, "", "PropertyData.Upgrades",
                        "expected at least one upgrade (used by \"" + PathOf(property->sceneObject()) + "\")"});
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].price <= 0)
        issues.push_back({data, "", "PropertyData.Upgrades[" + std::to_string(i) + "].price",
                          "expected a price above 0, got " + std::to_string(rows[i].price)});
  }

  const std::string at = PathOf(loader.sceneObject());
  // The order of the tests matters: the lab may be unset, and front() must not be called on an
  // empty table.
  if (const Lab* first = loader.firstUpgradedLab;
      first && !first->PropertyData->Upgrades.empty() && first->PropertyData->Upgrades.front().currency != Currency::Coins)
    issues.push_back(
        {engine::Content::DisplayName(first->PropertyData->resourcePath), "", "PropertyData.Upgrades[0].currency",
         "expected Coins: the tutorial has the player repair \"" + PathOf(first->sceneObject()) + "\" with the coins it drops"});

  for (const RankField* rank : AllIn<RankField>(tops)) {
    const std::string rankAt = PathOf(rank->sceneObject());
    const auto* table = rank->PropertyData;
    if (rank->PropertyName != "Rank")
      issues.push_back({file, rankAt, "RankField.PropertyName",
                        "expected \"Rank\" (the key the level loader seeds), got \"" + rank->PropertyName + "\""});
    // Compares addresses, so a second table with equal contents is still reported: the loader and
    // the field must share one asset.
    if (loader.RankData != table)
      issues.push_back({file, at, "LevelLoader.RankData", "expected the rank field's table, as \"" + rankAt + "\" uses it"});
    // A level can only be finished once the brains on hand cannot buy another rank.
    for (size_t i = 0; i < table->Upgrades.size(); ++i)
      if (table->Upgrades[i].currency != Currency::Brains)
        issues.push_back({engine::Content::DisplayName(table->resourcePath), "",
                          "PropertyData.Upgrades[" + std::to_string(i) + "].currency",
                          "expected Brains: \"" + rankAt + "\" is paid in brains"});

    // Each rank lengthens the line by one slot; the frame shows the slots in one or two rows.
    const int rows = static_cast<int>(table->Upgrades.size());
    // Ranks stop at the end of the table or at maxFieldLevel, whichever is lower. The loop below
    // still tries rank 0 when the table is empty.
    const int highest = std::min(rank->IsAwlaysRepaired ? rows : rows - 1, RankField::maxFieldLevel);
    for (const Field* field : AllIn<Field>(tops)) {
      const FieldLine* line = field->FieldLine;
      for (int level = 0; level <= std::max(highest, 0); ++level) {
        // Rank 0 has two slots. Past OneRowLimit the slots are split and the first row takes the
        // odd one: rank 5 has 7 slots, which split into 4 and 3, so entries 3 and 2 are the
        // highest read.
        const int count = level + 2;
        const int second = count <= FieldLine::OneRowLimit ? 0 : count / 2;
        const int first = count - second;
        const std::pair<const char*, const std::vector<engine::Transform*>*> needs[] = {
            {"FieldLine.PointsFirst", &line->PointsFirst}, {"FieldLine.PointsSecond", &line->PointsSecond}};
        // Kept in the same order as needs, as one index picks from both. A row with no slots is
        // skipped below, since its last entry would be -1.
        const int counts[] = {first, second};
        for (int row = 0; row < 2; ++row)
          if (counts[row] > 0)
            if (std::string problem = EntryProblem(SetEntries(*needs[row].second), counts[row] - 1); !problem.empty())
              issues.push_back({file, PathOf(line->sceneObject()), needs[row].first,
                                "rank " + std::to_string(level) + " shows " + std::to_string(count) + " slots: " + problem});
      }
    }
  }
}

// Joins three sources: the levels from the labs, the tables recorded for the pool's friend
// template, and the scene's sound manager. Every lab level is tried against every table, so one
// short table can give several issues, each naming the lab and level that reach it.
void GameContentCheck::CheckFriends(const std::string& file, const std::vector<LabLevels>& labs,
                                    const std::vector<SceneObject*>& tops, std::vector<ContentIssue>& issues) {
  for (const ObjectPool* pool : AllIn<ObjectPool>(tops)) {
    auto found = friends.find(pool->friendTemplate->path());
    // A friend template that did not build is reported with its own file.
    if (found == friends.end()) continue;
    const FriendTables& tables = found->second;
    // Stays null when the scene has no sound manager, and the pitch check is then left out.
    const std::vector<float>* pitches = nullptr;
    std::string soundAt;
    if (const auto sounds = AllIn<SoundManager>(tops); !sounds.empty()) {
      pitches = &sounds.front()->gunLevelPitches;
      soundAt = PathOf(sounds.front()->sceneObject());
    }
    for (const LabLevels& lab : labs) {
      for (size_t labLevel = 0; labLevel < lab.levels.size(); ++labLevel) {
        const auto [friendLevel, gunLevel] = lab.levels[labLevel];
        const std::string why = "\"" + lab.lab + "\" at level " + std::to_string(labLevel) + " makes friends of level " +
                                std::to_string(friendLevel) + " with gun level " + std::to_string(gunLevel) + ": ";
        // An empty problem is dropped here, so the result of EntryProblem can be passed on without
        // a test at each call. The text in front tells which lab level leads to the entry, as the
        // table alone would not show it.
        auto report = [&](const std::string& where, const std::string& object, const char* field, const std::string& problem) {
          if (!problem.empty()) issues.push_back({where, object, field, why + problem});
        };
        report(tables.file, tables.object, "Friend.friendsData", EntryProblem(tables.friendsData, friendLevel));
        report(tables.file, tables.object, "Friend.characterHolders", EntryProblem(tables.characterHolders, friendLevel));
        report(tables.file, tables.object, "Friend.gunsData", EntryProblem(tables.gunsData, gunLevel));
        // Shooters carry gun model, cap and shot pitch gunLevel - 2.
        if (gunLevel <= 1) continue;
        // Gun level 2 reads entry 0 and gun level 5 reads entry 3. Levels 0 and 1 have left the
        // loop body above, so the index is not negative.
        const int gun = gunLevel - 2;
        if (tables.hasGun) report(tables.file, tables.gunObject, "Gun.GunHolders", EntryProblem(tables.gunHolders, gun));
        if (tables.hasCaps) report(tables.file, tables.capsObject, "CharacterCaps.meshRenderers", EntryProblem(tables.caps, gun));
        // Pitches are plain numbers with no null to look for, and the index is known to be at
        // least 0, so only the upper end is tested.
        if (pitches && gun >= static_cast<int>(pitches->size()))
          report(file, soundAt, "SoundManager.gunLevelPitches",
                 "entry " + std::to_string(gun) + " is read, but the table has " + std::to_string(pitches->size()) + " entries");
      }
    }
  }
}

}  // namespace game
