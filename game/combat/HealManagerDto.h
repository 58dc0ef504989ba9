#pragma once
// An enemy's health display: its bar (inside a canvas switched off once the enemy's health
// drops below 0) and the pop-up template that shows the number of a critical hit.
#include "engine/core/Engine.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UIImage.h"

namespace game {

struct HealManagerDto {
  // Template carrying a CriticEffectController: the number of a critical hit.
  engine::Template CriticEffect;
  // The enemy's bar canvas.
  engine::Ref<engine::UICanvas> HealBarCanvas;
  // The enemy's bar; fill = CurrentHeal / StartHeal.
  engine::Ref<engine::UIImage> HealBar;
};

}  // namespace game
