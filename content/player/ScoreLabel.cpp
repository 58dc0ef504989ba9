/*
 * Polls the level's LastScore, taking 0 when there is no level; shown_ starts at -1 so that 0 is
 * written too.
 */
#include "content/player/ScoreLabel.h"

#include <string>

#include "game/data/GameManager.h"

namespace content {

void ScoreLabel::OnLateStep() {
  engine::UIText* t = text.Get();
  if (!t) return;
  int score = game::GameManager::GameLevel ? game::GameManager::GameLevel->LastScore : 0;
  if (score == shown_) return;
  shown_ = score;
  t->text = "Score " + std::to_string(score);
}

}  // namespace content
