#pragma once
// The core world plus what menu tests read: objects made active or not, and analytics counts.
#include "core/core_fixture.h"
#include "platform/services/analytics.h"
#include "platform/services/app.h"
#include "platform/services/browser.h"
#include "platform/services/input.h"

namespace qz::test {

class MenusFixture : public CoreFixture {
 protected:
  GameObject* object(const char* name, bool active = true, Transform* parent = nullptr) {
    GameObject* o = world.createObject(name, parent);
    o->setActive(active);
    return o;
  }
  static int events(std::string_view name) { return analyticsRecorder().count(name); }
};

}  // namespace qz::test
