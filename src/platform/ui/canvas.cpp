/*
 * Works out a canvas's scale, size and draw order from the screen and the chain of parents. size()
 * divides the screen by effectiveScale(), and effectiveSortOrder() uses isRoot() before climbing.
 * Nothing is cached, so each call walks the parents or reads the screen afresh.
 */
#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/reflect/reflect.h"
#include "platform/ui/screen.h"

namespace qz {

QZ_DESCRIBE(Canvas) {
  t.field("sortOrder", &Canvas::sortOrder);
  t.field("overrideSorting", &Canvas::overrideSorting);
  t.field("referenceResolution", &Canvas::referenceResolution);
  t.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
  t.field("scaleFactor", &Canvas::scaleFactor);
}

float Canvas::effectiveScale() const {
  if (referenceResolution.x > 0.f && referenceResolution.y > 0.f) {
    // Blend in log space so that matching halfway between a wide and a tall screen scales
    // both ways evenly.
    const float w = std::log2(float(Screen::width()) / referenceResolution.x);
    const float h = std::log2(float(Screen::height()) / referenceResolution.y);
    // With a 1000x1000 reference on a 2000x500 screen, w is 1 and h is -1; a match of 0.5 gives
    // exp2(0) = 1, where averaging the ratios 2 and 0.5 would give 1.25.
    return std::exp2(Mathf::lerp(w, h, matchWidthOrHeight));
  }
  // A zero or negative factor becomes 1, so size() never divides by zero here.
  return scaleFactor > 0.f ? scaleFactor : 1.f;
}

Vector2 Canvas::size() const {
  const float s = effectiveScale();
  return {float(Screen::width()) / s, float(Screen::height()) / s};
}

bool Canvas::isRoot() const {
  for (Transform* t = gameObject().transform().parent(); t; t = t->parent())
    if (t->gameObject().getComponent<Canvas>()) return false;
  return true;
}

int Canvas::effectiveSortOrder() const {
  if (overrideSorting || isRoot()) return sortOrder;
  // The nearest enclosing canvas may itself defer, so the call climbs until it meets an overriding
  // canvas or the root.
  for (Transform* t = gameObject().transform().parent(); t; t = t->parent())
    if (Canvas* c = t->gameObject().getComponent<Canvas>()) return c->effectiveSortOrder();
  return sortOrder;
}

// Climbs to the top and overwrites the result at each canvas, so the outermost one wins.
Canvas* Canvas::rootOf(const GameObject& object) {
  Canvas* root = nullptr;
  for (const Transform* t = &object.transform(); t; t = t->parent())
    if (Canvas* c = t->gameObject().getComponent<Canvas>()) root = c;
  return root;
}

const Canvas* Canvas::hiding(const GameObject& object) {
  for (const Transform* t = &object.transform(); t; t = t->parent())
    if (const Canvas* c = t->gameObject().getComponent<Canvas>(); c && !c->enabled()) return c;
  return nullptr;
}

}  // namespace qz
