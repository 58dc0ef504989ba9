#pragma once
// The templates the player's attacks spawn: their effects, the sound objects of the jump burst
// and the dash sweep, the two shots with their impacts and the stun they leave, and the coin the
// attacks' drop lists hand to killed enemies. Made once per engine, on first use:
//
//   const content::CombatTemplates& fx = content::CombatTemplates::Of(engine);
//   attack.AttackEffect = fx.hitEffect;
//
// Effects are 16x16 sprite strips from sprites/fx_*.png played once (the stun stars and the
// dash whirl loop) and removed by a TimedEffect when their frames are done; sounds are the
// game's sound files.
#include "engine/core/Engine.h"

namespace content {

// Removes its object `lifetime` seconds after the object appears.
class TimedEffect : public engine::Behaviour {
  QM_BEHAVIOUR(TimedEffect)
 public:
  // Authored.
  float lifetime = 0.5f;
  void OnFirstFrame() override;
};

class CombatTemplates : public engine::EngineModule {
 public:
  explicit CombatTemplates(engine::Engine& engine);
  static CombatTemplates& Of(engine::Engine& e) { return e.Module<CombatTemplates>(); }

  // Sparks of the first attack on what it strikes (and at its point on a miss), with its swing.
  engine::Template strikeEffect;
  // The same spark without a sound: the air-jump burst's, one per enemy and strike.
  engine::Template hitEffect;
  // The second attack's blow on each enemy, with its sound.
  engine::Template slamEffect;
  // The whirl that rides above the hero through a dash; the dash attack removes it.
  engine::Template dashEffect;
  // The hit sound the jump burst and the dash sweep play at their first enemy.
  engine::Template hitSound;
  // The shots: "Wind Shot" (a CharacterBulletController) and "Stun Shot" (a
  // CharacterBulletWithStunController), each with its sprite, body, trigger and sound.
  engine::Template windShot;
  engine::Template stunShot;
  // Their impacts, the stun's stars (shown over the enemy's head while it lasts) and flash.
  engine::Template windImpact;
  engine::Template stunImpact;
  engine::Template stunStars;
  engine::Template stunFlash;
  // What an enemy shows and plays when a blow hurts it, and when it dies.
  engine::Template enemyHurtEffect;
  engine::Template enemyDeathEffect;
  // The coin a killed enemy drops: "Coin", tagged and layered "Coin", a trigger the player counts.
  engine::Template coinDrop;
};

}  // namespace content
