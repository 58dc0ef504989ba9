// The level's coin count and its text.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/ui/UIText.h"
#include "game/flow/GameController.h"

namespace {

// The label starts as "123" and TotalCoin as 7, so the zeros checked after the first frame can't
// be leftovers. Adding 2 and then 10 must bring count and label to 12 with no further frame.
TEST(GameControllerTest, CoinsStartAtZeroAndAddUp) {
  engine::Engine e;
  e.CreateScene("Level");
  auto& text = e.CreateObject("Coin Text").AddBehaviourWith<engine::UIText>([](engine::UIText& t) { t.text = "123"; });
  auto& game = e.CreateObject("GameManager").AddBehaviourWith<game::GameController>([&](game::GameController& g) {
    g.CoinText = engine::MakeRef(&text);
    g.TotalCoin = 7;
  });
  e.RunFrame(0.02f);
  EXPECT_EQ(game.GetTotalCoin(), 0);
  EXPECT_EQ(text.text, "0");
  game.AddCoin(2);
  game.AddCoin(10);
  EXPECT_EQ(game.TotalCoin, 12);
  EXPECT_EQ(text.text, "12");
}

}  // namespace
