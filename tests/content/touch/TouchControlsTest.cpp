#include <gtest/gtest.h>

#include "../../game/player/PlayerFixture.h"
#include "content/touch/TouchControls.h"
#include "content/touch/TouchLayout.h"
#include "engine/ui/UICanvasGroup.h"
#include "engine/ui/UIEventSystem.h"

namespace {

using engine::PointerEvent;
using engine::PointerPhase;
using engine::Vec2;
namespace layout = content::touch_layout;

// A centre of the right-hand cluster as a screen point (bottom-left origin).
[[maybe_unused]] Vec2 Right(Vec2 fromBottomRight) { return {layout::kScreenWidth + fromBottomRight.x, fromBottomRight.y}; }

struct TouchTest : playertest::PlayerScene {
  TouchTest() {
    playertest::PlayLevel(1, 1);
    Solid("Floor", {{-30, -2}, {30, 0}});
    Build();
  }
  void Finger(PointerPhase phase, int id, Vec2 at) {
    input.QueuePointer({phase, id, at});
    Frame();
  }
};

TEST_F(TouchTest, Debug) {

  Finger(PointerPhase::Down, 0, {80, 70});

  Finger(PointerPhase::Move, 0, {130, 70});
  Frame(2);
  EXPECT_TRUE(hud.touch.stick->Held());
  EXPECT_NEAR(hud.touch.stick->Value().x, 1.0f, 1e-4);
  EXPECT_NEAR(pc->axis.x, 1.0f, 1e-4);
}

}  // namespace
