/*
 * Shared building blocks for the menu screens. A MakeObject function decides where new objects go,
 * into a live scene or into a template, and the other helpers take it as their first argument, so
 * one piece of layout code serves both. Node creates and places an object, Panel, Label and
 * Picture put graphics on a Node, and Button combines a Panel with an optional Label.
 */
#include "content/menus/MenuLook.h"

#include "content/Sounds.h"
#include "engine/render/Camera.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UIRect.h"
#include "game/ObjectNames.h"

namespace content::menus {

using engine::Vec2;

// The returned function holds the scene by reference, so it must not be used after the scene is
// gone. A null parent creates the object at the top of the scene.
MakeObject InScene(engine::Scene& scene) {
  return [&scene](engine::GameObject* parent, const std::string& name) -> engine::GameObject& {
    return scene.CreateObject(name, parent ? &parent->transform() : nullptr);
  };
}

engine::GameObject& AddMenuScreen(engine::Scene& scene) {
  AddMenuMusic(scene);
  scene.CreateObject(game::names::kMainCamera).AddBehaviourWith<engine::Camera>([](engine::Camera& c) {
    c.backgroundColor = kInk;
  });
  engine::GameObject& canvas = scene.CreateObject("Canvas");
  canvas.AddBehaviour<engine::UICanvas>();
  return canvas;
}

// Here a null parent means the template's root, not the top level, so nothing is created outside
// the template. Engine and root are held by reference and must outlive the returned function.
MakeObject InTemplate(engine::Engine& engine, engine::GameObject& root) {
  return [&engine, &root](engine::GameObject* parent, const std::string& name) -> engine::GameObject& {
    return engine.CreateTemplateChild(parent ? *parent : root, name);
  };
}

// The anchor is the parent's centre, so pos is an offset from there with y pointing up: {0, 0} is
// the middle.
engine::GameObject& Node(const MakeObject& make, engine::GameObject* parent, const std::string& name, Vec2 pos,
                         Vec2 size) {
  engine::GameObject& g = make(parent, name);
  auto& rect = engine::UIRect::Of(g);
  rect.SetAnchor(engine::UIAnchor::Center);
  rect.anchoredPosition = pos;
  rect.size = size;
  return g;
}

// Returns the fill image, not the object, because Button needs it as its target graphic; callers
// that add children go through gameObject().
engine::UIImage& Panel(const MakeObject& make, engine::GameObject* parent, const std::string& name, Vec2 pos, Vec2 size,
                       engine::Color fill) {
  engine::GameObject& g = Node(make, parent, name, pos, size);
  // The fill stops two pixels inside; the outline strips leave the 2 x 2 corners open, which
  // rounds them at this size.
  auto& image = g.AddBehaviourWith<engine::UIImage>([&](engine::UIImage& i) { i.color = fill; });
  // The strips are children of the panel and ignore the pointer, so a click on the outline still
  // reaches the fill.
  auto strip = [&](const char* side, Vec2 at, Vec2 extent) {
    Node(make, &g, side, at, extent).AddBehaviourWith<engine::UIImage>([](engine::UIImage& i) {
      i.color = kInk;
      i.raycastTarget = false;
    });
  };
  float w = size.x, h = size.y;
  // For a 100 by 92 panel this strip is 96 by 2 with its centre at y 45, so it ends flush with the
  // top edge at 46. The side strips are 2 by 88.
  strip("Outline Top", {0, h / 2 - 1}, {w - 4, 2});
  strip("Outline Bottom", {0, -h / 2 + 1}, {w - 4, 2});
  strip("Outline Left", {-w / 2 + 1, 0}, {2, h - 4});
  strip("Outline Right", {w / 2 - 1, 0}, {2, h - 4});
  return image;
}

engine::UIText& Label(const MakeObject& make, engine::GameObject* parent, const std::string& name,
                      const std::string& text, Vec2 pos, Vec2 size, int fontSize, engine::Color colour,
                      engine::TextAlign align) {
  engine::GameObject& g = Node(make, parent, name, pos, size);
  return g.AddBehaviourWith<engine::UIText>([&](engine::UIText& t) {
    t.text = text;
    t.fontSize = fontSize;
    t.color = colour;
    t.alignment = align;
    // Text lets the pointer through; otherwise a caption would catch clicks meant for the button
    // below it.
    t.raycastTarget = false;
  });
}

engine::UIImage& Picture(const MakeObject& make, engine::GameObject* parent, const std::string& name,
                         std::shared_ptr<engine::Sprite> sprite, Vec2 pos, Vec2 size) {
  engine::GameObject& g = Node(make, parent, name, pos, size);
  return g.AddBehaviourWith<engine::UIImage>([&](engine::UIImage& i) {
    i.sprite = std::move(sprite);
    i.raycastTarget = false;
  });
}

engine::UIButton& Button(const MakeObject& make, engine::GameObject* parent, const std::string& name,
                         const std::string& caption, Vec2 pos, Vec2 size, engine::Color fill, engine::Color textColour,
                         int fontSize) {
  engine::UIImage& panel = Panel(make, parent, name, pos, size, fill);
  engine::GameObject& g = panel.gameObject();
  // An empty caption creates no label, which leaves the face free for a caller that adds its own
  // texts or pictures.
  if (!caption.empty()) Label(make, &g, "Caption", caption, {0, 0}, size, fontSize, textColour);
  auto& button = g.AddBehaviourWith<engine::UIButton>([&](engine::UIButton& b) { b.targetGraphic = engine::MakeRef(&panel); });
  AddClickSound(g);
  return button;
}

}  // namespace content::menus
