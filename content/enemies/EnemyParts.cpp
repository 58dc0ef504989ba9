/*
 * Assembles the parts that enemy templates have in common: the health bar, the critical-hit pop-up
 * and the body of a walking enemy. MakeWalkingEnemy sets up collider and body, then calls
 * AddEnemyHealth, which builds the bar as a child and hands its canvas and fill to the
 * EnemyHealManager. That manager also receives the pop-up template, which is built on the first
 * request and kept in an engine module for later enemies.
 */
#include "content/enemies/EnemyParts.h"

#include "engine/physics/Physics.h"

#include "engine/ui/UICanvas.h"
#include "engine/ui/UICanvasGroup.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"
#include "game/combat/CriticEffectController.h"

namespace content {

using engine::Color;

namespace {

// The engine's critic pop-up, made once.
class EnemyPartsCache : public engine::EngineModule {
 public:
  explicit EnemyPartsCache(engine::Engine&) {}
  // Empty until CriticPopUpTemplate first runs for this engine; being set is what marks it as
  // built.
  engine::Template criticPopUp;
};

engine::UIImage& BarImage(engine::Engine& e, engine::GameObject& parent, const char* name, Color colour) {
  auto& o = e.CreateTemplateChild(parent, name);
  auto& rect = engine::UIRect::Of(o);
  rect.SetAnchor(engine::UIAnchor::Center);
  // Back and fill share this size, so a full bar covers its back; the 30 x 6 canvas leaves a
  // margin of 1 on each side.
  rect.size = {28, 4};
  return o.AddBehaviourWith<engine::UIImage>([&](engine::UIImage& img) {
    img.color = colour;
    img.raycastTarget = false;
  });
}

}  // namespace

// Enemies of one engine share the result, so changing the returned template changes the pop-up for
// all of them.
engine::Template CriticPopUpTemplate(engine::Engine& e) {
  auto& cache = e.Module<EnemyPartsCache>();
  if (cache.criticPopUp) return cache.criticPopUp;
  engine::Template t = e.CreateTemplate("Critic Effect");
  auto& canvas = t->AddBehaviourWith<engine::UICanvas>([](engine::UICanvas& c) {
    c.renderMode = engine::UIRenderMode::WorldSpace;
    // Above the health bars, which use 10, so a number is not hidden behind a bar.
    c.sortingOrder = 20;
  });
  // Sits on the root so that one fade covers both the chip and the number.
  auto& group = t->AddBehaviour<engine::UICanvasGroup>();
  engine::UIRect::Of(*t).size = {32, 16};
  // The number in yellow on a dark chip, readable over light and dark skies.
  auto& chip = e.CreateTemplateChild(*t, "Critic Back");
  auto& chipRect = engine::UIRect::Of(chip);
  chipRect.SetAnchor(engine::UIAnchor::Center);
  chipRect.size = {32, 16};
  chip.AddBehaviourWith<engine::UIImage>([](engine::UIImage& img) {
    img.color = Color::Hex(0x1a1c2c, 0.75f);
    img.raycastTarget = false;
  });
  auto& label = e.CreateTemplateChild(*t, "Critic Text");
  auto& rect = engine::UIRect::Of(label);
  rect.SetAnchor(engine::UIAnchor::Center);
  rect.size = {32, 16};
  auto& text = label.AddBehaviourWith<engine::UIText>([](engine::UIText& x) {
    x.text = "0";
    x.fontSize = 12;
    x.alignment = engine::TextAlign::MiddleCenter;
    x.color = Color::Hex(0xffcd75);
    // Drawn where the enemy is on screen, so it must not take a finger meant for a control.
    x.raycastTarget = false;
  });
  t->AddBehaviourWith<game::CriticEffectController>([&](game::CriticEffectController& c) {
    c.Canvas = engine::MakeRef(&canvas);
    c.criticText = engine::MakeRef(&text);
  });
  t->AddBehaviourWith<game::RiseAndFade>([&](game::RiseAndFade& r) {
    r.riseSpeed = 1.2f;
    r.lifetime = 0.8f;
    r.group = engine::MakeRef(&group);
  });
  cache.criticPopUp = t;
  return t;
}

game::EnemyHealManager& AddEnemyHealth(engine::Template& enemy, float startHeal, float barHeight) {
  engine::Engine& e = enemy->engine();
  auto& barCanvas = e.CreateTemplateChild(*enemy, "Heal Bar Canvas");
  barCanvas.transform().SetLocalPosition({0.0f, barHeight});
  auto& canvas = barCanvas.AddBehaviourWith<engine::UICanvas>([](engine::UICanvas& c) {
    c.renderMode = engine::UIRenderMode::WorldSpace;
    c.sortingOrder = 10;
  });
  engine::UIRect::Of(barCanvas).size = {30, 6};
  // Made before the red fill, and its reference is dropped: only the fill is passed to the health
  // manager.
  BarImage(e, barCanvas, "Heal Bar Back", Color::Hex(0x1a1c2c));
  auto& bar = BarImage(e, barCanvas, "Heal Bar", Color::Hex(0xb13e53));
  engine::Template popUp = CriticPopUpTemplate(e);
  return enemy->AddBehaviourWith<game::EnemyHealManager>([&](game::EnemyHealManager& h) {
    h.StartHeal = startHeal;
    h.healManagerDto.CriticEffect = popUp;
    h.healManagerDto.HealBarCanvas = engine::MakeRef(&canvas);
    h.healManagerDto.HealBar = engine::MakeRef(&bar);
  });
}

// No padding: 6 gives "Enemy_6". The hit-and-run templates are keyed by this name in their map, so
// changing the format changes those keys too.
std::string EnemyName(int number) { return "Enemy_" + std::to_string(number); }

engine::Template MakeWalkingEnemy(engine::Engine& e, const std::string& name, engine::Vec2 size, float startHeal) {
  engine::Template t = e.CreateTemplate(name);
  t->tag = "Enemy";
  // The camera's enemy-focus area filters its contacts by this layer, so an enemy on another one
  // would not hold the view.
  t->SetLayer(engine::NameToLayer("Enemy"));
  t->AddBehaviourWith<engine::BoxCollider2D>([&](engine::BoxCollider2D& c) {
    c.size = size;
    // Lifts the box so that its bottom stays at -0.5, the cell's floor, whatever its height. For a
    // height of 1.4 the centre is at 0.2, and the box runs from -0.5 to 0.9.
    c.offset = {0.0f, size.y * 0.5f - 0.5f};
    c.isTrigger = true;
  });
  t->AddBehaviourWith<engine::Rigidbody2D>([](engine::Rigidbody2D& b) {
    b.bodyType = engine::BodyType::Dynamic;
    b.freezeRotation = true;
  });
  // The box's top is at size.y - 0.5, and the bar goes 0.3 above it: a height of 1.4 puts the bar
  // at 1.2.
  AddEnemyHealth(t, startHeal, size.y - 0.5f + 0.3f);
  return t;
}

}  // namespace content
