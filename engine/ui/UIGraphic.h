#pragma once
// Base of the UI behaviours that draw (images, texts). A graphic fills its object's UIRect,
// or its parent's rect when the object has none. Its values hold without a renderer.
#include "engine/render/DrawList.h"
#include "engine/render/Registry.h"
#include "engine/ui/UIComponent.h"

namespace engine {

struct FrameView;

class UIGraphic : public UIComponent {
 public:
  // Authored values.
  Color color = Color::White();
  bool raycastTarget = true;

  UIGraphic() = default;
  UIGraphic(const UIGraphic&) = default;
  ~UIGraphic() override;

  // The rect it draws in now, in logical screen pixels.
  Rect ScreenRect() const;
  // Its colour's alpha times the alpha of every enabled canvas group above it.
  float EffectiveAlpha() const;

  // The state tint a control puts on its target graphic (pressed, highlighted, disabled),
  // multiplied with `color` when drawn; white leaves the colour as it is.
  Color Tint() const { return tint_; }
  void SetTint(Color tint) { tint_ = tint; }
  // The colour drawn: `color` times the tint, its alpha also times `alpha`.
  Color DrawColor(float alpha) const {
    return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a * alpha};
  }

  // Adds the graphic to the frame: `rect` in screen pixels, `alpha` the canvas groups' product.
  virtual void Draw(DrawList& list, const Rect& rect, float alpha, const FrameView& view) const = 0;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Registry<UIGraphic>;
  friend class UISystem;
  friend class UIEventSystem;
  RegistrySlot<UIGraphic> registrySlot_;
  Color tint_ = Color::White();
};

}  // namespace engine
