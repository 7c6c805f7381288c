#pragma once
// A world with the game's project and the simulated ad network, pumped before every frame the
// way the game's services system does, for the ad service tests.
#include <gtest/gtest.h>

#include "ads/AdMediation_Handler.h"
#include "platform/engine/game_object.h"
#include "platform/services/ad_network_sim.h"
#include "platform/services/log.h"
#include "support/test_world.h"

namespace qz::ads_test {

class AdServiceTest : public test::TestWorld {
 protected:
  AdServiceTest() : TestWorld({.step = 1.f / 60.f, .pumpAds = true}) { loadProject(); }

  AdMediation_Handler* addService(const char* name = "AdService") {
    return world.createObject(name)->addComponent<AdMediation_Handler>();
  }
  // A service whose SDK is up and whose first adverts have answered.
  AdMediation_Handler* startedService() {
    AdMediation_Handler* service = addService();
    frames(3);
    return service;
  }

  SimulatedAdNetwork& net = SimulatedAdNetwork::instance();
};

}  // namespace qz::ads_test
