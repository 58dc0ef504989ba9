#pragma once
// The assist options (game speed in levels, invincibility, extra air jumps, slower enemies) and
// the comfort options (reduce motion: no camera shake; reduce flashes: the hurt flash dimmed;
// held actions toggled: a press stands for a hold, see PlayerController).
// Each is on its own and class-wide like the other option values; every default leaves play
// exactly as it is without assists (multiplying or dividing by exactly 1, adding 0), so a run
// recorded without assists replays unchanged. Stored in the preference store under the keys
// below; a missing key is the default and is not written until the option changes.
#include <string>

namespace engine {
class Preferences;
}

namespace game {

struct AssistSettings {
  static constexpr const char* kGameSpeedKey = "AssistGameSpeed";    // percent: 50, 60 ... 100
  static constexpr const char* kInvincibleKey = "AssistInvincible";  // 0 or 1
  static constexpr const char* kAirJumpsKey = "AssistAirJumps";      // 0, 1, 2 or 3 (unlimited)
  static constexpr const char* kEnemySpeedKey = "AssistEnemySpeed";  // percent: 50, 60 ... 100
  static constexpr const char* kReduceMotionKey = "ReduceMotion";    // 0 or 1
  static constexpr const char* kReduceFlashesKey = "ReduceFlashes";  // 0 or 1
  static constexpr const char* kToggleHeldKey = "ToggleHeldActions";  // 0 (hold) or 1 (toggle)

  static constexpr int kMinPercent = 50;
  static constexpr int kPercentStep = 10;
  static constexpr int kUnlimitedAirJumps = 3;

  static inline int GameSpeedPercent = 100;
  static inline bool Invincible = false;
  static inline int ExtraAirJumps = 0;
  static inline int EnemySpeedPercent = 100;
  static inline bool ReduceMotion = false;
  static inline bool ReduceFlashes = false;
  static inline bool ToggleHeld = false;

  // The time scale of a level being played.
  static float GameSpeed() { return static_cast<float>(GameSpeedPercent) / 100.0f; }
  // The factor on enemy movement speeds; enemy waits are divided by it.
  static float EnemyPace() { return static_cast<float>(EnemySpeedPercent) / 100.0f; }
  static bool UnlimitedAirJumps() { return ExtraAirJumps >= kUnlimitedAirJumps; }

  // A percentage as stored: rounded down to the step and kept within 50 to 100.
  static int ValidPercent(int percent);
  // Reads every option from the store (missing or out-of-range values give the default or the
  // nearest valid one); writes nothing.
  static void Load(engine::Preferences& prefs);
  // Stores every option and saves the store.
  static void Save(engine::Preferences& prefs);
  // Back to the defaults, in memory only.
  static void Reset();

  // The options in the order the panel lists them.
  enum class Option { GameSpeed, Invincible, AirJumps, EnemySpeed, ReduceMotion, ReduceFlashes, HeldActions };
  static constexpr int kOptionCount = 7;
  // One press on an option's row: the speeds go down a step, from 50 % back to 100 %;
  // the switches turn on or off; the air jumps go +1, +2, unlimited and back to none.
  static void Cycle(Option option);
  // The row's caption, e.g. "Game speed: 70%".
  static const char* Label(Option option);
  static std::string ValueText(Option option);
};

}  // namespace game
