#include "game/enemies/Ememy_11_Controller.h"

namespace game {

void Ememy_11_Controller::OnFirstFrame() {
  SpawnerHovererEnemyController::OnFirstFrame();
  bool any = false;
  for (const engine::Template& t : SpamObject) any = any || static_cast<bool>(t);
  // Without minions the wisp still flies and winds up; its hits spawn nothing.
  if (!any) engine().log.Error(gameObject().name + ": " + TypeName() + " has no SpamObject");
}

engine::Template Ememy_11_Controller::ChooseSpawn() {
  if (SpamObject.empty()) return {};
  int i = engine().random.Range(0, static_cast<int>(SpamObject.size()));
  return SpamObject[static_cast<size_t>(i)];
}

}  // namespace game
