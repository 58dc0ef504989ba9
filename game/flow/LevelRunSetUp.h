#pragma once
// What the main menu and the options panel prepare before a level is entered, for a level run
// started from the command line while those screens do not exist yet:
//   - MaxLevel, the highest saved standard level, as the level select computes it, so that the
//     skills unlocked by completed levels are on in the level;
//   - one saved record per power (made at level 1 when missing), published for the level's
//     set-up, as the menu's first frame does;
//   - the transparencies of the on-screen controls from the preference store, written with
//     their defaults when missing, as the options panel's first frame does.
#include "engine/core/Engine.h"

namespace game {

// DefaultSettings::MaxLevel = the largest Level among the saved standard level records; kept as
// it was when there is none.
void RefreshMaxLevel(engine::Engine& engine);

// Creates the missing power records at level 1 and stores the list in GameManager.
void PreparePowerLevels(engine::Engine& engine);

// DefaultSettings::GameButtonAlpha and GameJoystickAlpha from "GameButtonAlpha" and
// "GameJoystickAlpha"; a missing key is stored with its default (0.8) and saved first.
void LoadControlAlphas(engine::Engine& engine);

// What a level run reads from the save before its scene is built, whichever way it is entered
// (a level button, the results' next-level and restart buttons, the command line): the
// unlocked skills (RefreshMaxLevel), the power records and the control transparencies.
void PrepareLevelRun(engine::Engine& engine);

// Whether a level can be entered by the player: no higher than the next playable level (one
// past the highest saved level, level 1 on a fresh save). A run of any other level, opened
// from the command line, is practice: nothing of it is saved.
bool IsLevelOpen(engine::Engine& engine, int level);

// Opens `level` through the loading screen as a level button does: GameManager.GameLevel = its
// record (a level not unlocked yet gets a fresh record and is played for practice), the run
// prepared (PrepareLevelRun: a level just won may unlock skills), SceneId = the level scene,
// then the loading screen in place of every open scene.
void OpenLevel(engine::Engine& engine, int level);

// The last level of the standard game: the LevelMaxCount of its game type (100).
int LastLevel();
// The way on from the results of a won `level`: the next level, or after the last level the
// ending screen (never a level beyond the last map).
void OpenLevelAfter(engine::Engine& engine, int level);

}  // namespace game
