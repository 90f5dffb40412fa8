// The player's trigger volume in the play scene's base: standing in a property's zone pays into it
// and leaving stops the payments, the coin shop converts only while the player is inside, the
// base field shows the fight button while the player stands on it, a bought rank plays the rank
// effect, and a death shows the overlay until the player stands again.
#include <gtest/gtest.h>

#include "extra/Prefs/PlayerPrefsExtra.h"
#include "game/economy/Player.h"
#include "game/economy/PlayerHeal.h"
#include "game/economy/Property.h"
#include "game/economy/RankField.h"
#include "game/flow/Field.h"
#include "platform/core/Scene.h"
#include "platform/render/ParticleEffect.h"
#include "tests/support/TestGame.h"

namespace {

using Extra::Prefs::PlayerPrefsExtra;
using game::Player;

class PlayerBaseZonesTest : public ::testing::Test {
 protected:
  test::TestGame game;

  // Loads the play scene and starts the game with a touch, so the display is up.
  void Load() {
    game.Load("Scenes/Game");
    game.Step();
    game.PointerDown(540, 300);
    game.PointerUp(540, 300);
    game.Step(2);
  }
  // Puts the player at the centre of the named object's zone, or anywhere.
  void PlaceAt(glm::vec3 position) {
    Player::instance->transform().SetPosition(position);
    game.RunFor(0.1f);
  }
  glm::vec3 Centre(const char* path) { return game.scene().Find(path)->transform.position(); }
  bool Active(const char* path) { return game.scene().Find(path)->activeInHierarchy(); }
  static constexpr glm::vec3 open{0, 0, 0};
};

TEST_F(PlayerBaseZonesTest, StandingInALabPaysAndLeavingStopsThePayments) {
  PlayerPrefsExtra::SetInt("Coins", 6);
  Load();
  game::Property& lab = *game.scene().Find("FirstLine Lab")->GetComponent<game::Property>();
  PlaceAt(Centre("FirstLine Lab"));
  ASSERT_TRUE(game.RunUntil([&] { return PlayerPrefsExtra::GetInt("Coins", 0) <= 3; }, 2));
  PlaceAt(open);
  const int left = PlayerPrefsExtra::GetInt("Coins", 0);
  EXPECT_GT(left, 0);
  game.RunFor(1);
  EXPECT_EQ(PlayerPrefsExtra::GetInt("Coins", 0), left);
  EXPECT_EQ(lab.Bank(), 6 - left);
  EXPECT_EQ(PlayerPrefsExtra::GetInt("FirstLineLab", -1), 6 - left);
  EXPECT_FALSE(lab.IsRepaired());
}

TEST_F(PlayerBaseZonesTest, ABoughtRankLengthensTheLineAndPlaysTheRankEffect) {
  // The first purchase repairs the rank field at rank 0, the second raises it to rank 1.
  PlayerPrefsExtra::SetInt("Brains", 10);
  Load();
  auto* effect = game.scene().Find("UI/Game UI/Rank Effect")->GetComponent<engine::ParticleEffect>();
  game.RunFor(1);
  ASSERT_FALSE(effect->isPlaying());
  PlaceAt(Centre("Rank Field"));
  ASSERT_TRUE(game.RunUntil([&] { return effect->isPlaying(); }, 3));
  EXPECT_TRUE(game::RankField::instance->IsRepaired());
  EXPECT_EQ(game::Field::instance->lineLimit, 2);
  ASSERT_TRUE(game.RunUntil([] { return PlayerPrefsExtra::GetInt("Rank", 0) == 2000000; }, 3));
  game.RunFor(0.5f);
  EXPECT_EQ(game::Field::instance->lineLimit, 3);
  EXPECT_TRUE(effect->isPlaying());
}

TEST_F(PlayerBaseZonesTest, TheCoinShopConvertsOnlyWhileThePlayerIsInside) {
  // Every rank bought: the rank field is blocked and the coin shop stands from the start.
  PlayerPrefsExtra::SetInt("Rank", 100 * 1000000);
  PlayerPrefsExtra::SetInt("LevelFirstStart", 0);
  PlayerPrefsExtra::SetInt("Brains", 2);
  Load();
  ASSERT_TRUE(Active("Rank Field/Coin Shop"));
  PlaceAt(Centre("Rank Field/Coin Shop"));
  game.RunFor(0.5f);
  EXPECT_EQ(PlayerPrefsExtra::GetInt("Brains", -1), 0);
  PlaceAt(open);
  PlayerPrefsExtra::SetInt("Brains", 4);
  game.RunFor(0.5f);
  EXPECT_EQ(PlayerPrefsExtra::GetInt("Brains", -1), 4);
  // Both coins landed, on the ground or already walked over.
  EXPECT_EQ(PlayerPrefsExtra::GetInt("DroppedCoins", 0) + PlayerPrefsExtra::GetInt("Coins", 0), 2);
}

TEST_F(PlayerBaseZonesTest, TheFightButtonShowsWhileThePlayerStandsOnTheField) {
  Load();
  EXPECT_FALSE(Active("UI/Game UI/Fight Button"));
  PlaceAt(Centre("Field"));
  EXPECT_TRUE(Active("UI/Game UI/Fight Button"));
  PlaceAt(open);
  EXPECT_FALSE(Active("UI/Game UI/Fight Button"));
}

TEST_F(PlayerBaseZonesTest, ADeathShowsTheOverlayUntilThePlayerStandsAgain) {
  Load();
  Player::instance->Kill(false);
  game.RunFor(0.4f);
  EXPECT_FALSE(Active("UI/Game UI/Death UI"));
  game.RunFor(0.2f);
  EXPECT_TRUE(Active("UI/Game UI/Death UI"));
  ASSERT_TRUE(game.RunUntil([] { return !game::PlayerHeal::instance->Cor.IsRunning(); }, 5));
  EXPECT_FALSE(Active("UI/Game UI/Death UI"));
  EXPECT_EQ(Player::instance->CurrentStatus(), game::Character::Status::Idle);
}

}  // namespace
