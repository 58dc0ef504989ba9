#pragma once
// The game's tuning constants, the values the options screen chooses, the audio assets every
// button and mixer slider uses, and the table of the levels at which skills unlock. The
// constants are fixed; the rest is class-wide and shared by every scene. The audio assets and
// the unlock table are authored on a settings object and copied out when it is created.
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "game/data/Enums.h"

namespace engine {
struct AudioClip;
class AudioMixer;
class AudioMixerGroup;
}  // namespace engine

namespace game {

// One row of a skill table. In the unlock table LevelNumber and Skil count (skill Skil
// unlocks at level LevelNumber); in a level button's marks Object and Skil count.
struct LevelUnlockSkilMap {
  int LevelNumber = 0;
  engine::Ref<engine::GameObject> Object;
  EnmSkil Skil{};
};

class DefaultSettings : public engine::Behaviour {
  QM_BEHAVIOUR(DefaultSettings)

 public:
  // --- Constants ---
  static constexpr float PowerMultiplier = 5;     // attack damage = start damage × this × DamagePower level
  static constexpr float CriticMultiplier = 1.3f;  // critical factor = this × Critic level
  static constexpr float HealStartLevel = 50;     // health = this + HealMultiplier × Heal level
  static constexpr float HealMultiplier = 20;
  static constexpr float EnergyStartLevel = 30;   // energy = this + EnergyMultiplier × Energy level
  static constexpr float EnergyMultiplier = 5;
  static constexpr float ShieldMultiplier = 3;    // per cent absorbed = this × Shield level
  static constexpr int GoldStartLevel = 1;        // gold per coin = Gold level × this
  static constexpr float Attack_1RequiredEnergy = 10;
  static constexpr float Attack_2RequiredEnergy = 30;
  static constexpr float Attack_3RequiredEnergy = 14;
  static constexpr float Attack_4RequiredEnergy = 10;
  static constexpr float Attack_5RequiredEnergy = 4;  // the dash
  static constexpr float Attack_6RequiredEnergy = 8;
  static constexpr float EnemyHealMultiplier = 3;      // enemy health = start health × this × level
  static constexpr float EnemyDamageMultiplier = 1.5f;  // damage = d + d × this × level
  static constexpr int SetScoreNormal = 50;
  static constexpr int SetScoreCritic = 100;
  static constexpr int CriticPercent = 20;
  static constexpr int FinishEarnGold = 10;
  static constexpr int RankViewMinumumValue = 10;
  // The game's store page, opened from the rating panel (configuration).
  static constexpr std::string_view GooglePlayGameUrl = "https://quillmark.example/store";
  // The ad units the advertisements are requested for (configuration of the network account).
  static constexpr std::string_view InterstitialAdUnitId = "quillmark-interstitial";
  static constexpr std::string_view RewardedAdUnitId = "quillmark-rewarded";

  // --- Run-time values ---
  static inline float GameButtonAlpha = 0;
  static inline float GameJoystickAlpha = 0;
  // Highest level number among the saved level records.
  static inline int MaxLevel = 0;
  // The skill-unlock table; absent until a settings object is created.
  static inline std::optional<std::vector<LevelUnlockSkilMap>> levelUnlockSkilMaps;
  static inline std::shared_ptr<engine::AudioClip> ButtonClickSoundEffect;
  static inline std::shared_ptr<engine::AudioMixerGroup> Music;
  static inline std::shared_ptr<engine::AudioMixerGroup> Effect;
  static inline std::shared_ptr<engine::AudioMixer> AudioMixer;

  // --- Authored on the settings object ---
  std::vector<LevelUnlockSkilMap> _levelUnlockSkilMaps;
  std::shared_ptr<engine::AudioClip> _ButtonClickSoundEffect;
  std::shared_ptr<engine::AudioMixer> _AudioMixer;
  std::shared_ptr<engine::AudioMixerGroup> _Music;
  std::shared_ptr<engine::AudioMixerGroup> _Effect;

  // Whether the skill is unlocked at the current MaxLevel; false before any settings object.
  static bool UnlockCheck(EnmSkil skil);

  // Back to the start-of-program values (tests).
  static void Reset();

  // Publishes the audio assets and the unlock table.
  void OnCreate() override;
  void VisitRefs(engine::RefVisitor& v) override;
};

}  // namespace game
