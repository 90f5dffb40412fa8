// Health bars: grouped ten to a holder, handed out oldest first, following their characters on
// every frame and turned like the main camera, with a filling that shows the health fraction.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/epsilon.hpp>
#include <limits>
#include <map>

#include "game/economy/HealthBar.h"
#include "game/economy/HealthBarManager.h"
#include "game/economy/ObjectPool.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "tests/game/economy/PoolTest.h"

namespace {

using game::HealthBar;
using game::ObjectPool;
using test::ExpectNear;

// Each test loads a fresh scene with its own number of bars, then calls the pool directly.
// GetHealthBar takes a bar from availableHealthBars and enters it in the manager together with the
// transform it follows; SaveHealthBar undoes both. The manager's healthBars and attachedTransforms
// have to grow and shrink together. Bars move when a frame runs, so position checks come after
// Step, while list and filling checks read the result at once.
class HealthBarTest : public test::PoolTest {
 protected:
  void Load(int healthBars, bool linkCamera = true) {
    // Fields not named here keep the PoolCounts defaults.
    PoolTest::Load({.friends = 0, .healthBars = healthBars, .linkCamera = linkCamera});
  }
  glm::quat CameraRotation() { return game.scene().Find("Camera")->transform.rotation(); }
};

TEST_F(HealthBarTest, TwentyFiveBarsAreGroupedTenTenAndFive) {
  Load(25);
  ASSERT_EQ(pool->availableHealthBars.size(), 25u);
  std::vector<engine::Transform*> holders;
  std::map<engine::Transform*, int> counts;
  for (HealthBar* bar : pool->availableHealthBars) {
    engine::Transform* holder = bar->transform().parent();
    // Looked up before the increment below, which would insert the key. The vector keeps the order
    // in which holders first appear, since the map sorts by address.
    if (!counts.count(holder)) holders.push_back(holder);
    ++counts[holder];
    EXPECT_FALSE(bar->sceneObject().activeSelf());
    EXPECT_TRUE(glm::all(glm::epsilonEqual(bar->transform().rotation(), CameraRotation(), 1e-5f)));
  }
  ASSERT_EQ(holders.size(), 3u);
  EXPECT_EQ(counts[holders[0]], 10);
  EXPECT_EQ(counts[holders[1]], 10);
  EXPECT_EQ(counts[holders[2]], 5);
  for (engine::Transform* holder : holders) EXPECT_EQ(holder->parent(), nullptr);
  EXPECT_EQ(pool->healthBarParent, holders[2]);
  // Counts the bars in the newest holder: 25 bars fill two holders of ten and leave 5.
  EXPECT_EQ(pool->canvasIndex, 5);
  ASSERT_NE(pool->healthBarManager, nullptr);
  EXPECT_EQ(pool->healthBarManager->sceneObject().name, "HealthBarManager");
}

TEST_F(HealthBarTest, WithoutACameraLinkBarsTurnLikeTheMainCamera) {
  Load(2, false);
  // With the link still null after loading, the rotation has to come from the scene's main camera.
  ASSERT_EQ(pool->mainCameraTransform, nullptr);
  for (HealthBar* bar : pool->availableHealthBars)
    EXPECT_TRUE(glm::all(glm::epsilonEqual(bar->transform().rotation(), CameraRotation(), 1e-5f)));
}

TEST_F(HealthBarTest, ABarMadeWhenTheListIsEmptyFillsTheCurrentHolderThenStartsANewOne) {
  // Nine bars leave one free place in the first holder, so the tenth bar still fits and the
  // eleventh does not.
  Load(9);
  engine::Transform* first = pool->healthBarParent;
  engine::Transform& character = game.scene().Find("Player")->transform;
  // Empties the list, so that the next two calls have to make new bars.
  for (int i = 0; i < 9; ++i) pool->GetHealthBar(&character);
  HealthBar* tenth = pool->GetHealthBar(&character);
  HealthBar* eleventh = pool->GetHealthBar(&character);
  EXPECT_EQ(tenth->transform().parent(), first);
  EXPECT_NE(eleventh->transform().parent(), first);
  EXPECT_EQ(pool->healthBarManager->healthBars.size(), 11u);
  pool->SaveHealthBar(eleventh);
  EXPECT_EQ(pool->availableHealthBars, std::vector<HealthBar*>{eleventh});
}

TEST_F(HealthBarTest, ReturnedBarsGoToTheBackAndASecondReturnIsIgnored) {
  Load(4);
  // A copy, because the pool's own list changes with each call below.
  const std::vector<HealthBar*> made = pool->availableHealthBars;
  engine::Transform& character = game.scene().Find("Player")->transform;
  HealthBar* first = pool->GetHealthBar(&character);
  HealthBar* second = pool->GetHealthBar(&character);
  EXPECT_EQ(first, made[0]);
  EXPECT_EQ(second, made[1]);
  EXPECT_EQ(pool->healthBarManager->healthBars, (std::vector<HealthBar*>{first, second}));

  // Bars wait inactive in the pool, so this one is shown first to prove that returning it hides
  // it.
  first->Activate({1, 0, 0, 1});
  pool->SaveHealthBar(first);
  EXPECT_FALSE(first->sceneObject().activeSelf());
  EXPECT_EQ(pool->availableHealthBars, (std::vector<HealthBar*>{made[2], made[3], first}));
  EXPECT_EQ(pool->healthBarManager->healthBars, std::vector<HealthBar*>{second});
  EXPECT_EQ(pool->healthBarManager->attachedTransforms, std::vector<engine::Transform*>{&character});

  // If this were listed twice, two characters could later be handed the same bar.
  pool->SaveHealthBar(first);
  EXPECT_EQ(pool->availableHealthBars.size(), 3u);
  EXPECT_EQ(pool->GetHealthBar(&character), made[2]);
}

TEST_F(HealthBarTest, ABarFollowsItsCharacterOnTheNextFrameAndKeepsFacingTheCamera) {
  Load(2);
  engine::SceneObject& walker = game.scene().CreateObject("Walker");
  engine::SceneObject& stander = game.scene().CreateObject("Stander");
  stander.transform.SetPosition({-5, 0, 2});
  HealthBar* walkerBar = pool->GetHealthBar(&walker.transform);
  HealthBar* standerBar = pool->GetHealthBar(&stander.transform);
  walkerBar->Activate({0, 1, 0, 1});
  standerBar->Activate({1, 0, 0, 1});

  walker.transform.SetPosition({4, 0.5f, -3});
  game.Step();
  // A bar stands 1.2 above its character: 0.5 + 1.2 = 1.7.
  ExpectNear(walkerBar->transform().position(), {4, 1.7f, -3});
  ExpectNear(standerBar->transform().position(), {-5, 1.2f, 2});
  EXPECT_TRUE(glm::all(glm::epsilonEqual(walkerBar->transform().rotation(), CameraRotation(), 1e-5f)));

  // The bar is drawn where it stands: its filling's world corners surround that point.
  auto* fill = walkerBar->movePartImage->GetComponent<engine::RectTransform>();
  // Corners 0 and 2 are opposite, so their mean is the centre of the filling, which at full scale
  // covers the whole bar.
  auto corners = fill->Corners();
  ExpectNear((corners[0] + corners[2]) * 0.5f, {4, 1.7f, -3}, 1e-3f);

  walker.transform.SetPosition({6, 0, 0});
  game.Step();
  ExpectNear(walkerBar->transform().position(), {6, 1.2f, 0});
  pool->SaveHealthBar(walkerBar);
  walker.transform.SetPosition({9, 0, 9});
  game.Step();
  ExpectNear(walkerBar->transform().position(), {6, 1.2f, 0});  // a returned bar follows nothing
}

TEST_F(HealthBarTest, TheFillingShowsTheFractionClampedAndActivateShowsItFull) {
  Load(1);
  HealthBar* bar = pool->GetHealthBar(&game.scene().Find("Player")->transform);
  bar->Activate({0.2f, 0.8f, 0.1f, 1});
  EXPECT_TRUE(bar->sceneObject().activeSelf());
  EXPECT_EQ(bar->movePartImage->color, glm::vec4(0.2f, 0.8f, 0.1f, 1));
  struct Case {
    float scale, shown;
  };
  // NaN needs its own case because it fails every comparison, so a plain clamp can let it through.
  const Case cases[] = {
      {0.5f, 0.5f}, {0, 0}, {1, 1}, {-0.3f, 0}, {2.5f, 1}, {std::nanf(""), 0}, {std::numeric_limits<float>::infinity(), 1}};
  for (const Case c : cases) {
    SCOPED_TRACE(c.scale);
    bar->SetScale(c.scale);
    // Only x shrinks; the template's pivot at x = 0 keeps the left edge in place.
    EXPECT_EQ(bar->movePartImage->transform().localScale, glm::vec3(c.shown, 1, 1));
  }
  // Lowered first, so that Activate has to restore the full scale; a reused bar must not show its
  // previous owner's health.
  bar->SetScale(0.25f);
  bar->Activate({1, 1, 1, 1});
  EXPECT_EQ(bar->movePartImage->transform().localScale, glm::vec3(1));
}

}  // namespace
