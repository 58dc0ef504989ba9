/*
 * Copies the assets and unlock table authored on a settings object into class-wide values, which
 * UnlockCheck then reads without an object. OnCreate leaves MaxLevel alone.
 */
#include "game/data/DefaultSettings.h"

namespace game {

bool DefaultSettings::UnlockCheck(EnmSkil skil) {
  if (!levelUnlockSkilMaps) return false;
  // One matching row is enough: listed at levels 3 and 7, a skill unlocks at 3. Without a row it
  // stays locked.
  for (const LevelUnlockSkilMap& row : *levelUnlockSkilMaps)
    if (row.Skil == skil && row.LevelNumber <= MaxLevel) return true;
  return false;
}

void DefaultSettings::Reset() {
  GameButtonAlpha = 0;
  GameJoystickAlpha = 0;
  MaxLevel = 0;
  levelUnlockSkilMaps.reset();
  ButtonClickSoundEffect.reset();
  Music.reset();
  Effect.reset();
  AudioMixer.reset();
}

void DefaultSettings::OnCreate() {
  ButtonClickSoundEffect = _ButtonClickSoundEffect;
  Music = _Music;
  Effect = _Effect;
  AudioMixer = _AudioMixer;
  levelUnlockSkilMaps = std::vector<LevelUnlockSkilMap>(_levelUnlockSkilMaps.begin(), _levelUnlockSkilMaps.end());
}

void DefaultSettings::VisitRefs(engine::RefVisitor& v) { v.Each(_levelUnlockSkilMaps, &LevelUnlockSkilMap::Object); }

}  // namespace game
