#pragma once
// The core world plus what menu tests read: the analytics recorder emptied, a browser that only
// records, and no quit left over from an earlier test.
#include "core/core_fixture.h"
#include "platform/services/analytics.h"
#include "platform/services/app.h"
#include "platform/services/browser.h"
#include "platform/services/input.h"

namespace qz::test {

class MenusFixture : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    analyticsRecorder().clear();
    Browser::setLauncher([](const std::string&) { return true; });
    Browser::clearOpened();
    App::resetQuit();
    Input::reset();
    AdMediation_Handler::NotifyReward = nullptr;
  }
  void TearDown() override {
    CoreFixture::TearDown();
    Browser::setLauncher({});
    App::resetQuit();
    Input::reset();
  }

  GameObject* object(const char* name, bool active = true, Transform* parent = nullptr) {
    GameObject* o = world.createObject(name, parent);
    o->setActive(active);
    return o;
  }
  static int events(std::string_view name) { return analyticsRecorder().count(name); }
};

}  // namespace qz::test
