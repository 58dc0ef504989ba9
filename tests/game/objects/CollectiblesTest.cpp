// Touch pick-ups and breakables as the level's cells make them: coins, hearts, mana, barrels
// and chests.
#include <gtest/gtest.h>

#include <map>

#include "ObjectWorld.h"
#include "game/combat/EnergyController.h"
#include "game/objects/BarrelFeatureController.h"
#include "game/objects/ChestlFeatureController.h"
#include "game/objects/HealFeatureController.h"
#include "game/objects/ManaGameObject.h"

namespace {

using engine::Vec2;
using objecttest::Spilled;

struct CollectiblesTest : objecttest::ObjectScene {
  void SetUp() override { World(); }
  // The Spilled behaviour serves as a marker, letting the tests find copies by type whatever their
  // name.
  engine::Template Item(const std::string& name) {
    engine::Template t = engine.CreateTemplate(name);
    t->AddBehaviour<Spilled>();
    return t;
  }
  // Spilled copies by name, with their x positions in spawn order.
  std::map<std::string, std::vector<float>> SpilledCopies() {
    std::map<std::string, std::vector<float>> out;
    for (Spilled* s : engine.FindAllOfType<Spilled>()) out[s->gameObject().name].push_back(s->transform().Position().x);
    return out;
  }
};

TEST_F(CollectiblesTest, ABrokenBarrelSpillsByTheNamesOfItsContentsInAnyCase) {
  // Coins: 2 to 4; the heart: exactly one; anything else: one copy 49 times in 100.
  std::map<int, int> coinCounts;
  int gems = 0;
  // Enough rounds to make the random checks steady. Each coin count should come up about 133 times
  // and must exceed 400 / 6 = 66. Gems should number about 196, with 40 allowed either way.
  constexpr int kBarrels = 400;
  // The order fixes where the copies land, and the mixed capitals check that names are matched
  // without regard to case.
  std::vector<engine::Template> features = {Item("COIN"), Item("AddHeal50"), Item("Gem")};
  for (int i = 0; i < kBarrels; ++i) {
    auto& barrel = *Put(objects->barrel, {5, 0.5f}).GetBehaviour<game::BarrelFeatureController>();
    barrel.Features = features;
    Frame();
    barrel.DamageObject();
    barrel.DamageObject();  // a second blow before the barrel has gone spills nothing more
    auto copies = SpilledCopies();
    ++coinCounts[static_cast<int>(copies["COIN"].size())];
    ASSERT_EQ(copies["AddHeal50"].size(), 1u);
    // Indexing the map adds an empty list for an absent name, so a barrel without a gem counts as
    // 0.
    gems += static_cast<int>(copies["Gem"].size());
    if (i == 0) {
      // A row to the right, 0.3 apart, with one more step at each content's turn.
      std::vector<float> xs = copies["COIN"];
      // Coins start two steps out, at 5.6 and 5.9. With two of them the heart lands at 5 + 0.3 x 5
      // = 6.5, leaving 6.2 free for the extra step.
      for (size_t k = 0; k < xs.size(); ++k) EXPECT_NEAR(xs[k], 5.0f + 0.3f * static_cast<float>(k + 2), 1e-4f);
      float heartX = 5.0f + 0.3f * static_cast<float>(xs.size() + 3);
      EXPECT_NEAR(copies["AddHeal50"][0], heartX, 1e-4f);
    }
    // Cleared so that the next round counts only its own copies.
    for (Spilled* s : engine.FindAllOfType<Spilled>()) engine.Remove(s->gameObject());
    Frame();
    ASSERT_EQ(engine.FindAllOfType<game::BarrelFeatureController>().size(), 0u) << "the barrel broke";
  }
  EXPECT_EQ(coinCounts.size(), 3u);
  for (int n : {2, 3, 4}) EXPECT_GT(coinCounts[n], kBarrels / 6) << n << " coins";
  EXPECT_NEAR(gems, kBarrels * 49 / 100, kBarrels / 10);
}

TEST_F(CollectiblesTest, AChestNamingAnUnknownItemIsReportedOnceAndStaysWhole) {
  auto& chest = *Put(objects->chest, {5, 0.5f}).GetBehaviour<game::ChestlFeatureController>();
  // One good item and one empty template: the chest must refuse as a whole and not spill the coin
  // first.
  chest.Features = {Item("coin"), engine::Template{}};
  Frame();
  chest.DamageObject();
  chest.DamageObject();
  Frame();
  EXPECT_EQ(ErrorsMentioning("names no known template"), 1);
  EXPECT_TRUE(engine.FindAllOfType<Spilled>().empty());
  EXPECT_EQ(engine.FindAllOfType<game::ChestlFeatureController>().size(), 1u);
}

TEST_F(CollectiblesTest, ThePlayersStrikeBreaksABarrelWhoseCoinsAreThenCounted) {
  Put(objects->barrel, {1.2f, 0.5f});
  hud.energy->AddEnergy(100.0f);
  Frame();
  Press("<Keyboard>/1");
  Frame();
  Release("<Keyboard>/1");
  FramesFor(0.3f);
  ASSERT_TRUE(engine.FindAllOfType<game::BarrelFeatureController>().empty()) << "the slash broke the barrel";
  // Counted before the walk, because collected coins disappear and the total is compared with this
  // number.
  size_t spilled = engine.FindAllWithTag("Coin").size();
  EXPECT_GE(spilled, 2u);
  // Walk right over the row.
  Press("<Keyboard>/rightArrow");
  FramesFor(1.5f);
  Release("<Keyboard>/rightArrow");
  Frame();
  EXPECT_TRUE(engine.FindAllWithTag("Coin").empty());
  EXPECT_EQ(hud.game->GetTotalCoin(), static_cast<int>(spilled)) << "a coin is worth 1 at gold level 1";
}

TEST_F(CollectiblesTest, AHeartNeverHealsAboveTheStartingHealth) {
  game::HealManager& h = Health();
  // The first case starts 60 below full health, which must still leave the player above zero.
  ASSERT_GT(h.StartHeal, 60.0f);
  struct Case {
    float before, after;
  } cases[] = {{h.StartHeal - 60.0f, h.StartHeal - 10.0f}, {h.StartHeal - 10.0f, h.StartHeal}, {h.StartHeal, h.StartHeal}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    h.CurrentHeal = c.before;
    Put(objects->heal, {3, 0.5f});
    Frame();
    StandAt(3);
    EXPECT_FLOAT_EQ(h.CurrentHeal, c.after);
    Frame();
    EXPECT_TRUE(engine.FindAllOfType<game::HealFeatureController>().empty());
    // Steps away so that the next heart, placed at the same spot, is not touched before its case
    // begins.
    StandAt(0);
  }
}

TEST_F(CollectiblesTest, ManaFillsThePoolAndWithoutAnEffectNeverReacts) {
  game::EnergyController& pool = *hud.energy;
  pool.CurrentEnergy = 0.0f;
  auto& mana = *Put(objects->mana, {3, 0.5f}).GetBehaviour<game::ManaGameObject>();
  auto& dud = *Put(objects->mana, {6, 0.5f}).GetBehaviour<game::ManaGameObject>();
  dud.DestroyEffect = {};
  Frame();
  // Taken just before the touch. The tolerance of 1 covers what the pool regains by itself during
  // the frames in between.
  float before = pool.CurrentEnergy;  // the pool refills by itself too
  StandAt(3);
  EXPECT_NEAR(pool.CurrentEnergy - before, mana.addEnergyQuantity, 1.0f);
  before = pool.CurrentEnergy;
  StandAt(6);
  EXPECT_LT(pool.CurrentEnergy - before, 1.0f);
  Frame();
  EXPECT_EQ(engine.FindAllOfType<game::ManaGameObject>().size(), 1u) << "the one without an effect stays";
}

}  // namespace
