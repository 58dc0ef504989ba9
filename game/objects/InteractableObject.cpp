/*
 * Reports the system reference shared by derived interactables, whose overrides should call this.
 */
#include "game/objects/InteractableObject.h"

#include "game/objects/InteractSystem.h"

namespace game {

void InteractableObject::VisitRefs(engine::RefVisitor& v) { v(system); }

}  // namespace game
