#pragma once
// A small open-world stand-in for the gadget tests: the real physics over a flat ground, the
// game's project (templates), the simulated ad network pumped before every frame, and helpers
// to make the HUD widgets and the ad service a gadget is given.
#include <gtest/gtest.h>

#include <string>

#include "ads/AdMediation_Handler.h"
#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/services/ad_network_sim.h"
#include "platform/services/analytics.h"
#include "platform/services/log.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "support/test_world.h"

namespace qz::test {

class GadgetWorld : public TestWorld {
 protected:
  GadgetWorld()
      : TestWorld({.world = {.fixedDeltaTime = 0.02f, .maximumDeltaTime = 1.f}, .step = 0.02f, .physics = true,
                   .pumpAds = true}) {}

  void SetUp() override {
    loadProject();
    ground(400.f);
  }

  // The ad service with its first adverts loaded.
  AdMediation_Handler* startAds() {
    auto* ads = world.createObject("AdService")->addComponent<AdMediation_Handler>();
    frames(3);
    return ads;
  }
  Button* button(const char* name) { return world.createObject(name)->addComponent<Button>(); }
  Text* label(const char* name) { return world.createObject(name)->addComponent<Text>(); }
  // A static box of `size` centred at `at`.
  GameObject* block(const char* name, const Vector3& at, const Vector3& size) {
    GameObject* o = world.createObject(name);
    o->transform().setPosition(at);
    o->addComponent<BoxCollider>()->size = size;
    return o;
  }
  // A click the player can make: the button must take it.
  void press(Button* b) {
    ASSERT_TRUE(b->click()) << b->whyNotInteractable();
  }

  static int events(std::string_view name) { return analyticsRecorder().count(name); }

  SimulatedAdNetwork& net = SimulatedAdNetwork::instance();
};

}  // namespace qz::test
