#include "game/flow/GameController.h"

#include <string>

namespace game {

void GameController::OnFirstFrame() {
  TotalCoin = 0;
  ShowCoins();
}

void GameController::AddCoin(int coin) {
  TotalCoin += coin;
  ShowCoins();
}

void GameController::ShowCoins() {
  if (engine::UIText* text = CoinText.Get()) text->text = std::to_string(TotalCoin);
}

}  // namespace game
