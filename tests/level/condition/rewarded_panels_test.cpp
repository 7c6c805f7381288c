// The refill and repair panels' video buttons, for every way the advert can go: the panel stays
// until the reward arrives, so an empty or wrecked car always keeps a way on.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "ads/AdMediation_Handler.h"
#include "car_condition_fixture.h"
#include "level/condition/car_condition_rules.h"
#include "platform/services/ad_network_sim.h"

namespace qz::test {
namespace {

class RewardedPanels : public CarConditionFixture {
 protected:
  // The network answers a frame late.
  void settle() { frames(3); }
  void wreck() {
    for (int i = 0; i < 16; ++i) {
      damager->onCollisionEnter(impact(15.f));
      run(1.04f);
    }
  }
  void empty() {
    car->fuelTank = 0.f;
    run(0.1f);
  }
};

enum class Advert { NoService, NoVideo, ClosedEarly, Rewarded };
enum class Panel { Refill, Repair };

class RewardedPanelCase : public RewardedPanels, public ::testing::WithParamInterface<std::tuple<Panel, Advert>> {};

TEST_P(RewardedPanelCase, TheVideoButtonLeavesThePanelUpUntilTheRewardArrives) {
  const auto [which, advert] = GetParam();
  const bool refill = which == Panel::Refill;
  SimulatedAdNetwork& net = SimulatedAdNetwork::instance();
  if (advert == Advert::NoVideo) net.setAvailability(AdFormat::Rewarded, Availability::None);
  if (advert != Advert::NoService) world.createObject("AdService")->addComponent<AdMediation_Handler>();
  settle();
  refill ? empty() : wreck();
  GameObject* panel = refill ? refillPanel : wreckPanel;
  ASSERT_TRUE(active(panel));

  refill ? dashboard->RefillAd() : dashboard->ReapaireWithad();
  settle();
  EXPECT_TRUE(active(panel)) << "the panel stays while the video is asked for or on screen";
  if (advert == Advert::ClosedEarly) net.closeAd();
  if (advert == Advert::Rewarded) net.grantReward();
  settle();

  const bool paid = advert == Advert::Rewarded;
  const bool mended = refill ? car->fuelTank >= kFullTank - 0.01f && !car->rigid->isKinematic()
                             : damager->HitCount == 0.f && car->rigid->drag() == kRepairedDrag;
  EXPECT_EQ(mended, paid);
  EXPECT_EQ(active(panel), !paid);
  if (!paid) {
    // The way on: the same button again, or the free one once the bar has filled.
    Transform* free = panel->transform().find("Continue");
    ASSERT_NE(free, nullptr);
    EXPECT_TRUE(runUntil([&] { return free->gameObject().activeInHierarchy(); }, 4.5f));
  }
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<Panel, Advert>>& param) {
  const char* adverts[] = {"NoAdService", "NoVideoReady", "VideoClosedEarly", "VideoRewarded"};
  const auto [which, advert] = param.param;
  return std::string(which == Panel::Refill ? "Refill_" : "Repair_") + adverts[int(advert)];
}

INSTANTIATE_TEST_SUITE_P(EveryAdvertOutcome, RewardedPanelCase,
                         ::testing::Combine(::testing::Values(Panel::Refill, Panel::Repair),
                                            ::testing::Values(Advert::NoService, Advert::NoVideo,
                                                              Advert::ClosedEarly, Advert::Rewarded)),
                         caseName);

}  // namespace
}  // namespace qz::test
