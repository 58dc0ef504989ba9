#pragma once
// The look of the menus: rounded panels (a two-pixel #1a1c2c outline around a fill, the
// corners cut), texts in the interface's four sizes, buttons and pictures, all placed by their
// centre inside the parent's rect on the 640 x 360 logical screen.
#include <functional>
#include <string>

#include "content/ui/Palette.h"
#include "engine/core/Engine.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"

namespace content::menus {

using ui::kHighlight;
using ui::kInk;
using ui::kLocked;
using ui::kMuted;
using ui::kPanel;
using ui::kText;
constexpr engine::Color kBarBack = ui::kInk;

// An object with a rect under `parent` (or a root when parent is null): for the template
// builders too, where the engine makes the object.
using MakeObject = std::function<engine::GameObject&(engine::GameObject* parent, const std::string& name)>;
MakeObject InScene(engine::Scene& scene);
// What every menu screen starts with: the menu's music, a camera over the menus' dark ground
// and the screen's canvas, which it returns.
engine::GameObject& AddMenuScreen(engine::Scene& scene);
MakeObject InTemplate(engine::Engine& engine, engine::GameObject& root);

engine::GameObject& Node(const MakeObject& make, engine::GameObject* parent, const std::string& name, engine::Vec2 pos,
                         engine::Vec2 size);
// A rounded panel: the object's own image is the fill (the graphic a button on it tints), and
// four children draw the outline.
engine::UIImage& Panel(const MakeObject& make, engine::GameObject* parent, const std::string& name, engine::Vec2 pos,
                       engine::Vec2 size, engine::Color fill = kPanel);
engine::UIText& Label(const MakeObject& make, engine::GameObject* parent, const std::string& name,
                      const std::string& text, engine::Vec2 pos, engine::Vec2 size, int fontSize,
                      engine::Color colour = kText, engine::TextAlign align = engine::TextAlign::MiddleCenter);
// A picture of the game's sprites, one texture pixel per logical pixel unless `size` says else.
engine::UIImage& Picture(const MakeObject& make, engine::GameObject* parent, const std::string& name,
                         std::shared_ptr<engine::Sprite> sprite, engine::Vec2 pos, engine::Vec2 size = {16, 16});
// A rounded panel that is a button, with its caption; pressing tints the panel.
engine::UIButton& Button(const MakeObject& make, engine::GameObject* parent, const std::string& name,
                         const std::string& caption, engine::Vec2 pos, engine::Vec2 size, engine::Color fill = kPanel,
                         engine::Color textColour = kText, int fontSize = 16);

}  // namespace content::menus
