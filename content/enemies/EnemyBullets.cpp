/*
 * Assembles the templates for enemy shots and for what each shot leaves behind, all in one
 * constructor. Projectile puts together a flying shot, Burst a short effect with its sound, and
 * Picture gives the shots and the stuck arrow their sprite. The end effects are made before the
 * shots, because a shot's controller is handed its end effect while the shot is being assembled.
 * Nothing is spawned here; the finished templates stay in the module's fields for shooters to use.
 */
#include "content/enemies/EnemyBullets.h"

#include <memory>
#include <string>
#include <vector>

#include "content/Sounds.h"
#include "content/Sprites.h"
#include "content/combat/CombatTemplates.h"
#include "engine/anim/SpriteStates.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "game/enemies/ArrowDestroyEffectController.h"
#include "game/enemies/EnemyBulletController.h"

namespace content {

using engine::Template;

namespace {

// Drawn with the player's shots, under the effects.
constexpr int kShotOrder = 25;
constexpr int kEffectOrder = 30;
// Sets both the playback rate and the lifetime in Burst, so a new value keeps the two in step.
constexpr float kBurstFramesPerSecond = 16.0f;

engine::SpriteRenderer& Picture(engine::Engine& e, Template& t, const std::string& sprite, int order) {
  std::shared_ptr<engine::Sprite> frame = SpriteLibrary::Of(e).One(sprite);
  return t->AddBehaviourWith<engine::SpriteRenderer>([&](engine::SpriteRenderer& r) {
    r.sprite = frame;
    r.sortingOrder = order;
  });
}

Template Burst(engine::Engine& e, const std::string& name, const std::string& sprite, const std::string& sound) {
  Template t = e.CreateTemplate(name);
  t->SetLayer(engine::NameToLayer("Effect"));
  const std::vector<std::shared_ptr<engine::Sprite>>& frames = SpriteLibrary::Of(e).Strip(sprite);
  t->AddBehaviourWith<engine::SpriteRenderer>([&](engine::SpriteRenderer& r) {
    // Calling front() on an empty vector is undefined, so a strip without frames leaves the
    // renderer with no sprite.
    r.sprite = frames.empty() ? nullptr : frames.front();
    r.sortingOrder = kEffectOrder;
  });
  t->AddBehaviour<engine::Animator>().SetController(std::make_unique<engine::SpriteStateMachine>(engine::SpriteState{"play", frames, kBurstFramesPerSecond, false}));
  t->AddBehaviourWith<TimedEffect>([&](TimedEffect& l) {
    // Frame count over frame rate: 8 frames at 16 per second last 0.5 seconds. An empty strip
    // counts as one frame, 0.0625 seconds, so the lifetime stays above zero.
    l.lifetime = static_cast<float>(frames.empty() ? 1 : frames.size()) / kBurstFramesPerSecond;
  });
  engine::AudioClipPtr clip = GameSound(e, sound);
  t->AddBehaviourWith<engine::AudioSource>([&](engine::AudioSource& s) {
    s.clip = clip;
    s.playOnAwake = true;
  });
  return t;
}

// A projectile: its picture, its solid shape, a body of mass 1 and its controller.
Template Projectile(engine::Engine& e, const std::string& name, const std::string& sprite, float gravityScale,
                    float destroyTime, Template destroyEffect, bool box) {
  Template t = e.CreateTemplate(name);
  t->SetLayer(engine::NameToLayer("Bullet"));
  Picture(e, t, sprite, kShotOrder);
  // The arrow asks for the long, thin box; the bolt and the stone take the circle, 0.4 units
  // across.
  if (box)
    t->AddBehaviourWith<engine::BoxCollider2D>([](engine::BoxCollider2D& c) { c.size = {0.7f, 0.15f}; });
  else
    t->AddBehaviourWith<engine::CircleCollider2D>([](engine::CircleCollider2D& c) { c.radius = 0.2f; });
  t->AddBehaviourWith<engine::Rigidbody2D>([&](engine::Rigidbody2D& b) {
    b.mass = 1.0f;
    b.gravityScale = gravityScale;
    b.freezeRotation = true;
  });
  t->AddBehaviourWith<game::EnemyBulletController>([&](game::EnemyBulletController& c) {
    c.DestroyEffect = destroyEffect;
    c.DestroyTime = destroyTime;
  });
  return t;
}

}  // namespace

EnemyBullets::EnemyBullets(engine::Engine& e) {
  arrowStuck = e.CreateTemplate("Arrow Stuck");
  arrowStuck->SetLayer(engine::NameToLayer("Effect"));
  Picture(e, arrowStuck, "enemy_arrow", kShotOrder);
  // The same size as the flying arrow's box in Projectile; change both together, or the arrow's
  // solid shape changes when it sticks.
  arrowStuck->AddBehaviourWith<engine::BoxCollider2D>([](engine::BoxCollider2D& c) { c.size = {0.7f, 0.15f}; });
  arrowStuck->AddBehaviourWith<engine::Rigidbody2D>([](engine::Rigidbody2D& b) { b.freezeRotation = true; });
  arrowStuck->AddBehaviour<game::ArrowDestroyEffectController>();

  // Both bursts share Burst's layer, order and frame rate, and here also the same sound; only the
  // strip differs.
  boltBurst = Burst(e, "Bolt Burst", "fx_stun_impact", "hit");
  stoneBurst = Burst(e, "Stone Burst", "fx_puff", "hit");

  // An arrow reaches 12 units, a bolt 13, a stone lives out any throw of the thrower's reach.
  arrow = Projectile(e, "Enemy Arrow", "enemy_arrow", 0.0f, 1.2f, arrowStuck, true);
  bolt = Projectile(e, "Enemy Bolt", "enemy_bolt", 0.0f, 1.3f, boltBurst, false);
  stone = Projectile(e, "Enemy Stone", "enemy_stone", 1.0f, 1.5f, stoneBurst, false);
}

}  // namespace content
