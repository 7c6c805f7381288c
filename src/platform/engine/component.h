#pragma once
// Components: the behaviour attached to game objects. The engine calls the virtual callbacks
// below in the frame order of the world (see world.h); a type only pays for the per-frame
// callbacks it overrides.
#include <cassert>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/reflect/type_info.h"

namespace qz {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;

// Constructors and destructors must not reach gameObject() or world(): scene files are checked
// by building components that are never attached.
class Component : public EngineObject {
 public:
  Component() = default;
  ~Component() override = default;

  // ---- lifecycle callbacks (override what the component needs) ----
  virtual void awake() {}         // once, when the object is first active
  virtual void onEnable() {}      // each time it becomes active and enabled
  virtual void start() {}         // once, before its first frame
  virtual void update() {}        // every frame
  virtual void fixedUpdate() {}   // every physics step
  virtual void lateUpdate() {}    // after all frame updates
  virtual void onDisable() {}     // each time it becomes inactive or disabled
  virtual void onDestroy() {}     // when destroyed (only if it was awake)
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerStay(Collider&) {}
  virtual void onTriggerExit(Collider&) {}
  virtual void onCollisionEnter(const Collision&) {}
  virtual void onCollisionStay(const Collision&) {}
  virtual void onCollisionExit(const Collision&) {}
  virtual void onApplicationPause(bool /*paused*/) {}
  virtual void onGUI() {}              // immediate-mode overlay
  virtual void onAnimatorIK(int /*layer*/) {}
  virtual void onPointerEnter() {}
  virtual void onPointerExit() {}

  // ---- state ----
  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool isActiveAndEnabled() const { return activeAndEnabled_; }
  bool awoken() const { return awoken_; }
  bool started() const { return started_; }
  // Destroyed this frame (it goes at the end of the frame).
  bool destroying() const { return destroying_; }
  // Active and enabled, started and not being destroyed: what the per-frame callbacks need.
  bool ticking() const { return ticking_; }
  const TypeInfo& typeInfo() const { return *type_; }
  std::string_view typeName() const { return type_->name; }
  World& world() const;

  // ---- routines (stopped when the component becomes inactive or is destroyed) ----
  RoutineHandle startRoutine(Routine routine);
  void stopRoutine(RoutineHandle handle);
  void stopAllRoutines();

  // ---- delayed calls by method name (scaled time; survive deactivation) ----
  void invoke(std::string_view method, float delay);
  void invokeRepeating(std::string_view method, float delay, float rate);
  void cancelInvoke(std::string_view method);
  void cancelInvoke();
  bool isInvoking(std::string_view method) const;
  bool isInvoking() const;

  // Calls a described method by name; false (with a log line) when there is none.
  bool callMethod(std::string_view method, const Arg& arg = {});

  // ---- shortcuts on the owning object ----
  template <typename T> T* getComponent() const;
  template <typename T> T* getComponentInChildren(bool includeInactive = false) const;
  template <typename T> T* getComponentInParent() const;
  bool compareTag(std::string_view tag) const;

 private:
  friend class GameObject;
  friend class World;
  GameObject* owner_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool activeAndEnabled_ = false;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool destroying_ = false;
  bool ticking_ = false;  // kept by every change of the three above, for the frame loop's one test
  void refreshTicking() { ticking_ = activeAndEnabled_ && started_ && !destroying_; }
};

template <typename T>
constexpr uint32_t callbackMaskOf() {
  uint32_t m = 0;
  if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) m |= kUpdate;
  if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) m |= kFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) m |= kLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::onGUI), void (Component::*)()>) m |= kOnGUI;
  if constexpr (!std::is_same_v<decltype(&T::onAnimatorIK), void (Component::*)(int)>) m |= kOnAnimatorIK;
  if constexpr (!std::is_same_v<decltype(&T::onPointerEnter), void (Component::*)()> ||
                !std::is_same_v<decltype(&T::onPointerExit), void (Component::*)()>)
    m |= kOnPointer;
  using TriggerCallback = void (Component::*)(Collider&);
  if constexpr (!std::is_same_v<decltype(&T::onTriggerEnter), TriggerCallback> ||
                !std::is_same_v<decltype(&T::onTriggerStay), TriggerCallback> ||
                !std::is_same_v<decltype(&T::onTriggerExit), TriggerCallback>)
    m |= kOnTrigger;
  using CollisionCallback = void (Component::*)(const Collision&);
  if constexpr (!std::is_same_v<decltype(&T::onCollisionEnter), CollisionCallback> ||
                !std::is_same_v<decltype(&T::onCollisionStay), CollisionCallback> ||
                !std::is_same_v<decltype(&T::onCollisionExit), CollisionCallback>)
    m |= kOnCollision;
  return m;
}

// `c` as a T, or nullptr when it is none: the answer its type description learnt the first time
// a component of that type was asked (one dynamic_cast per pair of types, not per call).
// `info` is c's description (given, for a component not yet attached to an object).
template <typename T>
T* componentAs(Component* c, const TypeInfo& info) {
  if constexpr (std::is_same_v<std::remove_cv_t<T>, Component>) {
    return c;
  } else {
    const uint32_t slot = castSlot<T>();
    int32_t offset = info.castOffset(slot);
    if (offset == TypeInfo::kCastUnknown) offset = info.learnCast(slot, c, dynamic_cast<T*>(c));
    T* out = offset == TypeInfo::kNotCast ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
    assert(out == dynamic_cast<T*>(c));
    return out;
  }
}
template <typename T>
T* componentAs(Component* c) {
  return componentAs<T>(c, c->typeInfo());
}
template <typename T>
const T* componentAs(const Component* c) {
  return componentAs<const T>(const_cast<Component*>(c));
}

// The description of T: the registered one, or (for undescribed types such as test helpers) a
// bare one made on first use.
const TypeInfo& typeInfoFor(std::type_index type, std::string_view fallbackName, uint32_t callbacks);
template <typename T>
const TypeInfo& typeInfoOf() {
  return typeInfoFor(typeid(T), typeid(T).name(), callbackMaskOf<T>());
}

}  // namespace qz
