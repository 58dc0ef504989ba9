// Spawned copies of every behaviour class: each class QM_BEHAVIOUR records (the engine's, the
// game's and the content's) is put on a template among parts of every kind, each reference it
// lists is pointed at one of those parts, and the spawned copy's references must point at the
// copy's own parts. Then the same for the templates the game really builds: the level cells and
// the player.
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/level/LevelTemplates.h"
#include "content/level/PlayerLook.h"
#include "content/player/PlayerBuilder.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/sdl/SdlBackends.h"
#include "game/combat/Attack_1.h"
#include "game/data/DefaultSettings.h"
#include "game/data/GameManager.h"
#include "game/objects/ChekpointArea.h"
#include "game/physics/PhysicsConfig.h"
#include "game/player/PlayerController.h"

namespace clonetest {
namespace {

using engine::Behaviour;
using engine::BehaviourType;
using engine::GameObject;
using engine::Lifetime;
using engine::Ref;
using engine::RefSlot;
using engine::RefVisitor;
using engine::Template;

std::string Demangled(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : type.name();
  std::free(name);
  return out;
}

// The header a class was recorded from, relative to the source tree.
std::string SourceFile(const BehaviourType& type) {
  std::string file = type.file;
  std::string root = std::string(QM_SOURCE_ASSETS);
  root.resize(root.size() - std::string("assets").size());
  if (file.rfind(root, 0) == 0) return file.substr(root.size());
  // A compiler cache may record the header relative to the build folder ("../../game/...").
  while (file.rfind("../", 0) == 0) file.erase(0, 3);
  return file;
}

// The classes of the program itself (not the tests' own).
std::vector<BehaviourType> ProgramTypes() {
  std::vector<BehaviourType> out;
  std::set<std::string> seen;
  for (const BehaviourType& t : engine::BehaviourTypes()) {
    std::string file = SourceFile(t);
    bool program = file.rfind("engine/", 0) == 0 || file.rfind("game/", 0) == 0 || file.rfind("content/", 0) == 0;
    if (program && seen.insert(t.name).second) out.push_back(t);
  }
  return out;
}

// Every object of a tree and every behaviour on them, the root first, depth first.
void Parts(GameObject& root, std::vector<Lifetime*>& out) {
  out.push_back(&root);
  for (auto& b : root.Behaviours()) out.push_back(b.get());
  for (engine::Transform* c : root.transform().Children()) Parts(c->gameObject(), out);
}
std::vector<Lifetime*> Parts(GameObject& root) {
  std::vector<Lifetime*> out;
  Parts(root, out);
  return out;
}

// What every listed reference of a behaviour points at, in the order it lists them.
class Targets : public RefVisitor {
 public:
  void Visit(const RefSlot& ref) override {
    targets.push_back(ref.Target());
    types.push_back(&ref.TargetType());
  }
  std::vector<Lifetime*> targets;
  std::vector<const std::type_info*> types;
};
Targets TargetsOf(Behaviour& b) {
  Targets t;
  b.VisitRefs(t);
  return t;
}

// Points each listed reference at a part of the template that it accepts, taking turns among
// the candidates so that references of one type point at different parts; lists get two
// entries. Notes the references no part fits.
class Filler : public RefVisitor {
 public:
  explicit Filler(std::vector<Lifetime*> parts) : parts_(std::move(parts)) {}
  void Visit(const RefSlot& ref) override {
    std::vector<Lifetime*> fits;
    for (Lifetime* p : parts_)
      if (ref.Accepts(p)) fits.push_back(p);
    if (fits.empty()) {
      unfit.push_back(Demangled(ref.TargetType()));
      return;
    }
    ref.Set(fits[turn_++ % fits.size()]);
    ++filled;
  }
  size_t MinimumListSize() const override { return 2; }
  int filled = 0;
  std::vector<std::string> unfit;

 private:
  std::vector<Lifetime*> parts_;
  size_t turn_ = 0;
};

// Each part of a template with its counterpart in a spawned copy (the trees have one shape).
void Counterparts(GameObject& original, GameObject& copy, std::map<Lifetime*, Lifetime*>& out) {
  out[&original] = &copy;
  ASSERT_EQ(original.Behaviours().size(), copy.Behaviours().size()) << original.name;
  for (size_t i = 0; i < original.Behaviours().size(); ++i)
    out[original.Behaviours()[i].get()] = copy.Behaviours()[i].get();
  ASSERT_EQ(original.transform().ChildCount(), copy.transform().ChildCount()) << original.name;
  for (int i = 0; i < original.transform().ChildCount(); ++i)
    Counterparts(original.transform().GetChild(i)->gameObject(), copy.transform().GetChild(i)->gameObject(), out);
}
std::map<Lifetime*, Lifetime*> Counterparts(GameObject& original, GameObject& copy) {
  std::map<Lifetime*, Lifetime*> out;
  Counterparts(original, copy, out);
  return out;
}

// Every behaviour of a spawned copy lists references that point where the original's did,
// moved into the copy wherever they pointed into the original; returns how many pointed into it.
int ExpectRefsFollowTheCopy(GameObject& original, GameObject& copy) {
  std::map<Lifetime*, Lifetime*> counterpart = Counterparts(original, copy);
  std::set<Lifetime*> originalParts;
  for (auto& [o, c] : counterpart) originalParts.insert(o);
  int inside = 0;
  for (auto& [o, c] : counterpart) {
    auto* ob = dynamic_cast<Behaviour*>(o);
    if (!ob) continue;
    auto* cb = static_cast<Behaviour*>(c);
    SCOPED_TRACE(std::string(ob->TypeName()) + " on \"" + ob->gameObject().name + "\"");
    Targets before = TargetsOf(*ob);
    Targets after = TargetsOf(*cb);
    EXPECT_EQ(before.targets.size(), after.targets.size());
    for (size_t i = 0; i < before.targets.size() && i < after.targets.size(); ++i) {
      SCOPED_TRACE("reference " + std::to_string(i) + " to " + Demangled(*before.types[i]));
      Lifetime* was = before.targets[i];
      if (originalParts.count(was)) {
        ++inside;
        EXPECT_EQ(after.targets[i], counterpart[was]);
      } else {
        EXPECT_EQ(after.targets[i], was);  // outside the original (or empty): kept
      }
    }
  }
  return inside;
}

// A game behaviour grown by new fields, as the coming issues will grow them: values, lists and
// rows copy with no code at all; a new reference needs only its place in VisitRefs.
class GrownController : public game::PlayerController {
  QM_BEHAVIOUR(GrownController)
 public:
  float addedValue = 0.0f;
  std::vector<std::string> addedNames;
  std::vector<game::AttackDurationDto> addedRows;
  Ref<GameObject> addedRef;
  void VisitRefs(RefVisitor& v) override {
    PlayerController::VisitRefs(v);
    v(addedRef);
    v.Each(addedRows, &game::AttackDurationDto::attackController);
  }
};

// References a class cannot list yet because the class they point at is still to come.
int NotYetListable(Behaviour&) { return 0; }

struct CloneFixture : ::testing::Test {
  CloneFixture() {
    game::GameManager::Reset();
    game::DefaultSettings::Reset();
  }
  ~CloneFixture() override {
    game::GameManager::Reset();
    game::DefaultSettings::Reset();
  }
  engine::Engine engine;
  engine::LogCapture log{engine.log};
  engine::Scene& scene = engine.CreateScene("Level");
};

TEST_F(CloneFixture, EveryBehaviourClassIsRecordedWithItsHeader) {
  std::map<std::string, std::string> files;
  for (const BehaviourType& t : ProgramTypes()) {
    files[t.name] = SourceFile(t);
    EXPECT_NE(t.addTo, nullptr) << t.name;
  }
  // Some of every part of the program, whether or not the rest of the code uses them.
  EXPECT_EQ(files["PlayerController"], "game/player/PlayerController.h");
  EXPECT_EQ(files["UIButtonController"], "game/data/UIButtonController.h");
  EXPECT_EQ(files["CheckpointSystem"], "game/objects/CheckpointSystem.h");
  EXPECT_EQ(files["LevelBounds"], "content/level/LevelObjects.h");
  EXPECT_EQ(files["ColliderDrawer"], "content/sandbox/Sandbox.h");
  EXPECT_EQ(files["CameraFollow"], "engine/camera/CameraFollow.h");
  EXPECT_EQ(files.count("GrownController"), 0u);  // the tests' own classes are not the program's
}

// For each class: an inactive template (so that no handler runs) holding the behaviour, a
// sibling behaviour, a child with a grandchild and one child for every class, each holding one.
// Every reference the behaviour lists points at one of those parts; the spawned copy's point at
// the copy's counterparts, and the template's stay where they were.
TEST_F(CloneFixture, EveryBehaviourClassSurvivesSpawnWithItsReferencesInTheCopy) {
  std::vector<BehaviourType> types = ProgramTypes();
  std::vector<BehaviourType> partTypes = types;

  int classesWithRefs = 0;
  for (const BehaviourType& type : types) {
    SCOPED_TRACE(type.name);
    Template tpl = engine.CreateTemplate(std::string("Template of ") + type.name);
    tpl->SetActive(false);
    Behaviour* subject = type.addTo(*tpl);
    ASSERT_NE(subject, nullptr);
    engine.CreateTemplateChild(engine.CreateTemplateChild(*tpl, "Child"), "Grandchild");
    for (const BehaviourType& part : partTypes) part.addTo(engine.CreateTemplateChild(*tpl, std::string("Part ") + part.name));

    std::vector<Lifetime*> parts = Parts(*tpl);
    std::erase(parts, static_cast<Lifetime*>(subject));
    Filler filler(parts);
    subject->VisitRefs(filler);
    EXPECT_TRUE(filler.unfit.empty()) << "no part of the template is a " << filler.unfit.front();
    std::vector<Lifetime*> before = TargetsOf(*subject).targets;
    // Every reference the class holds is on its list: a copy takes over no others.
    int copied = 0;
    {
      engine::RefCopyCount count;
      std::shared_ptr<Behaviour> probe = subject->CloneBehaviour();
      copied = count.Copied();
    }
    EXPECT_EQ(copied, static_cast<int>(before.size()) + NotYetListable(*subject))
        << "the class holds references that its VisitRefs does not list";

    GameObject& copy = engine.Spawn(tpl, {1, 2});
    EXPECT_FALSE(copy.ActiveSelf());
    EXPECT_EQ(ExpectRefsFollowTheCopy(*tpl, copy), filler.filled);
    EXPECT_EQ(TargetsOf(*subject).targets, before);
    if (filler.filled > 0) ++classesWithRefs;
    engine.RemoveNow(copy);
  }
  EXPECT_GE(classesWithRefs, 15);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

TEST_F(CloneFixture, AFieldAddedToABehaviourCopiesWithoutFurtherCode) {
  Template tpl = engine.CreateTemplate("Grown");
  tpl->SetActive(false);
  GameObject& slotObject = engine.CreateTemplateChild(*tpl, "Slot");
  auto& slot = slotObject.AddBehaviour<game::AttackController>();
  auto& attack = engine.CreateTemplateChild(*tpl, "Attack").AddBehaviour<game::Attack_1>();
  auto& grown = tpl->AddBehaviourWith<GrownController>([&](GrownController& g) {
    g.softRespawnDelay = 0.25f;
    g.attack_1 = engine::MakeRef(&attack);
    g.attackDurationDto = {{0.3f, engine::MakeRef(&slot)}};
    g.addedValue = 2.5f;
    g.addedNames = {"first", "second"};
    g.addedRows = {{0.7f, engine::MakeRef(&slot)}};
    g.addedRef = slotObject.SelfRef();
  });
  grown.controls = std::make_unique<game::InputMaster>(engine);  // its own, never a copy's

  GameObject& copy = engine.Spawn(tpl, {0, 0});
  auto* g = copy.GetBehaviour<GrownController>();
  GameObject& copySlot = copy.transform().Find("Slot")->gameObject();
  EXPECT_EQ(g->softRespawnDelay, 0.25f);
  EXPECT_EQ(g->addedValue, 2.5f);
  EXPECT_EQ(g->addedNames, (std::vector<std::string>{"first", "second"}));
  ASSERT_EQ(g->addedRows.size(), 1u);
  EXPECT_EQ(g->addedRows[0].AttackDuration, 0.7f);
  EXPECT_EQ(g->addedRows[0].attackController.Get(), copySlot.GetBehaviour<game::AttackController>());
  EXPECT_EQ(g->attackDurationDto.at(0).attackController.Get(), copySlot.GetBehaviour<game::AttackController>());
  EXPECT_EQ(g->addedRef.Get(), &copySlot);
  EXPECT_EQ(g->attack_1.Get(), copy.transform().Find("Attack")->gameObject().GetBehaviour<game::Attack_1>());
  EXPECT_FALSE(g->controls);
  EXPECT_TRUE(grown.controls);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

// The cell templates the level generator spawns, each as the generator does: live, under the
// generator's object, with a physics world.
TEST_F(CloneFixture, TheLevelCellTemplatesSpawnIntoCopiesOfTheirOwn) {
  engine::sdl::InstallBackends(engine);
  scene.CreateObject("Physics Config").AddBehaviour<game::PhysicsConfig>();
  GameObject& level = scene.CreateObject("Level Generator");
  content::LevelTemplates templates = content::MakeLevelTemplates(engine);
  templates.Placeholder(engine, "Enemy_1");
  int inside = 0;
  for (auto& [name, tpl] : templates.byName) {
    SCOPED_TRACE(name);
    GameObject& copy = engine.Spawn(tpl, {3, 4}, 0.0f, &level.transform());
    inside += ExpectRefsFollowTheCopy(*tpl, copy);
  }
  EXPECT_GE(inside, 1);
  GameObject& checkpoint = engine.Spawn(templates.byName.at("Checkpoint"), {10, 2});
  EXPECT_EQ(checkpoint.GetBehaviour<game::ChekpointArea>()->checkpoint.Get(),
            &checkpoint.transform().Find("Return Point")->gameObject());
  engine.RunFor(0.1f);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

// The player as the level scene builds it, spawned again once its handlers have run: the run-time
// references it found point into the copy too, the HUD it points at stays shared, and what each
// player makes for itself (its controls, its animator's state machine) is the copy's own.
TEST_F(CloneFixture, TheRealPlayerSpawnsWithItsOwnParts) {
  engine::sdl::InstallBackends(engine);
  engine.Module<engine::InputSystem>();
  scene.CreateObject("Physics Config").AddBehaviour<game::PhysicsConfig>();
  content::PlayerHud hud = content::AddPlayerHud(scene);
  content::AddCameraFader(scene);
  GameObject& player = content::AddPlayer(scene, {0, 0}, hud);
  content::AddPlayerLook(player);
  engine.RunFor(0.1f);

  GameObject& copy = engine.Spawn(player, {5, 0});
  EXPECT_GE(ExpectRefsFollowTheCopy(player, copy), 3);  // character, checkpoint, visual, ...
  auto* original = player.GetBehaviour<game::PlayerController>();
  auto* pc = copy.GetBehaviour<game::PlayerController>();
  EXPECT_EQ(pc->character.Get(), copy.GetBehaviour<game::CharacterController2D>());
  EXPECT_EQ(copy.GetBehaviour<game::CharacterController2D>()->visual.Get(), &copy.transform().Find("Visual")->gameObject());
  EXPECT_EQ(pc->energyController.Get(), hud.energy);
  ASSERT_EQ(pc->attackDurationDto.size(), hud.slots.size());
  for (size_t i = 0; i < hud.slots.size(); ++i) EXPECT_EQ(pc->attackDurationDto[i].attackController.Get(), hud.slots[i]);
  ASSERT_TRUE(pc->controls);
  EXPECT_NE(pc->controls.get().get(), original->controls.get().get());
  auto* animator = copy.GetBehaviour<engine::Animator>();
  ASSERT_NE(animator->Controller(), nullptr);
  EXPECT_NE(animator->Controller(), player.GetBehaviour<engine::Animator>()->Controller());

  engine.RunFor(0.1f);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

// An animator's listeners and an audio source's voice stay with the original.
TEST_F(CloneFixture, ListenersAndVoicesStayWithTheOriginal) {
  GameObject& original = scene.CreateObject("Speaker");
  auto& animator = original.AddBehaviour<engine::Animator>();
  int heard = 0;
  animator.AddListener([&](const engine::AnimatorParameter&) { ++heard; });
  original.AddBehaviourWith<engine::AudioSource>([](engine::AudioSource& s) {
    s.clip = engine::AudioClip::Make("hum", 2.0f);
    s.loop = true;
  });
  engine.RunFor(0.1f);
  ASSERT_TRUE(original.GetBehaviour<engine::AudioSource>()->isPlaying());

  GameObject& copy = engine.Spawn(original, {1, 0});
  copy.GetBehaviour<engine::AudioSource>()->playOnAwake = false;
  copy.GetBehaviour<engine::Animator>()->SetBool("on", true);
  EXPECT_EQ(heard, 0);
  animator.SetBool("on", true);
  EXPECT_EQ(heard, 1);
  engine.RunFor(0.1f);
  auto* copySource = copy.GetBehaviour<engine::AudioSource>();
  EXPECT_FALSE(copySource->isPlaying());
  copySource->Play();  // replaces what the copy played, not what the original plays
  EXPECT_TRUE(copySource->isPlaying());
  EXPECT_TRUE(original.GetBehaviour<engine::AudioSource>()->isPlaying());
}

}  // namespace
}  // namespace clonetest
