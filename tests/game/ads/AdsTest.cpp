/*
 * Runs the rating panel, the rewarded and interstitial ads and the ad network they use on a real
 * engine, stepped by hand at 60 frames a second. Each test builds its controller in the fixture's
 * scene, makes a request, then advances frames to land just before or just after a delay. Opened
 * links, showing counts and reward callbacks serve as the evidence, so no real store or ad is
 * needed.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/platform/Ads.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/TestFolder.h"
#include "game/ads/Interstitial_Ads.h"
#include "game/ads/PopupCloseController.h"
#include "game/ads/RankMenuController.h"
#include "game/ads/Rewarded_Ads.h"
#include "game/data/DefaultSettings.h"

namespace {

struct AdsWorld : ::testing::Test {
  // Declared before the engine so that it is destroyed after it: the engine's data path points
  // into this folder.
  testing_support::TestFolder folder;
  engine::Engine e;
  engine::Scene* scene = nullptr;
  AdsWorld() {
    e.log.echoToStderr = false;
    // Set before any controller exists, so that an answer saved by one test cannot silence the
    // panel in another.
    e.Module<engine::Platform>().SetPersistentDataPath(folder.Path());
    scene = &e.CreateScene("MainMenu", 0);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) e.RunFrame(1.0f / 60.0f);
  }
  // A menu with the rating panel; its star buttons are named after their star counts.
  engine::GameObject* panel = nullptr;
  game::RankMenuController& RankMenu() {
    panel = &scene->CreateObject("RankPanel");
    // The panel reference is filled in by the callback because the controller hides the panel as
    // it is created.
    return scene->CreateObject("Rank").AddBehaviourWith<game::RankMenuController>(
        [&](game::RankMenuController& r) { r.RankPanel = panel->SelfRef(); });
  }
  // A closed panel still exists and can be shown again, so this relies on Find passing over hidden
  // objects.
  bool PanelShown() { return e.Find("RankPanel") != nullptr; }
};

}  // namespace

TEST_F(AdsWorld, TheRatingPanelAsksOnceAfterLevelTenAndSendsHighRatingsToTheStore) {
  auto& rank = RankMenu();
  EXPECT_FALSE(PanelShown()) << "hidden on creation";
  rank.ViewRank(game::DefaultSettings::RankViewMinumumValue);
  EXPECT_FALSE(PanelShown()) << "a best level of exactly 10 is not enough";
  rank.ViewRank(11);
  ASSERT_TRUE(PanelShown());

  // Closing the popup records no answer: it is asked again.
  panel->AddBehaviour<game::PopupCloseController>().ClosePanel();
  EXPECT_FALSE(PanelShown());
  rank.ViewRank(11);
  ASSERT_TRUE(PanelShown());

  // The spaces around the digit are deliberate: the star count is read from the object's name and
  // must survive them.
  auto& five = scene->CreateObject(" 5 ");
  rank.SetStarcount(five);
  EXPECT_FALSE(PanelShown());
  // An assertion rather than an expectation, since the next line indexes the first link.
  ASSERT_EQ(e.Module<engine::Links>().Opened().size(), 1u);
  EXPECT_EQ(e.Module<engine::Links>().Opened()[0], game::DefaultSettings::GooglePlayGameUrl);
  EXPECT_EQ(engine::Preferences(e).GetInt("IsShowRankPanel"), 1) << "saved at once";
}

TEST_F(AdsWorld, ALowRatingIsAnAnswerTooAndTheStoreStaysClosed) {
  auto& rank = RankMenu();
  rank.ViewRank(40);
  auto& three = scene->CreateObject("3");
  rank.SetStarcount(three);
  EXPECT_TRUE(e.Module<engine::Links>().Opened().empty());
  // Level 40 is far above the threshold, so only the recorded answer can keep the panel hidden.
  rank.ViewRank(40);
  EXPECT_FALSE(PanelShown()) << "never asked again";
}

TEST_F(AdsWorld, ARewardedVideoGrantsOnceOnTheNextFrameStep) {
  auto& network = e.Module<engine::AdNetwork>();
  network.loadSeconds = 0.0f;
  network.SetPresenter([](engine::Ad&) {});  // the viewer closes it when the test says
  int grants = 0;
  auto& ads = scene->CreateObject("Ads").AddBehaviour<game::Rewarded_Ads>();
  ads.EarnCoin.AddListener([&] { ++grants; });
  Frames(1);  // created and loaded
  ASSERT_NE(ads.CurrentAd(), nullptr);
  ads.RequestAds();
  // 20 frames are 0.33 s, short of the delay; the 15 after them bring the total to 0.58 s, just
  // past it.
  Frames(20);
  EXPECT_EQ(ads.CurrentAd()->timesShown, 0) << "shown half a second after the request";
  Frames(15);
  EXPECT_EQ(ads.CurrentAd()->timesShown, 1);

  network.Finished(*ads.CurrentAd(), true);  // watched to the end
  EXPECT_EQ(grants, 0) << "the notice only sets flags";
  Frames(1);
  EXPECT_EQ(grants, 1);
  network.GrantReward(*ads.CurrentAd());
  Frames(2);
  EXPECT_EQ(grants, 1) << "a second reward for the same showing grants nothing";
}

TEST_F(AdsWorld, AnInterstitialNotLoadedWhenAskedForIsSkippedAndNotRetried) {
  // Must come before the first frame, which is when the ad makes its only load attempt.
  e.Module<engine::AdNetwork>().SetFill(false);
  auto& ads = scene->CreateObject("Ads").AddBehaviour<game::Interstitial_Ads>();
  Frames(1);  // no network: the load fills nothing
  e.Module<engine::AdNetwork>().SetFill(true);
  ads.RequestAds();
  // Half a second is well past the 0.1 s show delay, so a late showing would be caught here.
  Frames(30);
  EXPECT_EQ(ads.requests, 1);
  EXPECT_EQ(ads.CurrentAd()->timesShown, 0);
  EXPECT_EQ(e.Module<engine::AdNetwork>().Created().size(), 1u) << "loaded once per life";

  // With a network that fills at once, the next scene's interstitial shows 0.1 s after the
  // request.
  e.Module<engine::AdNetwork>().loadSeconds = 0.0f;
  auto& next = scene->CreateObject("Ads 2").AddBehaviour<game::Interstitial_Ads>();
  Frames(1);
  next.RequestAds();
  // 3 frames are 0.05 s and the next 5 make 0.13 s, on either side of the delay.
  Frames(3);
  EXPECT_EQ(next.CurrentAd()->timesShown, 0);
  Frames(5);
  EXPECT_EQ(next.CurrentAd()->timesShown, 1);
}

TEST_F(AdsWorld, TheStandInLoadsAfterADelayAndTheVideoPaysOnlyWhenWatchedToTheEnd) {
  auto& network = e.Module<engine::AdNetwork>();
  std::vector<engine::Ad*> presented;
  // Only records the ad, leaving the showing open until Finished is called.
  network.SetPresenter([&](engine::Ad& ad) { presented.push_back(&ad); });
  auto video = network.CreateRewarded("test");
  int rewards = 0;
  video->OnUserEarnedReward([&](engine::Ad&, const engine::AdReward&) { ++rewards; });
  video->LoadAd({});
  EXPECT_FALSE(video->IsLoaded());
  EXPECT_FALSE(video->Show()) << "not loaded yet";
  Frames(65);  // a little over the second it takes
  ASSERT_TRUE(video->IsLoaded());
  ASSERT_TRUE(video->Show());
  ASSERT_EQ(presented.size(), 1u);
  EXPECT_FALSE(video->Show()) << "one showing per load";
  network.Finished(*video, false);  // closed early
  EXPECT_EQ(rewards, 0);
  // The earlier showing used up the load, so a new one with its full delay is needed before Show
  // succeeds again.
  video->LoadAd({});
  Frames(65);
  ASSERT_TRUE(video->Show());
  network.Finished(*video, true);
  network.Finished(*video, true);  // a second close of the same showing
  EXPECT_EQ(rewards, 1);
}
