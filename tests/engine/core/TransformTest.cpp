// Transforms: local and world position, z rotation, horizontal mirror, scale, the right axis,
// parent and children, and reparenting with and without keeping world values.
#include "CoreFixture.h"

namespace coretest {
namespace {

using engine::Transform;
using engine::Vec2;

// Absolute tolerance for values that went through sines and cosines; values that must come back
// exactly as set are compared with EXPECT_EQ instead.
constexpr float kTol = 1e-4f;

// Stores the vector first, so the expression is evaluated only once, and prints its text on
// failure. The do-while makes the macro a single statement, usable in an unbraced if.
#define EXPECT_VEC_NEAR(actual, ex, ey)       \
  do {                                        \
    Vec2 v_ = (actual);                       \
    EXPECT_NEAR(v_.x, (ex), kTol) << #actual; \
    EXPECT_NEAR(v_.y, (ey), kTol) << #actual; \
  } while (0)

// The defaults describe an unturned, unmirrored object of scale 1, so a case names only what
// differs: {{10, 0}} is a plain move.
struct Pose {
  Vec2 position;
  float rotation = 0.0f;
  bool mirrored = false;
  Vec2 scale{1.0f, 1.0f};
};

// Sets all four local values, so an object reused by the next case keeps nothing from the one
// before.
void Apply(Transform& t, const Pose& p) {
  t.SetLocalPosition(p.position);
  t.SetLocalRotation(p.rotation);
  t.SetMirrored(p.mirrored);
  t.SetLocalScale(p.scale);
}

class TransformTest : public CoreTest {};

TEST_F(TransformTest, RootRightAxisFollowsRotationAndMirror) {
  struct Case {
    float rotation;
    bool mirrored;
    Vec2 right;
  };
  // The mirror acts before the rotation: at 90 degrees mirrored, (1, 0) flips to (-1, 0) and then
  // turns to (0, -1).
  const Case cases[] = {
      {0, false, {1, 0}}, {90, false, {0, 1}}, {180, false, {-1, 0}}, {0, true, {-1, 0}}, {90, true, {0, -1}},
  };
  auto& t = engine.CreateObject("o").transform();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rotation << (c.mirrored ? " mirrored" : ""));
    Apply(t, {{5, 5}, c.rotation, c.mirrored, {3, 2}});  // scale does not lengthen the axis
    EXPECT_VEC_NEAR(t.Right(), c.right.x, c.right.y);
    EXPECT_EQ(t.Position(), (Vec2{5, 5}));
    EXPECT_FLOAT_EQ(t.Rotation(), c.rotation);
    EXPECT_EQ(t.WorldMirrored(), c.mirrored);
  }
}

// A child's world values from its parent's pose and its own local pose.
TEST_F(TransformTest, ChildWorldValuesComposeWithTheParent) {
  struct Case {
    const char* name;
    Pose parent, child;
    Vec2 position;
    float rotation;
    bool mirrored;
    Vec2 right;
    Vec2 lossyScale;
  };
  // A point is scaled, mirrored, rotated, then moved. In "mirrored and rotated", (1, 0) flips to
  // (-1, 0), turns to (0, -1) and moves by (2, 0) to (2, -1). A mirrored parent also reverses the
  // child's turn, so 30 becomes -30, and two mirrors cancel out.
  const Case cases[] = {
      {"translated", {{10, 0}}, {{1, 2}}, {11, 2}, 0, false, {1, 0}, {1, 1}},
      {"rotated", {{10, 0}, 90}, {{1, 0}, 30}, {10, 1}, 120, false, {-0.5f, 0.8660254f}, {1, 1}},
      {"mirrored", {{0, 0}, 0, true}, {{1, 0}, 30}, {-1, 0}, -30, true, {-0.8660254f, 0.5f}, {1, 1}},
      {"mirrored child of mirrored", {{0, 0}, 0, true}, {{1, 0}, 0, true}, {-1, 0}, 0, false, {1, 0}, {1, 1}},
      {"mirrored and rotated", {{2, 0}, 90, true}, {{1, 0}}, {2, -1}, 90, true, {0, -1}, {1, 1}},
      {"scaled", {{0, 0}, 0, false, {2, 3}}, {{1, 1}, 0, false, {0.5f, 2}}, {2, 3}, 0, false, {1, 0}, {1, 6}},
  };
  auto& parent = engine.CreateObject("parent").transform();
  auto& child = engine.CreateObject("child", &parent).transform();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Apply(parent, c.parent);
    Apply(child, c.child);
    EXPECT_VEC_NEAR(child.Position(), c.position.x, c.position.y);
    EXPECT_NEAR(child.Rotation(), c.rotation, kTol);
    EXPECT_EQ(child.WorldMirrored(), c.mirrored);
    EXPECT_VEC_NEAR(child.Right(), c.right.x, c.right.y);
    EXPECT_VEC_NEAR(child.LossyScale(), c.lossyScale.x, c.lossyScale.y);
    // Local values are kept as set.
    EXPECT_EQ(child.LocalPosition(), c.child.position);
    EXPECT_FLOAT_EQ(child.LocalRotation(), c.child.rotation);
    // Points map through the whole chain and back.
    EXPECT_VEC_NEAR(child.TransformPoint({0, 0}), c.position.x, c.position.y);
    // The round trip must undo each step of both poses in reverse order, whatever the case
    // combines.
    Vec2 back = child.InverseTransformPoint(child.TransformPoint({0.25f, -2}));
    EXPECT_VEC_NEAR(back, 0.25f, -2.0f);
  }
}

TEST_F(TransformTest, SettingWorldValuesUnderAParentAdjustsLocalOnes) {
  auto& parent = engine.CreateObject("parent").transform();
  Apply(parent, {{4, 4}, 90, true, {2, 2}});
  auto& child = engine.CreateObject("child", &parent).transform();
  // Undoing the parent: (1, 7) less (4, 4) is (-3, 3), turned back by 90 is (3, 3), unmirrored
  // (-3, 3), and halved gives a local (-1.5, 1.5).
  child.SetPosition({1, 7});
  child.SetRotation(45);
  EXPECT_VEC_NEAR(child.Position(), 1, 7);
  EXPECT_NEAR(child.Rotation(), 45, kTol);

  child.Translate({1, -1});
  // The move is along world axes: (1, 7) becomes (2, 6), although the parent is turned, mirrored
  // and scaled.
  EXPECT_VEC_NEAR(child.Position(), 2, 6);

  // Moving the parent carries the child.
  parent.SetLocalPosition({5, 4});
  // The parent moved by (1, 0) in the world, and the child by the same amount, from (2, 6).
  EXPECT_VEC_NEAR(child.Position(), 3, 6);
}

TEST_F(TransformTest, ChildListsFollowParenting) {
  auto& a = engine.CreateObject("a").transform();
  auto& b = engine.CreateObject("b").transform();
  auto& c = engine.CreateObject("c", &a).transform();
  EXPECT_EQ(c.Parent(), &a);
  ASSERT_EQ(a.ChildCount(), 1);
  EXPECT_EQ(a.GetChild(0), &c);
  EXPECT_EQ(a.Find("c"), &c);
  EXPECT_EQ(a.Find("nope"), nullptr);

  c.SetParent(&b);
  EXPECT_EQ(a.ChildCount(), 0);
  EXPECT_EQ(b.ChildCount(), 1);
  EXPECT_EQ(c.Parent(), &b);

  // A parent cannot go under its own descendant.
  b.SetParent(&c);
  // The refused call leaves both links as they were; accepting it would have made a cycle of b and
  // c.
  EXPECT_EQ(b.Parent(), nullptr);
  EXPECT_EQ(c.Parent(), &b);

  c.SetParent(nullptr);
  EXPECT_EQ(b.ChildCount(), 0);
  EXPECT_EQ(c.Parent(), nullptr);
}

TEST_F(TransformTest, ReparentingKeepsWorldOrLocalValues) {
  const Pose from{{3, 1}, 20, false, {1, 1}};
  const Pose to{{-5, 2}, 90, true, {2, 2}};
  const Pose local{{1, 0}, 10, false, {1, 1}};
  for (bool keepWorld : {true, false}) {
    SCOPED_TRACE(keepWorld ? "keep world" : "keep local");
    // New objects for each pass, so the second one does not start from what the first left behind.
    auto& a = engine.CreateObject("a").transform();
    auto& b = engine.CreateObject("b").transform();
    Apply(a, from);
    Apply(b, to);
    auto& c = engine.CreateObject("c", &a).transform();
    Apply(c, local);
    Vec2 worldBefore = c.Position();
    float rotationBefore = c.Rotation();
    bool mirroredBefore = c.WorldMirrored();

    // To keep its world values under the mirrored b, c has to become mirrored itself, and its
    // world angle of 30 becomes a local 90 - 30 = 60.
    c.SetParent(&b, keepWorld);
    if (keepWorld) {
      EXPECT_VEC_NEAR(c.Position(), worldBefore.x, worldBefore.y);
      EXPECT_NEAR(c.Rotation(), rotationBefore, kTol);
      EXPECT_EQ(c.WorldMirrored(), mirroredBefore);
    } else {
      EXPECT_EQ(c.LocalPosition(), local.position);
      EXPECT_FLOAT_EQ(c.LocalRotation(), local.rotation);
      EXPECT_FALSE(c.Mirrored());
      // Under b: (1,0) scaled by 2, mirrored to (-2,0), rotated 90 to (0,-2), moved by (-5,2).
      EXPECT_VEC_NEAR(c.Position(), -5, 0);
      // The mirrored parent reverses the local turn: 90 - 10 = 80.
      EXPECT_NEAR(c.Rotation(), 80, kTol);
      EXPECT_TRUE(c.WorldMirrored());
    }

    // Back to the root with world values kept: local equals world.
    worldBefore = c.Position();
    rotationBefore = c.Rotation();
    mirroredBefore = c.WorldMirrored();
    c.SetParent(nullptr, true);
    EXPECT_VEC_NEAR(c.LocalPosition(), worldBefore.x, worldBefore.y);
    EXPECT_NEAR(c.LocalRotation(), rotationBefore, kTol);
    EXPECT_EQ(c.Mirrored(), mirroredBefore);
  }
}

}  // namespace
}  // namespace coretest
