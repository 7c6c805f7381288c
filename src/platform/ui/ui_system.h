#pragma once
// Pointer dispatch for the UI, and the widget operations scenario scripts use.
//
// Each frame the system reads the pointer from the Input service (after the input snapshot, so
// add it after whatever takes that snapshot), or tests feed it with pointerAt(). The pointer
// hits the topmost graphic under it: canvases by sort order, then later in the hierarchy above
// earlier; only active, enabled graphics that are raycast targets and not under a panel group
// that lets the pointer through. Objects entered and left get onPointerEnter/onPointerExit on
// their active components: the hit object and each of its ancestors, so moving from a button
// onto its own label does not leave the button. A click is a release over the same selectable
// widget that took the press; sliders and scroll bars follow the pointer while it is held.
//
// The overlay pass (see overlay.h) is open from after the frame's updates until rendering.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/world.h"
#include "platform/math/vector2.h"

namespace qz {

class Canvas;
class Graphic;
class Selectable;

class UiSystem : public WorldSystem {
 public:
  explicit UiSystem(World& world) : world_(world) {}

  // Off: only pointerAt() moves the pointer.
  void setReadsInput(bool on) { readsInput_ = on; }

  void beginFrame(World& world) override;
  void afterUpdate(World& world) override;
  void render(World& world) override;
  void onSceneChanged(World& world, Scene& scene) override;

  // Moves the pointer at once (screen pixels, y up) and dispatches what that does.
  void pointerAt(float x, float y, bool down);
  Vector2 pointerPosition() const { return pointer_; }
  bool pointerDown() const { return down_; }
  // The object the pointer is over (the hit graphic's), or nullptr.
  GameObject* hovered() const;
  // How many times the system has hit-tested the UI (it does so only when something needs it).
  int64_t hitTests() const { return hitTests_; }

  // The topmost graphic that takes the pointer at a screen point.
  static Graphic* raycast(const World& world, Vector2 screenPoint);
  // The nearest enabled selectable widget at or above the object.
  static Selectable* selectableFor(GameObject& object);

  // ---- scenario operations: false with the reason (also logged when `reason` is null) ----
  static bool clickPath(World& world, std::string_view path, std::string* reason = nullptr);
  static bool togglePath(World& world, std::string_view path, bool on, std::string* reason = nullptr);
  static bool sliderPath(World& world, std::string_view path, float value, std::string* reason = nullptr);
  static bool typePath(World& world, std::string_view path, std::string_view text, std::string* reason = nullptr);
  // The text a label or text entry on the object shows; nothing when it has neither.
  static std::optional<std::string> textOf(const GameObject& object);

  static void setScreenSize(int width, int height);

 private:
  void dispatch(Vector2 position, bool down, bool pressed, bool released);
  void updateHover(Vector2 position);
  // The hit test against the root canvases, kept while the world's structure holds.
  Graphic* raycastRoots(Vector2 position) const;
  void hitObjects(Vector2 position, std::vector<Ref<GameObject>>& out) const;

  World& world_;
  bool readsInput_ = true;
  Vector2 pointer_{};
  bool down_ = false;
  bool releasedThisFrame_ = false;
  bool releasedBetweenFrames_ = false;
  // The hit object first, then its ancestors. Without pointer listeners nobody hears entering
  // and leaving, so it is only worked out when asked for (a press, a release, hovered()).
  mutable std::vector<Ref<GameObject>> hovered_;
  mutable bool hoverStale_ = false;
  std::vector<Ref<GameObject>> hoverScratch_;
  mutable std::vector<Canvas*> canvases_, roots_;
  mutable uint64_t rootsVersion_ = ~uint64_t{0};
  mutable int64_t hitTests_ = 0;
  Ref<Selectable> pressed_;
};

}  // namespace qz
