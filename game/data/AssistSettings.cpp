/*
 * Keeps the assist and comfort options as class-wide values, moves them to and from the preference
 * store, and supplies the stepping and the texts of an options list. Load brings stored numbers
 * into range, and the other methods rely on that without checking again. Cycle and Reset change
 * only the values in memory, so a change outlasts the run only if Save follows.
 */
#include "game/data/AssistSettings.h"

#include <algorithm>

#include "engine/platform/Preferences.h"

namespace game {

int AssistSettings::ValidPercent(int percent) {
  // Clamping first keeps the remainder from being negative, and as both limits are multiples of
  // the step, rounding down cannot leave the range: 87 gives 80, 30 gives 50, 250 gives 100. The
  // lower limit also keeps EnemyPace, a divisor of enemy waits, above zero.
  percent = std::clamp(percent, kMinPercent, 100);
  return percent - (percent % kPercentStep);
}

void AssistSettings::Load(engine::Preferences& prefs) {
  GameSpeedPercent = ValidPercent(prefs.GetInt(kGameSpeedKey, 100));
  Invincible = prefs.GetInt(kInvincibleKey, 0) != 0;
  // A stored 7 becomes 3, which counts as unlimited, and a negative number becomes 0.
  ExtraAirJumps = std::clamp(prefs.GetInt(kAirJumpsKey, 0), 0, kUnlimitedAirJumps);
  EnemySpeedPercent = ValidPercent(prefs.GetInt(kEnemySpeedKey, 100));
  ReduceMotion = prefs.GetInt(kReduceMotionKey, 0) != 0;
  ReduceFlashes = prefs.GetInt(kReduceFlashesKey, 0) != 0;
  ToggleHeld = prefs.GetInt(kToggleHeldKey, 0) != 0;
}

void AssistSettings::Save(engine::Preferences& prefs) {
  prefs.SetInt(kGameSpeedKey, GameSpeedPercent);
  prefs.SetInt(kInvincibleKey, Invincible ? 1 : 0);
  prefs.SetInt(kAirJumpsKey, ExtraAirJumps);
  prefs.SetInt(kEnemySpeedKey, EnemySpeedPercent);
  prefs.SetInt(kReduceMotionKey, ReduceMotion ? 1 : 0);
  prefs.SetInt(kReduceFlashesKey, ReduceFlashes ? 1 : 0);
  prefs.SetInt(kToggleHeldKey, ToggleHeld ? 1 : 0);
  prefs.Save();
}

void AssistSettings::Reset() {
  GameSpeedPercent = 100;
  Invincible = false;
  ExtraAirJumps = 0;
  EnemySpeedPercent = 100;
  ReduceMotion = false;
  ReduceFlashes = false;
  ToggleHeld = false;
}

namespace {

// Expects a multiple of the step: 60 gives 50 and 50 wraps to 100, but 55 would give 45, below the
// minimum.
int NextPercent(int percent) { return percent <= AssistSettings::kMinPercent ? 100 : percent - AssistSettings::kPercentStep; }

}  // namespace

void AssistSettings::Cycle(Option option) {
  switch (option) {
    case Option::GameSpeed: GameSpeedPercent = NextPercent(GameSpeedPercent); break;
    case Option::Invincible: Invincible = !Invincible; break;
    // The modulus is 4, so 3 (unlimited) wraps to 0.
    case Option::AirJumps: ExtraAirJumps = (ExtraAirJumps + 1) % (kUnlimitedAirJumps + 1); break;
    case Option::EnemySpeed: EnemySpeedPercent = NextPercent(EnemySpeedPercent); break;
    case Option::ReduceMotion: ReduceMotion = !ReduceMotion; break;
    case Option::ReduceFlashes: ReduceFlashes = !ReduceFlashes; break;
    case Option::HeldActions: ToggleHeld = !ToggleHeld; break;
  }
}

const char* AssistSettings::Label(Option option) {
  switch (option) {
    case Option::GameSpeed: return "Game speed";
    case Option::Invincible: return "Invincibility";
    case Option::AirJumps: return "Extra air jumps";
    case Option::EnemySpeed: return "Enemy speed";
    case Option::ReduceMotion: return "Reduce motion";
    case Option::ReduceFlashes: return "Reduce flashes";
    case Option::HeldActions: return "Held actions";
  }
  // Reached only by a value that is none of the enumerators; a new option needs a case here, in
  // Cycle and in ValueText.
  return "";
}

std::string AssistSettings::ValueText(Option option) {
  switch (option) {
    case Option::GameSpeed: return std::to_string(GameSpeedPercent) + "%";
    case Option::Invincible: return Invincible ? "on" : "off";
    case Option::AirJumps:
      // Tested before the count is formatted, or 3 would read "+3".
      if (UnlimitedAirJumps()) return "unlimited";
      return ExtraAirJumps == 0 ? "none" : "+" + std::to_string(ExtraAirJumps);
    case Option::EnemySpeed: return std::to_string(EnemySpeedPercent) + "%";
    case Option::ReduceMotion: return ReduceMotion ? "on" : "off";
    case Option::ReduceFlashes: return ReduceFlashes ? "on" : "off";
    case Option::HeldActions: return ToggleHeld ? "toggle" : "hold";
  }
  return "";
}

}  // namespace game
