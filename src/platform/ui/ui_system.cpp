/*
 * Turns pointer samples into widget events and lets scripts drive widgets by path. beginFrame(),
 * or pointerAt() between frames, hands a sample to dispatch(), which stores the position,
 * refreshes the hover chain or marks it stale, then runs press, release and drag against the
 * widget remembered in pressed_. The hit test walks the canvas trees with HitSearch and keeps a
 * single winner, over a list of root canvases that is cached until the world's structure version
 * changes. The path functions at the end bypass the pointer and call the widgets directly.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/services/input.h"
#include "platform/services/log.h"
#include "platform/ui/backdrop.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/overlay.h"
#include "platform/ui/panel_group.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/screen.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/toggle_group.h"

namespace qz {

// ---------------------------------------------------------------- frame

void UiSystem::beginFrame(World&) {
  Overlay::beginFrame();
  // A release fed by pointerAt() between two frames belongs to the next one.
  releasedThisFrame_ = !readsInput_ && releasedBetweenFrames_;
  // Cleared on every frame, so a release fed between frames is carried into one following frame
  // only. While the system reads Input itself, dispatch() sets releasedThisFrame_ instead.
  releasedBetweenFrames_ = false;
  if (readsInput_)
    dispatch({Input::pointerX(), Input::pointerY()}, Input::pointerDown(), Input::pointerPressedThisFrame(),
             Input::pointerReleasedThisFrame());
  Overlay::setPointer(pointer_, down_, releasedThisFrame_);
}

// The overlay is open while the world runs its onGUI() pass (World::inGuiPass).
void UiSystem::afterUpdate(World&) {}
void UiSystem::render(World&) {}

// Forgets hover and press without sending exit events, so a release in the new scene cannot click
// a widget pressed in the old one.
void UiSystem::onSceneChanged(World&, Scene&) {
  hovered_.clear();
  pressed_.reset();
}

// ---------------------------------------------------------------- pointer

void UiSystem::pointerAt(float x, float y, bool down) {
  // Press and release come from comparing `down` with the last state, so the samples up, down,
  // down, up give one press and one release.
  const bool released = !down && down_;
  dispatch({x, y}, down, down && !down_, released);
  // Or-ed rather than assigned: a release followed by another sample before the next frame must
  // not be lost.
  releasedBetweenFrames_ = releasedBetweenFrames_ || released;
  Overlay::setPointer(pointer_, down_, releasedThisFrame_);
}

GameObject* UiSystem::hovered() const {
  if (hoverStale_) {
    hitObjects(pointer_, hovered_);
    hoverStale_ = false;
  }
  return hovered_.empty() ? nullptr : hovered_.front().get();
}

// The hover is refreshed or marked stale before press and release, which both ask hovered() for
// the object at the new position. down_ is written last because the ordering logic needs the
// previous state.
void UiSystem::dispatch(Vector2 position, bool down, bool pressed, bool released) {
  const bool moved = !(position == pointer_);
  pointer_ = position;
  // Listeners hear every change of what is under the pointer, and widgets may move under a still
  // one (their layout is plain fields), so with listeners the test runs each frame.
  if (world_.hasPointerListeners())
    updateHover(position);
  else
    hoverStale_ = true;

  // The widget is remembered even when it is not interactable, but only an interactable one is
  // told of the press.
  auto press = [&] {
    GameObject* hit = hovered();
    pressed_ = hit ? selectableFor(*hit) : nullptr;
    if (Selectable* s = pressed_.get(); s && s->isInteractable()) s->pointerPressed(position);
  };
  // pressed_ is emptied before pointerClicked() runs, so whatever the click handler does, it finds
  // no press pending.
  auto release = [&] {
    releasedThisFrame_ = true;
    Selectable* target = pressed_.get();
    pressed_.reset();
    GameObject* hit = hovered();
    if (target && hit && selectableFor(*hit) == target && target->isInteractable()) target->pointerClicked();
  };

  // Between two frames the pointer may have been pressed and released (a tap), or released
  // and pressed again; the end state tells which came first.
  bool wasDown = down_;
  // A button held since the last frame is released first. Held, released and pressed again gives
  // release() then press(); a tap from the up state skips this block, presses, and is released
  // below because `down` is false.
  if (released && wasDown) {
    release();
    wasDown = false;
  }
  if (pressed) {
    press();
    wasDown = true;
  }
  if (released && wasDown && !down) release();
  // A sample that carries a press or release sends no drag, and neither does one at an unchanged
  // position.
  if (down && !pressed && !released && moved)
    if (Selectable* s = pressed_.get(); s && s->isInteractable()) s->pointerDragged(position);
  down_ = down;
}

void UiSystem::hitObjects(Vector2 position, std::vector<Ref<GameObject>>& out) const {
  out.clear();
  if (Graphic* g = raycastRoots(position))
    for (Transform* t = &g->gameObject().transform(); t; t = t->parent()) out.emplace_back(&t->gameObject());
}

// Compares the old and new chains so that only objects found in one of them are notified. Moving
// from a button onto its label turns [button, panel] into [label, button, panel], and only the
// label gets an enter.
void UiSystem::updateHover(Vector2 position) {
  std::vector<Ref<GameObject>>& now = hoverScratch_;
  hitObjects(position, now);

  auto contains = [](const std::vector<Ref<GameObject>>& list, const GameObject* o) {
    return std::any_of(list.begin(), list.end(), [o](const Ref<GameObject>& r) { return r.get() == o; });
  };
  // Handlers may change the hierarchy; call through weak references to what was there.
  auto notify = [](GameObject& o, bool enter) {
    std::vector<Ref<Component>> components;
    for (const auto& c : o.components()) components.emplace_back(c.get());
    for (const Ref<Component>& c : components)
      if (Component* p = c.get(); p && p->isActiveAndEnabled()) enter ? p->onPointerEnter() : p->onPointerExit();
  };

  const std::vector<Ref<GameObject>> before = std::move(hovered_);
  // Stored before any handler runs, so a handler that asks hovered() gets the new object.
  hovered_ = now;
  hoverStale_ = false;
  if (before.empty() && now.empty()) return;
  // Leave the deepest first, enter the outermost first.
  for (const Ref<GameObject>& r : before)
    if (GameObject* o = r.get(); o && !contains(now, o)) notify(*o, false);
  for (auto it = now.rbegin(); it != now.rend(); ++it)
    if (GameObject* o = it->get(); o && !contains(before, o)) notify(*o, true);
}

// ---------------------------------------------------------------- hit test

namespace {

// Walks the trees depth first and numbers objects as it meets them, so a child outranks its parent
// and a later sibling outranks an earlier one with its whole subtree. seq runs on across roots,
// which ranks canvases of equal sort order by their place in the list.
struct HitSearch {
  Vector2 point;
  int seq = 0;
  Graphic* best = nullptr;
  int bestSort = 0;
  int bestSeq = -1;

  void visit(GameObject& o, const LayoutFrame& frame, bool takesPointer, int sortOrder) {
    if (!o.activeInHierarchy()) return;
    const Canvas* canvas = o.getComponent<Canvas>();
    if (canvas && !canvas->enabled()) return;  // hides its tree
    // Several panel groups on one object combine: one that ignores its parents is enough to drop
    // the inherited state, and one that does not block raycasts is enough to let the pointer
    // through.
    bool reset = false, blocks = true;
    for (const auto& c : o.components()) {
      const PanelGroup* g = c->destroying() ? nullptr : componentAs<PanelGroup>(c.get());
      if (!g || !g->enabled()) continue;
      reset = reset || g->ignoreParentGroups;
      blocks = blocks && g->blocksRaycasts;
    }
    takesPointer = (reset || takesPointer) && blocks;
    if (canvas && canvas->overrideSorting) sortOrder = canvas->sortOrder;

    const int mine = seq++;
    // A subtree that lets the pointer through is still walked, because a group further down may
    // ignore its parents and take the pointer again.
    if (takesPointer)
      for (const auto& c : o.components()) {
        Graphic* g = c->destroying() ? nullptr : componentAs<Graphic>(c.get());
        if (g && g->isActiveAndEnabled() && g->raycastTarget && Backdrop::coverOf(*g, frame).contains(point) &&
            better(sortOrder, mine)) {
          best = g;
          bestSort = sortOrder;
          bestSeq = mine;
          // The object's other graphics share the same number and could not beat this one.
          break;
        }
      }
    for (Transform* child : o.transform().children()) {
      GameObject& ch = child->gameObject();
      visit(ch, childFrame(frame, ch), takesPointer, sortOrder);
    }
  }

  // Sort order decides first: order 5 with number 2 beats order 0 with number 40. The number only
  // settles ties.
  bool better(int sortOrder, int s) const {
    if (!best) return true;
    return sortOrder != bestSort ? sortOrder > bestSort : s > bestSeq;
  }
};

Graphic* hitAmong(const std::vector<Canvas*>& roots, Vector2 screenPoint) {
  HitSearch search{screenPoint};
  for (Canvas* c : roots) search.visit(c->gameObject(), canvasFrame(*c), true, c->sortOrder);
  return search.best;
}

// Nested canvases are left out because visit() reaches them through their root; listing them would
// test them twice.
void collectRoots(const World& world, std::vector<Canvas*>& canvases, std::vector<Canvas*>& roots) {
  world.findObjectsOfType<Canvas>(canvases);
  roots.clear();
  for (Canvas* c : canvases)
    if (c->isRoot()) roots.push_back(c);
}

}  // namespace

Graphic* UiSystem::raycast(const World& world, Vector2 screenPoint) {
  std::vector<Canvas*> canvases, roots;
  collectRoots(world, canvases, roots);
  return hitAmong(roots, screenPoint);
}

// The cached pointers are used only while the structure version matches. The version starts at all
// ones so that the first call collects the roots.
Graphic* UiSystem::raycastRoots(Vector2 position) const {
  ++hitTests_;
  if (rootsVersion_ != world_.structureVersion()) {
    collectRoots(world_, canvases_, roots_);
    rootsVersion_ = world_.structureVersion();
  }
  return hitAmong(roots_, position);
}

// A disabled widget is passed over in favour of one further up. An enabled widget that is not
// interactable is still returned, so it absorbs the press.
Selectable* UiSystem::selectableFor(GameObject& object) {
  for (Transform* t = &object.transform(); t; t = t->parent())
    for (Selectable* s : t->gameObject().getComponents<Selectable>())
      if (s->enabled()) return s;
  return nullptr;
}

// ---------------------------------------------------------------- scenario operations

namespace {

// Returns false so that callers can return its result directly.
bool fail(std::string* reason, std::string text) {
  if (reason)
    *reason = std::move(text);
  else
    Log::warning("{}", text);
  return false;
}

// The widget of type T at `path`, ready to be used; nullptr with the reason otherwise.
template <typename T>
T* usable(World& world, std::string_view path, std::string_view typeName, std::string* reason) {
  GameObject* o = world.findByPath(path, true);
  if (!o) {
    fail(reason, fmt::format("no object at {}", path));
    return nullptr;
  }
  T* w = o->getComponent<T>();
  if (!w) {
    fail(reason, fmt::format("{} has no {}", path, typeName));
    return nullptr;
  }
  if (std::string why = w->whyNotInteractable(); !why.empty()) {
    fail(reason, fmt::format("{}: {} {}", path, typeName, why));
    return nullptr;
  }
  return w;
}

}  // namespace

// If click() itself returns false, `reason` stays as the caller left it; only usable() fills it.
bool UiSystem::clickPath(World& world, std::string_view path, std::string* reason) {
  Button* b = usable<Button>(world, path, "Button", reason);
  return b && b->click();
}

bool UiSystem::togglePath(World& world, std::string_view path, bool on, std::string* reason) {
  Toggle* t = usable<Toggle>(world, path, "Toggle", reason);
  if (!t) return false;
  // Switching off a toggle that is already off gets past this check and counts as success.
  if (!on && t->isOn())
    if (const ToggleGroup* g = t->group(); g && !g->allowSwitchOff)
      return fail(reason, fmt::format("{}: Toggle is the one that is on in a group that cannot be all off", path));
  t->setIsOn(on);
  return true;
}

bool UiSystem::sliderPath(World& world, std::string_view path, float value, std::string* reason) {
  Slider* s = usable<Slider>(world, path, "Slider", reason);
  if (!s) return false;
  s->setValue(value);
  return true;
}

bool UiSystem::typePath(World& world, std::string_view path, std::string_view text, std::string* reason) {
  InputField* f = usable<InputField>(world, path, "InputField", reason);
  return f && f->type(text);
}

std::optional<std::string> UiSystem::textOf(const GameObject& object) {
  if (const Text* t = object.getComponent<Text>()) return t->text;
  if (const InputField* f = object.getComponent<InputField>()) return f->text();
  return std::nullopt;
}

void UiSystem::setScreenSize(int width, int height) { Screen::setSize(width, height); }

}  // namespace qz
