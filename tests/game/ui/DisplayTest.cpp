// The in-game display of the play scene: the start screen's caption and its slide away when the
// game starts (also from a touch on the scene's first frame), the progress bar's markers and fill,
// the currency counters, the fight button's grow, the death overlay's fade, the friends-alive
// counter and the rank burst.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "extra/Prefs/PlayerPrefsExtra.h"
#include "game/flow/GameManager.h"
#include "game/ui/AttackButton.h"
#include "game/ui/DeathUI.h"
#include "game/ui/FriendsAliveUI.h"
#include "game/ui/GameUI.h"
#include "game/ui/ProgressBar.h"
#include "game/ui/RankUI.h"
#include "game/ui/StartUI.h"
#include "game/ui/UIManager.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/ParticleEffect.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/TestGame.h"

namespace {

using Extra::Prefs::PlayerPrefsExtra;
using game::GameManager;
using game::UIManager;

// The accessors look up the singletons on every call instead of caching them, so they stay right
// when a test loads the scene again. References taken from them belong to the scene that was
// loaded at that moment.
class DisplayTest : public ::testing::Test {
 protected:
  // The time scale is global and outlives the fixture. TearDown also runs after a failed
  // assertion, so a test that stops with the clock paused does not slow down the next one.
  void TearDown() override { engine::Time::SetTimeScale(1); }
  void Load() {
    game.Load("Scenes/Game");
    game.Step();
  }
  game::StartUI& Start() { return *UIManager::instance->StartUI; }
  game::GameUI& Hud() { return *UIManager::instance->GameUI; }
  game::ProgressBar& Bar() { return *game::ProgressBar::instance; }
  std::string TextAt(const std::string& path) { return game.scene().Find(path)->GetComponent<engine::Text>()->text; }
  // Press and release come without a frame between them, so even the shortest tap has to start the
  // game. 540 is the middle of the 1080-pixel wide screen.
  void TouchJoystick() {
    game.PointerDown(540, 500);
    game.PointerUp(540, 500);
  }

  test::TestGame game;
};

TEST_F(DisplayTest, StartScreenCaptionsTheSavedLevel) {
  struct Case {
    int saved;
    const char* caption;
    const char* barStart;
    const char* barEnd;
  };
  // The bar runs from the saved level to the one after it, so 7 gives "7" and "8". A negative save
  // is shown as level 1.
  for (const Case& c : std::vector<Case>{
           {1, "LEVEL 1", "1", "2"}, {7, "LEVEL 7", "7", "8"}, {12, "LEVEL 12", "12", "13"}, {-5, "LEVEL 1", "1", "2"}}) {
    SCOPED_TRACE(c.saved);
    // Saved before each load because the captions are filled in when the scene starts.
    PlayerPrefsExtra::SetInt("Level", c.saved);
    Load();
    EXPECT_EQ(Start().LevelText->text, c.caption);
    EXPECT_EQ(Bar().startText->text, c.barStart);
    EXPECT_EQ(Bar().endText->text, c.barEnd);
    EXPECT_TRUE(Start().sceneObject().activeInHierarchy());
    EXPECT_FALSE(Hud().sceneObject().activeSelf());
  }
}

TEST_F(DisplayTest, GameStartShowsTheHudAndSlidesTheStartScreenAway) {
  Load();
  // The resting positions are noted before the touch, since the slide is checked as an offset from
  // them.
  const glm::vec3 caption = Start().LevelText->transform().localPosition;
  const glm::vec3 button = Start().ButtonSettingsGO->transform.localPosition;
  TouchJoystick();
  game.Step();
  EXPECT_TRUE(GameManager::Started);
  EXPECT_TRUE(Hud().sceneObject().activeInHierarchy());
  // Halfway through the slide everything is halfway.
  game.RunFor(Start().HideTime / 2 - 1.0f / 60);
  // Half of the full 300 units, with 12 units of slack for the frame on which the slide is
  // sampled.
  EXPECT_NEAR(Start().LevelText->transform().localPosition.y - caption.y, 150, 12);
  EXPECT_NEAR(Start().TapToStartText->color.a, 0.45f, 0.05f);
  game.RunFor(Start().HideTime);
  EXPECT_FALSE(Start().sceneObject().activeSelf());
  // The end is compared exactly: the last frame must land on the final offset and not merely near
  // it. The caption moves 300 units and the settings button 200.
  EXPECT_EQ(Start().LevelText->transform().localPosition, caption + glm::vec3(0, 300, 0));
  EXPECT_EQ(Start().ButtonSettingsGO->transform.localPosition, button + glm::vec3(0, 200, 0));
  EXPECT_EQ(Start().TapToStartText->color.a, 0);
}

TEST_F(DisplayTest, GameStartedBeforeTheDisplaysFirstFrameStillShowsTheHud) {
  // A touch on the scene's first frame.
  game.Load("Scenes/Game");
  // The touch arrives before any frame has run, so it waits in the input until the first step
  // handles it.
  TouchJoystick();
  game.Step(2);
  EXPECT_TRUE(GameManager::Started);
  EXPECT_TRUE(Hud().sceneObject().activeInHierarchy());
  game.RunFor(1);
  EXPECT_FALSE(Start().sceneObject().activeSelf());

  // The game started before the display's first frame ran at all (by whatever starts first in
  // that frame): the display catches up instead of waiting for an event that has passed.
  game.Load("Scenes/Game");
  // Called between loading and the first step, so the start is announced before the display has
  // had a frame in which to listen for it.
  GameManager::instance->StartGame();
  game.Step();
  EXPECT_TRUE(Hud().sceneObject().activeInHierarchy());
  game.RunFor(1);
  EXPECT_FALSE(Start().sceneObject().activeSelf());
}

TEST_F(DisplayTest, HideOfNoDurationEndsAtOnceWithoutNaN) {
  Load();
  const glm::vec3 caption = Start().LevelText->transform().localPosition;
  Start().HideTime = 0;
  // A paused clock makes the frame's time 0 as well: 0 of 0 seconds must not divide.
  engine::Time::SetTimeScale(0);
  game.Step();
  // Confirms that the paused step really gave a frame time of 0; without it the test would not
  // reach the 0 of 0 case.
  ASSERT_EQ(engine::Time::deltaTime(), 0);
  Start().Hide();
  // Read straight after Hide with no step between, so a slide of no duration has to reach its end
  // inside the call.
  const glm::vec3 moved = Start().LevelText->transform().localPosition;
  EXPECT_FALSE(std::isnan(moved.y));
  EXPECT_EQ(moved, caption + glm::vec3(0, 300, 0));
  EXPECT_EQ(Start().TapToStartText->color.a, 0);
  engine::Time::SetTimeScale(1);
  // The end values are set at once, but switching the screen off is allowed two more frames with
  // the clock running.
  game.Step(2);
  EXPECT_FALSE(Start().sceneObject().activeSelf());
}

TEST_F(DisplayTest, ProgressBarMarksTheStagesAndFillsOverTheLevel) {
  Load();
  struct Case {
    int stage, total;
    std::vector<float> markerX;  // in bar lengths
    int passed;
    float emptyFill, fullFill;
  };
  // Markers stand on the borders between stages, measured from the bar's middle: border i lies at
  // i / total - 1/2, so 3 stages give 1/3 - 1/2 = -1/6 and 2/3 - 1/2 = 1/6. The fill of a stage
  // runs from (stage - 1) / total to stage / total, so stage 2 of 3 goes from 1/3 to 2/3. A single
  // stage has no border and fills the whole bar.
  const std::vector<Case> cases = {
      {1, 1, {}, 0, 0, 1},
      {1, 3, {-1.0f / 6, 1.0f / 6}, 0, 0, 1.0f / 3},
      {2, 3, {-1.0f / 6, 1.0f / 6}, 1, 1.0f / 3, 2.0f / 3},
      {3, 3, {-1.0f / 6, 1.0f / 6}, 2, 2.0f / 3, 1},
      {5, 5, {-0.3f, -0.1f, 0.1f, 0.3f}, 4, 0.8f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stage) + " of " + std::to_string(c.total));
    Bar().Setup(c.stage, c.total, 4);
    int shown = 0;
    // Counts the markers that are switched on, because the bar keeps a fixed set and must hide
    // those a level does not need.
    for (const auto& marker : Bar().stages) shown += marker.MarkerObject->activeSelf() ? 1 : 0;
    ASSERT_EQ(shown, static_cast<int>(c.markerX.size()));
    for (size_t i = 0; i < c.markerX.size(); ++i) {
      const auto& marker = Bar().stages[i];
      EXPECT_NEAR(marker.MarkerObject->transform.localPosition.x, c.markerX[i] * Bar().barLength, 1e-3f);
      // Stages already passed come first and take the start colour; with stage 3 of 3 both markers
      // have it.
      EXPECT_EQ(marker.SolidImage->color, static_cast<int>(i) < c.passed ? Bar().startColor : Bar().endColor);
    }
    EXPECT_NEAR(Bar().movePartTransform->localScale.x, c.emptyFill, 1e-5f);
    // The percentage is of the current stage, not of the level: 1 on stage 1 of 3 fills a third of
    // the bar.
    Bar().SetPercent(1);
    EXPECT_NEAR(Bar().movePartTransform->localScale.x, c.fullFill, 1e-5f);
    // Values outside 0 to 1 must not push the fill beyond the bar at either end.
    Bar().SetPercent(5);
    EXPECT_LE(Bar().movePartTransform->localScale.x, 1);
    Bar().SetPercent(-5);
    EXPECT_GE(Bar().movePartTransform->localScale.x, 0);
  }
}

TEST_F(DisplayTest, MarkersAreDrawnWhereTheBarPutsThem) {
  Load();
  Hud().Show();
  Bar().Setup(1, 3, 1);
  const auto& first = Bar().stages[0];
  const auto& second = Bar().stages[1];
  const auto* a = first.MarkerObject->GetComponent<engine::RectTransform>();
  // Compares the rectangles on the screen instead of local positions, so the result also covers
  // the anchors and parents between the marker and the canvas.
  const auto* b = second.MarkerObject->GetComponent<engine::RectTransform>();
  // A third of the bar apart on the canvas (1080 units on a 1080-pixel screen).
  EXPECT_NEAR(b->ScreenRect().center().x - a->ScreenRect().center().x, Bar().barLength / 3, 1e-3f);
  EXPECT_NEAR(a->ScreenRect().center().y, b->ScreenRect().center().y, 1e-3f);
}

TEST_F(DisplayTest, CountersFollowTheSavedAmountsOnTheNextFrame) {
  Load();
  EXPECT_EQ(UIManager::instance->BrainsText->text, "0");
  EXPECT_EQ(UIManager::instance->CoinsText->text, "0");
  PlayerPrefsExtra::SetInt("Brains", 12);
  // A large amount is written out in full, with no separators and no shortening.
  PlayerPrefsExtra::SetInt("Coins", 1234567);
  game.Step();
  EXPECT_EQ(UIManager::instance->BrainsText->text, "12");
  EXPECT_EQ(UIManager::instance->CoinsText->text, "1234567");
}

TEST_F(DisplayTest, FightButtonGrowsToItsAuthoredSizeEveryTime) {
  Load();
  Hud().Show();
  game::AttackButton& button = *Hud().AttackButton();
  // Both sizes are noted before the first show, as the grow changes the scale from then on.
  const glm::vec3 authored = button.buttonTransform->localScale;
  const glm::vec3 authoredText = button.amountText->transform().localScale;
  Hud().ShowAttackButton();
  EXPECT_TRUE(button.sceneObject().activeSelf());
  // Six frames leave the grow unfinished, so a restart can be told from one that merely continues.
  game.Step(6);
  const float grown = button.buttonTransform->localScale.x;
  // Shown again: the grow starts over from the curve's start.
  Hud().ShowAttackButton();
  EXPECT_LT(button.buttonTransform->localScale.x, grown);
  game.Step(6);
  // Hidden in the middle, it stays hidden; the next show still ends at the authored size.
  Hud().HideAttackButton();
  EXPECT_FALSE(button.sceneObject().activeSelf());
  // Long enough for a whole grow, so one left running after the hide would show itself here.
  game.RunFor(0.5f);
  EXPECT_FALSE(button.sceneObject().activeSelf());
  Hud().ShowAttackButton();
  game.RunFor(0.5f);
  // The target must be the authored size, not the scale at which the last grow was interrupted. A
  // button that took its current scale as the target would end smaller after every interruption.
  EXPECT_EQ(button.buttonTransform->localScale, authored);
  EXPECT_EQ(button.amountText->transform().localScale, authoredText);
}

TEST_F(DisplayTest, DeathOverlayFadesToTheSameBackdropAlphaEachTime) {
  Load();
  Hud().Show();
  game::DeathUI& death = *Hud().DeathUI();
  const float authored = death.backGraphic->color.a;
  // An authored alpha strictly between 0 and 1 is needed to tell a fade to the backdrop's own
  // value from a fade to fully opaque.
  ASSERT_GT(authored, 0);
  ASSERT_LT(authored, 1);
  // The second round is the real check: it fails if the fade's target is read from an alpha that
  // the first round has changed.
  for (int time = 0; time < 2; ++time) {
    SCOPED_TRACE(time);
    death.Show();
    EXPECT_TRUE(death.sceneObject().activeSelf());
    EXPECT_LT(death.backGraphic->color.a, authored);
    // Samples the fade midway. The further half second takes it past its end, where the backdrop
    // stops at its authored alpha and the text at 1.
    game.RunFor(0.15f);
    EXPECT_GT(death.backGraphic->color.a, 0);
    EXPECT_LT(death.textGraphic->color.a, 1);
    game.RunFor(0.5f);
    EXPECT_FLOAT_EQ(death.backGraphic->color.a, authored);
    EXPECT_EQ(death.textGraphic->color.a, 1);
    death.Hide();
    EXPECT_FALSE(death.sceneObject().activeSelf());
  }
}

TEST_F(DisplayTest, FriendsAliveCounterCountsDown) {
  Load();
  Hud().Show();
  game::FriendsAliveUI& alive = *Hud().FriendsAliveUI();
  alive.Show(5);
  EXPECT_TRUE(alive.sceneObject().activeSelf());
  EXPECT_EQ(alive.amountText->text, "5/5");
  // Set changes the number alive and keeps the total from the last Show, which is why a new
  // Show(3) starts again at 3/3.
  alive.Set(4);
  EXPECT_EQ(alive.amountText->text, "4/5");
  alive.Hide();
  EXPECT_FALSE(alive.sceneObject().activeSelf());
  alive.Show(3);
  EXPECT_EQ(alive.amountText->text, "3/3");
}

TEST_F(DisplayTest, RankEffectPlaysItsBurst) {
  Load();
  Hud().Show();
  engine::ParticleEffect& burst = *Hud().rankUI->upgradeParticleSystem;
  EXPECT_FALSE(burst.isPlaying());
  Hud().PlayRank();
  // The burst is checked after a frame, which gives it time to emit its first particles.
  game.Step();
  EXPECT_TRUE(burst.isPlaying());
  EXPECT_GT(burst.particleCount(), 0);
}

}  // namespace
