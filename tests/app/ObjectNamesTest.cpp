// The names code looks objects up by, against the scenes as the game builds them: in a headless
// session, each scene the lookups run in, built by its real builder, holds one object of every
// name looked up there, and the level's player carries its tag. A renamed object fails here, not
// as a handler that silently does nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/HeadlessLevel.h"
#include "app/Session.h"
#include "engine/core/Engine.h"
#include "engine/platform/TestFolder.h"
#include "game/ObjectNames.h"
#include "game/data/Enums.h"
#include "game/flow/LevelRunState.h"

namespace {

namespace names = game::names;

// The objects named `name` in the loaded scenes, active or not.
std::vector<engine::GameObject*> Named(engine::Engine& e, const std::string& name) {
  std::vector<engine::GameObject*> found;
  for (engine::Scene* s : e.LoadedScenes())
    for (const auto& o : s->Objects())
      if (!o->IsRemoved() && o->name == name) found.push_back(o.get());
  return found;
}

TEST(ObjectNames, EverySceneHoldsTheObjectsItsCodeLooksUpByName) {
  testing_support::TestFolder folder;
  app::Session session(testing_support::HeadlessLevel(folder, 1, 10.0f));
  ASSERT_TRUE(session.Start());
  engine::Engine& e = session.engine();
  // The level, entered through the loading screen as the game enters it, once the loading
  // screen has handed over (removing its own camera of the same name).
  const auto inLevel = [&] {
    return game::LevelRunState::Of(e).levelBuilt && e.ActiveScene() && e.ActiveScene()->Name() == "Level";
  };
  for (int frame = 0; frame < 300 && !inLevel(); ++frame) ASSERT_TRUE(session.Frame());
  ASSERT_TRUE(inLevel());

  struct Case {
    const char* label;
    int scene;                       // -1: the level as the session built it
    std::vector<const char*> names;  // the names game and app code find in that scene
  };
  const std::vector<Case> cases = {
      // Effects find the camera; the finish point the endings and the player; mana pick-ups the
      // manager; the backdrop and the headless run the player; the headless run the results.
      {"level", -1,
       {names::kMainCamera, names::kPlayer, names::kGameOverController, names::kGameManager,
        names::kGameOverCanvas}},
      // The shop panels find the menu's controller.
      {"main menu", static_cast<int>(game::EnumScene::MENU), {names::kMainManuController}},
      // The hand-over finds the loading screen's own camera.
      {"loading", static_cast<int>(game::EnumScene::LOADING), {names::kMainCamera}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    if (c.scene >= 0) e.LoadSceneNow(c.scene);
    for (const char* name : c.names) EXPECT_EQ(Named(e, name).size(), 1u) << "objects named \"" << name << "\"";
    if (c.scene < 0) {
      // Found as the lookups find them: the player by name and by tag, the rest active.
      engine::GameObject* player = e.Find(names::kPlayer);
      ASSERT_NE(player, nullptr);
      EXPECT_EQ(e.FindWithTag(names::kPlayerTag), player);
      for (const char* name : {names::kMainCamera, names::kGameOverController, names::kGameManager})
        EXPECT_NE(e.Find(name), nullptr) << name;
    }
  }
}

}  // namespace
