#pragma once
// The names and tags by which code finds objects the scene builders make. The builders in
// content/ create the objects under these names and game/ and app/ look them up with them, so
// both sides read one spelling: a lookup of a renamed object cannot silently find nothing.
// The texts are the objects' own names and stay as spelled (including "MainManuController").

namespace game::names {

// The camera the level, the menus and the loading screen each build; effects and the loading
// screen hand-over find it.
inline constexpr const char* kMainCamera = "Main Camera";
// The player's object in the level scene, found by name and by tag.
inline constexpr const char* kPlayer = "Player";
inline constexpr const char* kPlayerTag = "Player";
// The level's endings (game::GameOverController); the finish point opens it.
inline constexpr const char* kGameOverController = "GameOverController";
// The level's energy pool and coin count; the mana pick-ups fill it.
inline constexpr const char* kGameManager = "GameManager";
// The main menu's controller; the shop panels find it.
inline constexpr const char* kMainManuController = "MainManuController";
// The results panel of a finished level; the headless run waits for it.
inline constexpr const char* kGameOverCanvas = "Game Over Canvas";
// The panel an advertisement shows while it runs (made when one is shown, not by a scene).
inline constexpr const char* kAdvertisement = "Advertisement";

}  // namespace game::names
