#pragma once
// A small world for the game's core: the game's scene names in build order (each built by code,
// empty unless a test says otherwise) and, on request, an ad service whose provider records what
// it was asked.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdMediation_Handler.h"
#include "ads/AdProvider.h"
#include "platform/engine/world.h"
#include "platform/prefs/prefs.h"
#include "platform/services/log.h"
#include "support/code_scene_source.h"
#include "support/test_world.h"

namespace qz::test {

// Answers isReady from a table and records every request as "show interstitial", "mrec on"...
class RecordingAdProvider final : public AdProvider {
 public:
  explicit RecordingAdProvider(std::vector<std::string>& calls) : calls_(calls) {}
  std::array<bool, kAdFormatCount> ready{};
  std::function<void()> onRequest;  // runs after each request is recorded

  void begin(std::function<void()>) override {}
  void end() override {}
  bool isReady(AdFormat f) const override { return ready[size_t(f)]; }
  void show(AdFormat f) override { record("show " + std::string(toString(f))); }
  void load(AdFormat f) override { record("load " + std::string(toString(f))); }
  void setViewVisible(AdFormat f, bool visible) override {
    record(std::string(toString(f)) + (visible ? " on" : " off"));
  }

 private:
  void record(std::string call) {
    calls_.push_back(std::move(call));
    if (onRequest) onRequest();
  }
  std::vector<std::string>& calls_;
};

class CoreFixture : public TestWorld {
 protected:
  static inline const std::vector<std::string> kBuildOrder = {
      "QZ_Splash", "QZ_MainMenu", "QZ_PlayerSelection", "QZ_LevelSelection", "QZ_Gameplay", "FakeLoading",
      "QZ_Gameplay_OpenWorld"};

  explicit CoreFixture(float step = 0.02f)
      : TestWorld({.world = {.fixedDeltaTime = 0.02f, .maximumDeltaTime = 10.f}, .step = step}) {
    for (const auto& name : kBuildOrder) scenes.add(name, [](World&, Scene&) {});
    world.setSceneSource(&scenes);
    world.setBuildOrder(kBuildOrder);
    world.sceneLoaded.subscribe([this](Scene& s) { loaded.push_back(s.name()); });
  }

  // Back to a fresh install with no objects and every process-wide service reset (clips made
  // before are forgotten), for tables of cases.
  void reset() {
    world.destroyAllObjects();
    ProcessGuard::resetAll();
    prefs.deleteAll();
    Prefs::use(&prefs);
    adCalls.clear();
    loaded.clear();
  }

  // The ad service on a surviving object, answering from `ready`.
  RecordingAdProvider& addAdService() {
    GameObject* o = world.createObject("AdMediation");
    auto* ads = o->addComponent<AdMediation_Handler>();
    auto provider = std::make_unique<RecordingAdProvider>(adCalls);
    RecordingAdProvider& p = *provider;
    ads->setProvider(std::move(provider));
    return p;
  }

  // Replaces the scene at once with one built by `build`.
  void enter(const std::string& name, CodeSceneSource::Builder build) {
    scenes.add(name, std::move(build));
    ASSERT_TRUE(world.loadSceneNow(name));
    loaded.clear();
  }

  CodeSceneSource scenes;
  std::vector<std::string> adCalls;
  std::vector<std::string> loaded;  // scenes that replaced the current one, in order
};

}  // namespace qz::test
