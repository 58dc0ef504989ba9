#pragma once
// The boss bar: near the top centre of the HUD, the name of the boss in view and a large bar of
// its health. Of the living bosses whose body the camera shows, the one nearest the player is
// shown; with none in view the bar is hidden.
//
//   content::AddBossBar(scene);
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/enemies/BaseEnemyController.h"

namespace content {

class BossBar : public engine::Behaviour {
  QM_BEHAVIOUR(BossBar)
 public:
  // Frames between two looks for the bosses of the scene (the shown one is followed every frame).
  static constexpr int kScanFrames = 15;

  // The bar's parts: shown while a boss is in view.
  engine::Ref<engine::GameObject> panel;
  engine::Ref<engine::UIImage> fill;
  engine::Ref<engine::UIText> name;

  // The boss shown now; empty when none is in view.
  game::BaseEnemyController* Shown() const { return shown_.Get(); }

  void OnLateStep() override;
  void VisitRefs(engine::RefVisitor& v) override {
    v(panel, fill, name, shown_, bosses_);
  }

 private:
  engine::Ref<game::BaseEnemyController> shown_;
  std::vector<engine::Ref<game::BaseEnemyController>> bosses_;
  uint64_t scannedAt_ = 0;
  bool scanned_ = false;
};

// The name of an enemy kind as the boss bar shows it, from its object's name ("Enemy_7(Clone)"
// is a brute); "Boss" for a name it does not know.
std::string EnemyKindName(const std::string& objectName);

// The bar on a canvas of its own ("Boss Bar Canvas"), below the pause button.
BossBar& AddBossBar(engine::Scene& scene);

}  // namespace content
