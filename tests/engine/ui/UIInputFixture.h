#pragma once
// A screen of controls built in code, driven through the input system's pointer events and
// devices as the platform backends and input scripts drive it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/render/RenderFixture.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UICanvasGroup.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"

namespace uitest {

class UIInputFixture : public qmtest::RenderFixture {
 protected:
  engine::InputSystem& input() { return engine.Module<engine::InputSystem>(); }
  engine::UIEventSystem& events() { return engine.Module<engine::UIEventSystem>(); }

  engine::GameObject& MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
    auto& o = engine.CreateObject(name);
    o.AddBehaviour<engine::UICanvas>().sortingOrder = sortingOrder;
    return o;
  }

  // An object with a rect centred at `center` (screen point) under a full-screen parent.
  engine::GameObject& MakeNode(engine::GameObject* parent, const std::string& name, engine::Vec2 center,
                               engine::Vec2 size) {
    auto& o = engine.CreateObject(name, parent ? &parent->transform() : nullptr);
    auto& r = engine::UIRect::Of(o);
    r.SetAnchor(engine::UIAnchor::BottomLeft);
    r.pivot = {0.5f, 0.5f};
    r.anchoredPosition = center;
    r.size = size;
    return o;
  }

  engine::UIImage& MakeImage(engine::GameObject* parent, const std::string& name, engine::Vec2 center,
                             engine::Vec2 size, uint32_t rgb = 0x333c57) {
    auto& img = MakeNode(parent, name, center, size).AddBehaviour<engine::UIImage>();
    img.color = engine::Color::Hex(rgb);
    return img;
  }

  // A button whose own image is its target graphic; its clicks are counted in `clicks`.
  engine::UIButton& MakeButton(engine::GameObject* parent, const std::string& name, engine::Vec2 center,
                               engine::Vec2 size = {60, 30}) {
    engine::UIImage& img = MakeImage(parent, name, center, size);
    auto& b = img.gameObject().AddBehaviourWith<engine::UIButton>(
        [&](engine::UIButton& button) { button.targetGraphic = engine::MakeRef(&img); });
    b.onClick.AddListener([this, name] { clicks.push_back(name); });
    return b;
  }

  void Pointer(engine::PointerPhase phase, engine::Vec2 at, int id = engine::kMousePointerId) {
    input().QueuePointer({phase, id, at});
  }
  // Down and up at one point, in one frame.
  void Click(engine::Vec2 at) {
    Pointer(engine::PointerPhase::Down, at);
    Pointer(engine::PointerPhase::Up, at);
    Frame();
  }
  // A key or button held for one frame, then released for one.
  void Tap(const std::string& path) {
    ASSERT_TRUE(input().Press(path)) << path;
    Frame();
    input().Release(path);
    Frame();
  }
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) engine.RunFrame(1.0f / 60.0f);
  }
  std::string FocusName() {
    engine::UISelectable* f = events().Focused();
    return f ? f->gameObject().name : "none";
  }

  std::vector<std::string> clicks;
};

}  // namespace uitest
