#pragma once
// Start-up of the saved progress, run when its scene is created: make sure the tables exist,
// create the player record on the very first start and publish it in GameManager.UserInfo.
// Later runs find everything in place and change nothing.
#include "engine/core/Object.h"

namespace game {

class RepositoryManager : public engine::Behaviour {
  QM_BEHAVIOUR(RepositoryManager)

 public:
  void OnCreate() override;

  // The start-up steps, on the database of `engine` (not null).
  static void StartUp(engine::Engine* engine);
};

}  // namespace game
