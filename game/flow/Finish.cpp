/*
 * Runs the chest at a stage's end, from opening its zone to bringing in the screen cover. Activate
 * enables the zone and, on a level's last stage, starts FinishingCheck, which keeps prompting the
 * rank field until it is blocked. Enter then either shows the hint and leaves CheckAnimation to
 * take it down, or starts Animation, closes the zone, holds the player still and has the level
 * loader save progress. AnimationCor doubles as the mark that the chest has been opened, so both
 * Enter and StartAnimation test it.
 */
#include "game/flow/Finish.h"

#include <algorithm>

#include "extra/Prefs/PlayerPrefsExtra.h"
#include "game/audio/SoundManager.h"
#include "game/economy/CurrencyAnimator.h"
#include "game/economy/Player.h"
#include "game/economy/RankField.h"
#include "game/flow/Cover.h"
#include "game/flow/GameManager.h"
#include "game/flow/Item.h"
#include "game/flow/LevelLoader.h"
#include "game/flow/Tutorial.h"
#include "game/ui/GameUI.h"
#include "game/ui/ItemUI.h"
#include "game/ui/Joystick.h"
#include "game/ui/UIManager.h"
#include "platform/assets/Content.h"
#include "platform/assets/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleEffect.h"
#include "platform/ui/Canvas.h"

namespace game {

Finish* Finish::instance = nullptr;

namespace {

// What the end-of-level check depends on; the check runs again when any of it changes.
struct FinishingInputs {
  int carriedBrains = 0;
  int droppedBrains = 0;
  int rankLevel = 0;
  int rankBank = 0;
  bool operator==(const FinishingInputs&) const = default;
};

// A missing save key or a missing currency animator counts as 0 brains, so the snapshot can be
// taken whatever the scene holds. The rank field itself must exist.
FinishingInputs ReadFinishingInputs(const RankField& rank) {
  const int brains = static_cast<int>(Data::GameData::Currency::Brains);
  return {Extra::Prefs::PlayerPrefsExtra::GetInt(Data::CurrencyName(Data::GameData::Currency::Brains), 0),
          CurrencyAnimator::instance ? CurrencyAnimator::instance->GetDroppedCurrencyAmount(brains) : 0, rank.PropertyLevel(),
          rank.Bank()};
}

// The rank field has read its saved value (it does so on its first frame, after the level loader
// has seeded it and credited the dropped currencies).
bool RankFieldReady() { return !RankField::instance || RankField::instance->PropertyLevel() >= 0; }

}  // namespace

void Finish::Describe(engine::Fields& f) {
  // The template stays optional because null selects the empty-chest branch of Animation; the
  // required references are used without a null check.
  f("itemTemplate", itemTemplate).Required("emptyParticleSystem", emptyParticleSystem);
  f.Required("lidTransform", lidTransform).Required("itemSpawnPoint", itemSpawnPoint);
  f.Required("canvas", canvas).Required("triggerCollider", triggerCollider);
}

void Finish::Awake() {
  instance = this;
  if (GameManager::instance) canvas->worldCamera = GameManager::instance->MainCamera();
}

void Finish::OnDestroy() {
  // Clears the pointer only if it is still this chest's, so a chest destroyed after its successor
  // registered does not wipe the new one.
  if (instance == this) instance = nullptr;
}

bool Finish::IsFinalStage() { return LevelLoader::instance && LevelLoader::instance->IsFinalStage(); }

bool Finish::IsRankBlocked() { return !RankField::instance || RankField::instance->IsBlocked(); }

void Finish::ShowHint(bool show) { canvas->sceneObject().SetActive(show); }

void Finish::Activate() {
  triggerCollider->SetEnabled(true);
  if (IsFinalStage()) {
    // Stopping the earlier check first keeps a second Activate from leaving two loops prompting
    // the rank field.
    StopRoutine(finishingCheckCor);
    finishingCheckCor = StartRoutine(FinishingCheck());
  }
  if (Tutorial::instance) Tutorial::instance->FinishTutorial();
}

engine::Routine Finish::FinishingCheck() {
  if (!RankFieldReady()) co_await engine::WaitUntil(RankFieldReady);
  // Read only after the wait, since RankFieldReady also holds when there is no rank field; the
  // null test below covers that case.
  RankField* rank = RankField::instance;
  if (!rank) co_return;
  FinishingInputs checked = ReadFinishingInputs(*rank);
  rank->CheckForAvailableFinishing();
  while (!rank->IsBlocked()) {
    co_await engine::NextFrame();
    const FinishingInputs now = ReadFinishingInputs(*rank);
    if (now == checked) continue;
    // The snapshot is stored before the call, so if the check itself changes the level or bank,
    // the next frame sees a difference and checks again.
    checked = now;
    rank->CheckForAvailableFinishing();
  }
}

void Finish::Enter() {
  if (AnimationCor.generation != 0) return;
  // Both conditions are needed for the hint: on stage 2 of 3 the chest opens even while the rank
  // field takes payments, on stage 3 of 3 it waits for the block.
  if (!IsRankBlocked() && IsFinalStage()) {
    ShowHint(true);
    StartCheck();
    return;
  }
  StartAnimation();
  DeActivate();
  if (Player::instance && Player::instance->ThisRigidbody()) Player::instance->ThisRigidbody()->SetKinematic(true);
  if (Joystick::instance) Joystick::instance->Lock();
  ShowHint(false);
  if (LevelLoader::instance) LevelLoader::instance->Finish();
}

void Finish::DeActivate() {
  triggerCollider->SetEnabled(false);
  if (UIManager::instance && UIManager::instance->GameUI) UIManager::instance->GameUI->Hide();
}

void Finish::StartCheck() {
  // Walking in again replaces the running check, so one loop at a time controls the hint.
  StopRoutine(CheckCor);
  CheckCor = StartRoutine(CheckAnimation());
}

engine::Routine Finish::CheckAnimation() {
  while (true) {
    co_await engine::WaitSeconds(CheckInterval);
    if (IsRankBlocked()) {
      ShowHint(false);
      co_return;
    }
  }
}

void Finish::StartAnimation() {
  if (AnimationCor.generation != 0) return;
  AnimationCor = StartRoutine(Animation());
}

engine::Routine Finish::Animation() {
  isTimeToHideTutorial = true;
  co_await engine::WaitSeconds(OpenDelay);

  const glm::quat closed = engine::EulerDegrees(LidClosedEuler), open = engine::EulerDegrees(LidOpenEuler);
  // Time is added before the pose is set, so the lid moves on the first pass. With 0.125 s frames
  // the fractions are 0.42, 0.83 and then 0.375 / 0.3, which min holds at 1.
  for (float elapsed = 0; elapsed < LidTime;) {
    elapsed += engine::Time::deltaTime();
    lidTransform->SetRotation(engine::Lerp(closed, open, std::min(elapsed / LidTime, 1.0f)));
    co_await engine::NextFrame();
  }
  lidTransform->SetRotation(open);

  if (itemTemplate) {
    const glm::vec3 start = itemSpawnPoint->position(), end = start + glm::vec3(0, RiseHeight, 0);
    engine::SceneObject& itemObject = engine::Instantiate(*itemTemplate, start, itemTemplate->rotation());
    engine::Transform& item = itemObject.transform;
    // The full scale is kept aside because each pass scales from it; multiplying the running scale
    // would compound. There is no wait between placing the item and the first pass, which shrinks
    // it. At 0.125 s of 0.5 s it has a quarter of its size and has risen 0.25.
    const glm::vec3 scale = item.localScale;
    if (UIManager::instance && UIManager::instance->ItemUI) {
      // A template without an Item component still opens the panel, with an empty name and a black
      // outline.
      const Item* reward = itemObject.GetComponent<Item>();
      UIManager::instance->ItemUI->Activate(reward ? reward->ItemName() : std::string(),
                                            reward ? reward->OutLineColor() : glm::vec4(0, 0, 0, 1));
    }
    if (SoundManager::instance) SoundManager::instance->PlayItemAppearSound();
    for (float elapsed = 0; elapsed < RiseTime;) {
      elapsed += engine::Time::deltaTime();
      const float t = engine::Clamp01(elapsed / RiseTime);
      item.localScale = scale * t;
      item.SetPosition(engine::Lerp(start, end, t));
      co_await engine::NextFrame();
    }
    item.localScale = scale;
    item.SetPosition(end);
    co_await engine::WaitSeconds(ItemShowTime);
  } else {
    emptyParticleSystem->Play();
    if (SoundManager::instance) SoundManager::instance->PlayEmptyAppearSound();
    co_await engine::WaitSeconds(EmptyPanelDelay);
    if (UIManager::instance && UIManager::instance->ItemUI) UIManager::instance->ItemUI->ActivateEmpty();
    co_await engine::WaitSeconds(EmptyShowTime);
  }
  // Reached by both branches, after about 3.8 s with a reward (0.5 + 0.3 + 0.5 + 2.5) and 4.3 s
  // without (0.5 + 0.3 + 0.5 + 3).
  if (Cover::instance) Cover::instance->In();
}

}  // namespace game
