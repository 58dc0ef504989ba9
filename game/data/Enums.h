#pragma once
// The enumerations shared by the whole game, stored and compared as 32-bit integers.
#include <cstdint>

namespace game {

enum class EnumPowerType : int32_t { Energy = 1, Heal = 2, Shield = 3, Gold = 4, DamagePower = 5, Critic = 6 };

// Skills gate attack slots (Zone 2, Stun 3, Wind 4, Dash 5) and the Shield and Critic shop panels.
enum class EnmSkil : int32_t { Critic = 1, Shield = 2, Dash = 3, Stun = 4, Zone = 5, Wind = 6 };

enum class EnumGameType : int32_t { None = 0, Standart = 1 };

// Build numbers of the four scenes; scene 3 is named "Loading".
// ENDING: the screen after the last level, with the credits.
enum class EnumScene : int32_t { MENU = 0, LEVEL = 1, STANDART = 2, LOADING = 3, ENDING = 4 };

// Keys of keyed settings; no member has the value 3.
enum class EnumKeyValueLabel : int32_t { None = 0, RemoveAds = 1, HasGoogleGamesConnect = 2, GoogleGamesId = 4, HasShowRateGame = 5 };

}  // namespace game
