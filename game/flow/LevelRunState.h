#pragma once
// What happened in the level run so far: whether it was won or lost and when. The level's
// endings write it; the app reads it to end a run and report it.
#include "engine/core/Engine.h"

namespace game {

class LevelRunState : public engine::EngineModule {
 public:
  explicit LevelRunState(engine::Engine&) {}
  static LevelRunState& Of(engine::Engine& e) { return e.Module<LevelRunState>(); }
  bool won = false;
  bool lost = false;
  double endedAt = 0.0;
  // Game time when the level scene came up; endedAt − startedAt is the run's game time, which
  // pauses (time scale 0) do not add to.
  double startedAt = 0.0;
  bool levelBuilt = false;
  // Enemies killed in the run.
  int kills = 0;
  // A result of the run should have been saved and could not be (the panel said "Not saved").
  bool saveFailed = false;
};

}  // namespace game
