// Delayed calls: Invoke, CancelInvoke and IsInvoking, and calls owned by no behaviour.
#include "CoreFixture.h"

namespace coretest {
namespace {

class InvokeTest : public CoreTest {
 protected:
  Plain& owner = engine.CreateObject("owner").AddBehaviour<Plain>();
  // Builds a call that appends its text to the journal when it runs. The text is copied into the
  // closure, but the journal is reached through the fixture, which must outlive the call.
  std::function<void()> Note(std::string text) {
    return [this, text] { journal.push_back(text); };
  }
};

TEST_F(InvokeTest, CallRunsOnceAfterItsDelayOfGameTime) {
  owner.Invoke("Fire", 0.1f, Note("fire"));
  EXPECT_TRUE(owner.IsInvoking("Fire"));
  EXPECT_FALSE(owner.IsInvoking("Other"));
  EXPECT_TRUE(owner.IsInvoking({}));  // any call at all
  // Five frames of 1/60 s give about 0.083 s, short of the 0.1 s delay.
  Frames(5);
  EXPECT_TRUE(journal.empty());
  Frames(1);  // 6/60 s
  EXPECT_EQ(journal, (Journal{"fire"}));
  EXPECT_FALSE(owner.IsInvoking("Fire"));
  Frames(20);
  EXPECT_EQ(journal.size(), 1u);
}

TEST_F(InvokeTest, CallsDueTogetherRunInTheOrderTheyWereMade) {
  owner.Invoke("b", 0.05f, Note("b"));
  owner.Invoke("a", 0.05f, Note("a"));
  owner.Invoke("c", 0.01f, Note("c"));
  // Three frames make 0.05 s. "c" is due on the first of them, while "b" and "a" fall due together
  // on the third and keep the order of their Invoke calls, not of their names.
  Frames(3);
  EXPECT_EQ(journal, (Journal{"c", "b", "a"}));
}

TEST_F(InvokeTest, CancelInvokeByNameOrAll) {
  owner.Invoke("Fire", 0.05f, Note("fire"));
  owner.Invoke("Fire", 0.08f, Note("fire again"));
  owner.Invoke("Keep", 0.05f, Note("keep"));
  // One cancel drops both pending calls of this name; "Keep" has the same delay as the first of
  // them and still runs.
  owner.CancelInvoke("Fire");
  EXPECT_FALSE(owner.IsInvoking("Fire"));
  EXPECT_TRUE(owner.IsInvoking("Keep"));
  Frames(10);
  EXPECT_EQ(journal, (Journal{"keep"}));

  owner.Invoke("x", 0.05f, Note("x"));
  owner.Invoke("y", 0.05f, Note("y"));
  owner.CancelInvoke();
  EXPECT_FALSE(owner.IsInvoking({}));
  Frames(10);
  EXPECT_EQ(journal, (Journal{"keep"}));
}

TEST_F(InvokeTest, CallCanScheduleAndCancelOtherCalls) {
  owner.Invoke("first", 0.0f, [this] {
    journal.push_back("first");
    owner.Invoke("second", 0.0f, Note("second"));  // runs on a later frame, not within this pass
    owner.CancelInvoke("doomed");
  });
  // Due in the same pass as "first" but made after it, so "first" runs earlier and can still
  // cancel it.
  owner.Invoke("doomed", 0.0f, Note("doomed"));
  Frames(1);
  EXPECT_EQ(journal, (Journal{"first"}));
  Frames(1);
  EXPECT_EQ(journal, (Journal{"first", "second"}));
}

TEST_F(InvokeTest, TimeScaleZeroHoldsCalls) {
  // The delay is shorter than one frame, so nothing but the stopped clock can hold the call back
  // for 60 frames.
  owner.Invoke("x", 0.001f, Note("x"));
  engine.SetTimeScale(0.0f);
  Frames(60);
  EXPECT_TRUE(journal.empty());
  engine.SetTimeScale(1.0f);
  Frames(1);
  EXPECT_EQ(journal, (Journal{"x"}));
}

TEST_F(InvokeTest, DisablingTheBehaviourKeepsItsCalls) {
  owner.Invoke("x", 0.05f, Note("x"));
  // Only the behaviour is switched off here, its object stays active; deactivating the object
  // would end the call.
  owner.SetEnabled(false);
  Frames(3);
  EXPECT_EQ(journal, (Journal{"x"}));
}

TEST_F(InvokeTest, EngineCallsOwnedByNoBehaviourRunAfterTheirDelay) {
  engine.After(0.05f, Note("after"));
  Frames(2);
  EXPECT_TRUE(journal.empty());
  Frames(1);
  EXPECT_EQ(journal, (Journal{"after"}));
}

}  // namespace
}  // namespace coretest
