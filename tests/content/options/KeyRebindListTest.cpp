/*
 * Takes one row of the rebindable keys through listening, taking a newly pressed key, giving up on
 * escape and a reset, checking the caption and the stored override. Each stage starts from the
 * binding the previous one left, so their order matters.
 */
#include <gtest/gtest.h>

#include "content/options/KeyRebindList.h"
#include "engine/core/Engine.h"
#include "engine/input/InputBindingOverrides.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Platform.h"
#include "engine/platform/TestFolder.h"
#include "engine/ui/UIText.h"

namespace {

TEST(KeyRebindList, ARowTakesTheNextNewKeyAndEscapeGivesUp) {
  testing_support::TestFolder folder;
  engine::Engine e;
  e.log.echoToStderr = false;
  e.Module<engine::Platform>().SetPersistentDataPath(folder.Path());
  auto& input = e.Module<engine::InputSystem>();
  auto& scene = e.CreateScene("Options");
  auto keys = game::InputMaster::RebindableKeys();
  auto& o = scene.CreateObject("Keys");
  std::vector<engine::Ref<engine::UIText>> captions;
  // One caption per key in the same order, so one index names the key, its caption and the row
  // given to Listen.
  for (size_t i = 0; i < keys.size(); ++i)
    captions.push_back(engine::MakeRef(&scene.CreateObject("Row", &o.transform()).AddBehaviour<engine::UIText>()));
  auto& list = o.AddBehaviourWith<content::KeyRebindList>([&](content::KeyRebindList& l) {
    l.keys = keys;
    l.captions = captions;
  });
  auto frame = [&] { e.RunFrame(1.0f / 60.0f); };
  frame();
  size_t jump = 0;
  while (keys[jump].label != "Jump") ++jump;
  EXPECT_EQ(captions[jump].Get()->text, "Jump: space / A");

  // Enter, held from pressing the row, is not the new key; k pressed afterwards is.
  input.Press("<Keyboard>/enter");
  // Enter is already down by the end of this frame, before the row starts listening.
  frame();
  list.Listen(static_cast<int>(jump));
  EXPECT_EQ(captions[jump].Get()->text, "Jump: press a key or button");
  frame();
  input.Press("<Keyboard>/k");
  frame();
  frame();
  EXPECT_EQ(list.Listening(), -1);
  EXPECT_EQ(captions[jump].Get()->text, "Jump: k / A");
  EXPECT_EQ(engine::InputBindingOverrides::Of(e).Paths().at(keys[jump].bindingId), "<Keyboard>/k");

  // With k let go, escape is the only new press while the row listens again.
  input.Release("<Keyboard>/k");
  frame();
  list.Listen(static_cast<int>(jump));
  input.Press("<Keyboard>/escape");
  frame();
  frame();
  EXPECT_EQ(list.Listening(), -1);
  EXPECT_EQ(captions[jump].Get()->text, "Jump: k / A") << "escape keeps the key";

  // Reset removes the override itself, so the path map ends empty.
  list.Reset();
  EXPECT_EQ(captions[jump].Get()->text, "Jump: space / A");
  EXPECT_TRUE(engine::InputBindingOverrides::Of(e).Paths().empty());
}

}  // namespace
