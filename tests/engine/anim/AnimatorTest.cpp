/*
 * Exercises an animator's typed parameters, its triggers, and the listeners and controller that
 * are told of changes. Tests write parameters and read them back, or look at what a recording
 * controller put into variables the test owns. A write is reported at once, while the controller's
 * Update waits for an engine frame, so only the test that checks Update runs one.
 */
#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"

using engine::Animator;
using engine::AnimatorParameter;
using engine::AnimatorParameterType;
using engine::LogLevel;

namespace {

// Members initialise in declaration order: the engine comes first because the scene, the log
// capture and the animator are all made from it.
struct AnimatorTest : ::testing::Test {
  engine::Engine engine;
  engine::Scene& scene = engine.CreateScene("Anim");
  engine::LogCapture log{engine.log};
  Animator& anim = engine.CreateObject("Hero").AddBehaviour<Animator>();
};

// Records what it was told, as a sprite-frame state machine would react to it.
struct RecordingController : engine::AnimatorController {
  // Held as pointers so that every clone writes to the same record; the pointed-to variables must
  // outlive any use of the controller.
  std::vector<std::string>* changes;
  float* time;
  explicit RecordingController(std::vector<std::string>* c, float* t) : changes(c), time(t) {}
  std::unique_ptr<engine::AnimatorController> Clone() const override {
    return std::make_unique<RecordingController>(*this);
  }
  void OnParameterChanged(Animator&, const AnimatorParameter& p) override { changes->push_back(p.name); }
  // Adds up the time step it is handed, which shows whether the animator's speed was applied to
  // it.
  void Update(Animator& a, float dt) override {
    *time += dt;
    if (a.ConsumeTrigger("jump")) changes->push_back("took jump");
  }
};

}  // namespace

TEST_F(AnimatorTest, ParametersKeepTheirKindAndValue) {
  anim.SetFloat("hSpeed", 2.5f);
  anim.SetInt("attack", 3);
  anim.SetBool("grounded", true);
  anim.SetTrigger("jump");
  EXPECT_EQ(anim.GetFloat("hSpeed"), 2.5f);
  EXPECT_EQ(anim.GetInt("attack"), 3);
  EXPECT_TRUE(anim.GetBool("grounded"));
  EXPECT_TRUE(anim.IsTriggerSet("jump"));
  EXPECT_TRUE(anim.HasParameter("attack", AnimatorParameterType::Int));

  // Reads of another kind or of a missing name give the zero value.
  EXPECT_EQ(anim.GetInt("hSpeed"), 0);
  // "jump" is set at this point, but as a trigger, so reading it as a bool still gives false.
  EXPECT_FALSE(anim.GetBool("jump"));
  EXPECT_EQ(anim.GetFloat("missing"), 0.0f);

  // A write of another kind changes nothing and says so.
  anim.SetBool("hSpeed", true);
  EXPECT_EQ(anim.GetFloat("hSpeed"), 2.5f);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Animator parameter \"hSpeed\" is a Float, not a Bool"));
  // The four first writes made the four parameters; neither the read of "missing" nor the refused
  // write added another.
  EXPECT_EQ(anim.Parameters().size(), 4u);
}

TEST_F(AnimatorTest, WritesByPlaceBehaveAsWritesByName) {
  std::vector<std::string> changes;
  float time = 0;
  anim.SetController(std::make_unique<RecordingController>(&changes, &time));
  anim.SetBool("grounded", true);
  // A missing name is made, as a write by name makes it; a known one keeps its place.
  const int speed = anim.PlaceFor("hSpeed", AnimatorParameterType::Float);
  // "grounded" took place 0, so the next new name gets place 1.
  EXPECT_EQ(speed, 1);
  EXPECT_EQ(anim.PlaceFor("grounded", AnimatorParameterType::Bool), 0);
  anim.SetFloatAt(speed, 4.0f);
  anim.SetFloatAt(speed, 4.0f);  // unchanged: no notice
  EXPECT_EQ(anim.GetFloat("hSpeed"), 4.0f);
  // Of the three calls on hSpeed only the write from 0 to 4 is noted: making the parameter and
  // repeating its value are silent.
  EXPECT_EQ(changes, (std::vector<std::string>{"grounded", "hSpeed"}));
  // Another kind: no place, the same warning; writes of the wrong kind or out of range change nothing.
  EXPECT_EQ(anim.PlaceFor("hSpeed", AnimatorParameterType::Bool), -1);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Animator parameter \"hSpeed\" is a Float, not a Bool"));
  anim.SetBoolAt(speed, true);
  anim.SetFloatAt(-1, 1.0f);
  // Only places 0 and 1 exist here, so 7 lies past the end.
  anim.SetFloatAt(7, 1.0f);
  EXPECT_EQ(anim.GetFloat("hSpeed"), 4.0f);
  EXPECT_EQ(anim.Parameters().size(), 2u);
}

TEST_F(AnimatorTest, TriggersStaySetUntilTakenAndAreCounted) {
  anim.SetTrigger("jump");
  anim.SetTrigger("jump");
  // The count goes up with each set, but two sets still leave a single trigger to take, and taking
  // it does not lower the count.
  EXPECT_EQ(anim.TriggerCount("jump"), 2);
  EXPECT_TRUE(anim.ConsumeTrigger("jump"));
  EXPECT_FALSE(anim.ConsumeTrigger("jump"));
  EXPECT_EQ(anim.TriggerCount("jump"), 2);
  anim.SetTrigger("dead");
  anim.ResetTrigger("dead");
  EXPECT_FALSE(anim.IsTriggerSet("dead"));
}

TEST_F(AnimatorTest, ObserversSeeChangesAndTheControllerRunsEachFrame) {
  std::vector<std::string> heard;
  int id = anim.AddListener([&](const AnimatorParameter& p) { heard.push_back(p.name); });
  std::vector<std::string> changes;
  float time = 0.0f;
  anim.SetController(std::make_unique<RecordingController>(&changes, &time));
  // At double speed the 0.05 s frame below should reach the controller as 0.1 s.
  anim.speed = 2.0f;

  anim.SetFloat("hSpeed", 1.0f);
  anim.SetFloat("hSpeed", 1.0f);  // unchanged: not reported
  anim.SetTrigger("jump");
  EXPECT_EQ(heard, (std::vector<std::string>{"hSpeed", "jump"}));
  engine.RunFrame(0.05f);
  // Both writes were noted before the frame began; the frame then let Update take the trigger.
  // Taking it is not reported as a change, or "jump" would appear twice.
  EXPECT_EQ(changes, (std::vector<std::string>{"hSpeed", "jump", "took jump"}));
  EXPECT_NEAR(time, 0.1f, 1e-6f);
  EXPECT_FALSE(anim.IsTriggerSet("jump"));

  anim.RemoveListener(id);
  anim.SetBool("grounded", true);
  // Still the two entries from before: the removed listener missed "grounded".
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(AnimatorTest, SpawnedClonesCopyParametersAndGetTheirOwnController) {
  std::vector<std::string> changes;
  float time = 0.0f;
  auto tpl = engine.CreateTemplate("Enemy");
  auto& original = tpl->AddBehaviour<Animator>();
  // Declared but never written, so the clone is also checked for a parameter that holds only its
  // default.
  original.AddParameter("active", AnimatorParameterType::Bool);
  original.SetInt("attack", 4);
  original.SetController(std::make_unique<RecordingController>(&changes, &time));
  // Empties the record so that what follows can only come from the spawned clone.
  changes.clear();

  auto& clone = *engine.Spawn(tpl, {0, 0}).GetBehaviour<Animator>();
  EXPECT_EQ(clone.GetInt("attack"), 4);
  EXPECT_TRUE(clone.HasParameter("active", AnimatorParameterType::Bool));
  ASSERT_NE(clone.Controller(), nullptr);
  EXPECT_NE(clone.Controller(), original.Controller());
  clone.SetBool("active", true);
  // The clone's controller carries the same pointers, so its notice lands in this vector. A single
  // entry shows that the original's controller was not told as well.
  EXPECT_EQ(changes, (std::vector<std::string>{"active"}));
  EXPECT_FALSE(original.GetBool("active"));
}
