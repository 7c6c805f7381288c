#pragma once
// A world with one screen-sized canvas, and elements placed by their rectangle.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/game_object.h"
#include "platform/math/rect.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/screen.h"
#include "platform/ui/ui_system.h"
#include "support/test_world.h"

namespace qz::test {

class UiFixture : public TestWorld {
 protected:
  UiFixture() {
    makeCanvas();
    ui.setReadsInput(false);
  }

  void makeCanvas() {
    canvasObject = world.createObject("Canvas");
    canvas = canvasObject->addComponent<Canvas>();
  }
  // An element whose rectangle (before any scaling) is `r` in its parent's units, measured
  // from the parent's bottom-left corner.
  GameObject* element(const std::string& name, const Rect& r, GameObject* parent = nullptr) {
    GameObject* o = world.createObject(name, &(parent ? parent : canvasObject)->transform());
    auto* l = o->addComponent<RectLayout>();
    l->setAnchor({0.f, 0.f});
    l->pivot = {0.f, 0.f};
    l->anchoredPosition = {r.x, r.y};
    l->sizeDelta = {r.width, r.height};
    return o;
  }

  GameObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
  UiSystem& ui = addSystem<UiSystem>();  // in the frame only where a test adds it
};

inline void expectRect(const Rect& expected, const Rect& actual) {
  EXPECT_NEAR(expected.x, actual.x, 1e-3f);
  EXPECT_NEAR(expected.y, actual.y, 1e-3f);
  EXPECT_NEAR(expected.width, actual.width, 1e-3f);
  EXPECT_NEAR(expected.height, actual.height, 1e-3f);
}

}  // namespace qz::test
