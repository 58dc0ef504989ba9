/*
 * Builds the templates that combat copies into the scene: effects, sounds, shots and the coin. The
 * helpers stack up: Strip makes an animated object, OneShot adds a lifetime matched to the frames,
 * Sound adds a source that plays on appearing, and Shot adds a trigger, a body and a controller.
 * The constructor runs them in dependency order, since a shot's controller is given its impact and
 * stun templates while it is being built. Looping strips get no lifetime here, so whatever spawns
 * them has to end them.
 */
#include "content/combat/CombatTemplates.h"

#include <string>
#include <utility>
#include <vector>

#include "content/Sounds.h"
#include "content/Sprites.h"
#include "engine/anim/SpriteStates.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "game/combat/CharacterBulletController.h"
#include "game/combat/CharacterBulletWithStunController.h"

namespace content {

using engine::Template;
using engine::Vec2;

namespace {

// Effects draw over the characters (10) and the enemies; the shots just under the effects.
constexpr int kEffectOrder = 30;
constexpr int kShotOrder = 25;
constexpr int kPickupOrder = 5;
constexpr float kEffectFramesPerSecond = 16.0f;

// An object showing the strip `sprite` on its own renderer, played once or looped.
Template Strip(engine::Engine& e, const std::string& name, const std::string& sprite, bool loop, int order,
               float framesPerSecond = kEffectFramesPerSecond) {
  // The "Effect" layer is a default that shots and the coin replace after this returns.
  Template t = e.CreateTemplate(name);
  t->SetLayer(engine::NameToLayer("Effect"));
  const std::vector<std::shared_ptr<engine::Sprite>>& frames = SpriteLibrary::Of(e).Strip(sprite);
  t->AddBehaviourWith<engine::SpriteRenderer>([&](engine::SpriteRenderer& r) {
    // A missing picture leaves the renderer without a sprite and the animation without frames, but
    // the template is still usable.
    r.sprite = frames.empty() ? nullptr : frames.front();
    r.sortingOrder = order;
  });
  auto& anim = t->AddBehaviour<engine::Animator>();
  // The single state "play" is the whole animation; loop decides whether it repeats or stops at
  // the end.
  anim.SetController(std::make_unique<engine::SpriteStateMachine>(engine::SpriteState{"play", frames, framesPerSecond, loop}));
  return t;
}

// A strip played once and removed when its frames are done.
Template OneShot(engine::Engine& e, const std::string& name, const std::string& sprite) {
  Template t = Strip(e, name, sprite, false, kEffectOrder);
  // The same strip comes from the library's cache, so asking again only costs a lookup.
  size_t frames = SpriteLibrary::Of(e).Strip(sprite).size();
  t->AddBehaviourWith<TimedEffect>(
      [&](TimedEffect& l) { l.lifetime = static_cast<float>(frames > 0 ? frames : 1) / kEffectFramesPerSecond; });
  return t;
}

// Plays `sound` when the object appears.
void Sound(engine::Engine& e, Template& t, const std::string& sound) {
  // Each call adds another AudioSource, so call it once per template. A missing sound leaves a
  // source with a null clip.
  engine::AudioClipPtr clip = GameSound(e, sound);
  t->AddBehaviourWith<engine::AudioSource>([&](engine::AudioSource& s) {
    s.clip = clip;
    s.playOnAwake = true;
  });
}

// A shot: its strip, a trigger circle on a weightless dynamic body on the "Bullet" layer, the
// sound of its firing, and its controller.
template <class Controller, class Init>
Template Shot(engine::Engine& e, const std::string& name, const std::string& sprite, const std::string& sound,
              Init&& init) {
  // Loops at 10 frames per second rather than the effects' 16, because a shot's flight is not tied
  // to the length of its strip.
  Template t = Strip(e, name, sprite, true, kShotOrder, 10.0f);
  t->SetLayer(engine::NameToLayer("Bullet"));
  t->AddBehaviourWith<engine::CircleCollider2D>([](engine::CircleCollider2D& c) {
    c.radius = 0.3f;
    c.isTrigger = true;
  });
  t->AddBehaviourWith<engine::Rigidbody2D>([](engine::Rigidbody2D& b) {
    // Without gravity the shot keeps its height, and the frozen rotation below keeps a contact
    // from spinning it.
    b.gravityScale = 0.0f;
    b.mass = 1.0f;
    b.freezeRotation = true;
  });
  Sound(e, t, sound);
  // The controller goes on last, when the collider, body and audio source it shares the object
  // with are already there.
  t->AddBehaviourWith<Controller>(std::forward<Init>(init));
  return t;
}

}  // namespace

// The lifetime is read once, on the first frame, and the removal is scheduled from then; changing
// it later has no effect.
void TimedEffect::OnFirstFrame() { engine().Remove(gameObject(), lifetime); }

CombatTemplates::CombatTemplates(engine::Engine& e) {
  strikeEffect = OneShot(e, "Strike Effect", "fx_hit");
  Sound(e, strikeEffect, "attack_1");
  // Shows the same strip as the strike effect but stays silent; the matching sound is the separate
  // hitSound template.
  hitEffect = OneShot(e, "Hit Effect", "fx_hit");
  slamEffect = OneShot(e, "Slam Effect", "fx_slam");
  enemyHurtEffect = OneShot(e, "Enemy Hurt Effect", "fx_hit");
  Sound(e, enemyHurtEffect, "enemy_hurt");
  enemyDeathEffect = OneShot(e, "Enemy Death Effect", "fx_puff");
  Sound(e, enemyDeathEffect, "enemy_death");
  Sound(e, slamEffect, "attack_2");
  // Removed by the dash attack 0.2 seconds after the dash.
  dashEffect = Strip(e, "Dash Effect", "fx_dash", true, kEffectOrder, 12.0f);

  // Has no picture, so there are no frames to take a lifetime from; it gets a fixed second
  // instead.
  hitSound = e.CreateTemplate("Hit Sound");
  Sound(e, hitSound, "hit");
  hitSound->AddBehaviourWith<TimedEffect>([](TimedEffect& l) { l.lifetime = 1.0f; });

  windImpact = OneShot(e, "Wind Impact", "fx_wind_impact");
  Sound(e, windImpact, "hit");
  stunImpact = OneShot(e, "Stun Impact", "fx_stun_impact");
  Sound(e, stunImpact, "hit");
  stunFlash = OneShot(e, "Stun Flash", "fx_stun_flash");
  // Attached to the stunned enemy, over its head; the enemy removes it when the stun ends.
  stunStars = Strip(e, "Stun Stars", "fx_stun_stars", true, kEffectOrder, 8.0f);
  // The offset is local, so the stars sit 0.9 units above the origin of whatever they are attached
  // to.
  stunStars->transform().SetLocalPosition({0.0f, 0.9f});

  windShot = Shot<game::CharacterBulletController>(e, "Wind Shot", "fx_wind_shot", "attack_4",
                                                   [&](game::CharacterBulletController& b) {
                                                     // Copies the handle as it is now, so windImpact must
                                                     // be built before this shot or the controller would
                                                     // hold an empty template.
                                                     b.DestroyEffect = windImpact;
                                                     b.DestroyTime = 1.2f;
                                                     b.AttackDelayTime = 0.1f;
                                                     b.BulletSpeed = 12.0f;
                                                     b.WindPowerEffect = 2.0f;
                                                   });
  stunShot = Shot<game::CharacterBulletWithStunController>(e, "Stun Shot", "fx_stun_shot", "attack_3",
                                                           [&](game::CharacterBulletWithStunController& b) {
                                                             b.DestroyEffect = stunImpact;
                                                             b.DestroyTime = 1.0f;
                                                             b.AttackDelayTime = 0.15f;
                                                             b.BulletSpeed = 10.0f;
                                                             // The stars and the flash must also exist by now,
                                                             // for the same reason as the impact.
                                                             b.StunEffect = stunStars;
                                                             b.StunDeadEffect = stunFlash;
                                                           });

  // Gets neither a body nor a TimedEffect, so nothing here makes a coin fall or disappear by
  // itself.
  coinDrop = Strip(e, "Coin", "coin", true, kPickupOrder, 8.0f);
  coinDrop->tag = "Coin";
  // Replaces the "Effect" layer set by Strip; the tag above is separate and does not set the
  // layer.
  coinDrop->SetLayer(engine::NameToLayer("Coin"));
  coinDrop->AddBehaviourWith<engine::CircleCollider2D>([](engine::CircleCollider2D& c) {
    c.radius = 0.35f;
    c.isTrigger = true;
  });
}

}  // namespace content
