/*
 * Supplies the movement settings that bodies share: it takes those in the scene or creates a
 * default set, and completes the layer masks before handing them out.
 */
#include "game/physics/PhysicsConfig.h"

namespace game {

using engine::LayerMask;

void PhysicsConfig::ApplyDefaultMasks() {
  auto fill = [](LayerMask& m, std::initializer_list<std::string_view> names) {
    // An empty mask counts as unset, so content cannot choose "no layers" by leaving one blank.
    if (m.Empty()) m = LayerMask::FromNames(names);
  };
  fill(wallMask, {"Wall"});
  fill(groundMask, {"Ground"});
  fill(owPlatformMask, {"OWPlatform"});
  fill(characterCollisionMask, {"Ground"});
  fill(ladderMask, {"Ladder"});
  fill(characterMask, {"Character"});
  fill(standOnCollisionMask, {"Character", "Box"});
  fill(interactableMask, {"Box"});
}

PhysicsConfig* PhysicsConfig::FindInScene(engine::Engine& engine) {
  PhysicsConfig* config = engine.FindOfType<PhysicsConfig>();
  if (!config) {
    engine::GameObject& holder = engine.CreateObject("Physics Config");
    config = &holder.AddBehaviour<PhysicsConfig>();
    engine.log.Warning(kMissingWarning);
  }
  config->ApplyDefaultMasks();
  return config;
}

}  // namespace game
