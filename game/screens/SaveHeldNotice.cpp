/*
 * Rewrites the notice on every frame step, so it clears once the save is free.
 */
#include "game/screens/SaveHeldNotice.h"

#include "game/data/DatabaseFile.h"

namespace game {

void SaveHeldNotice::OnFrameStep() {
  engine::UIText* text = Text.Get();
  if (!text) return;
  text->text = engine().Module<DatabaseFile>().HeldByAnotherProgram() ? DatabaseFile::kHeldNotice : "";
}

}  // namespace game
