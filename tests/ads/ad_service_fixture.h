#pragma once
// A world with the game's asset library and a freshly reset simulated ad network, for the ad
// service tests. frames() pumps the network the way the game's services system does.
#include <gtest/gtest.h>

#include "ads/AdMediation_Handler.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/prefs/memory_prefs.h"
#include "platform/prefs/prefs.h"
#include "platform/scene_io/asset_library.h"
#include "platform/services/ad_network_sim.h"
#include "platform/services/log.h"

namespace qz::ads_test {

class AdServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    net.resetForTests();
    Prefs::use(&prefs);
    assets.makeCurrent();
    AdMediation_Handler::NotifyReward = nullptr;
  }
  void TearDown() override {
    net.resetForTests();
    Prefs::use(nullptr);
  }

  AdMediation_Handler* addService(const char* name = "AdService") {
    return world.createObject(name)->addComponent<AdMediation_Handler>();
  }
  // A service whose SDK is up and whose first adverts have answered.
  AdMediation_Handler* startedService() {
    AdMediation_Handler* service = addService();
    frames(3);
    return service;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      net.pump();
      world.frame(1.f / 60.f);
    }
  }

  SimulatedAdNetwork& net = SimulatedAdNetwork::instance();
  MemoryPrefs prefs;
  AssetLibrary assets{QZ_ASSET_DIR};
  World world;
};

}  // namespace qz::ads_test
