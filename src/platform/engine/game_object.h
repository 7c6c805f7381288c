#pragma once
// Game objects and their transforms: name, tag, layer, active flag, a transform hierarchy and
// the components attached to the object.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace qz {

class Scene;
class World;

enum class Space { World, Self };

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}

  GameObject& gameObject() const { return *owner_; }

  // Local values are relative to the parent.
  Vector3 localPosition() const { return localPosition_; }
  void setLocalPosition(const Vector3& p) { localPosition_ = p; touch(); }
  Quaternion localRotation() const { return localRotation_; }
  void setLocalRotation(const Quaternion& q) { localRotation_ = q.normalized(); touch(); }
  Vector3 localScale() const { return localScale_; }
  void setLocalScale(const Vector3& s) { localScale_ = s; touch(); }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalEulerAngles(const Vector3& e) { localRotation_ = Quaternion::euler(e); touch(); }

  // Every write to a transform (its local values or its parent) takes the next stamp of one
  // process-wide clock, so a reader that keeps the clock's value from its last look can tell
  // whether this transform or any of its parents has been written since.
  // `above`, when given, is a parent where the look stops (it and its own parents are not asked).
  static uint64_t stampClock() { return clock_; }
  bool writtenSince(uint64_t stamp, const Transform* above = nullptr) const {
    for (const Transform* t = this; t && t != above; t = t->parent_)
      if (t->stamp_ > stamp) return true;
    return false;
  }

  // World values.
  Vector3 position() const;
  void setPosition(const Vector3& p);
  Quaternion rotation() const;
  void setRotation(const Quaternion& q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void setEulerAngles(const Vector3& e) { setRotation(Quaternion::euler(e)); }
  Vector3 lossyScale() const;
  void setPositionAndRotation(const Vector3& p, const Quaternion& q);

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  void setForward(const Vector3& f) { setRotation(Quaternion::lookRotation(f)); }

  Vector3 transformPoint(const Vector3& local) const;
  Vector3 inverseTransformPoint(const Vector3& world) const;
  Vector3 transformDirection(const Vector3& local) const { return rotation() * local; }
  Vector3 inverseTransformDirection(const Vector3& world) const {
    return Quaternion::inverse(rotation()) * world;
  }

  void translate(const Vector3& delta, Space space = Space::Self);
  void rotate(const Vector3& eulerDegrees, Space space = Space::Self);
  void rotateAround(const Vector3& point, const Vector3& axis, float degrees);
  void lookAt(const Vector3& target, const Vector3& worldUp = Vector3::up());

  // Hierarchy.
  Transform* parent() const { return parent_; }
  void setParent(Transform* parent, bool worldPositionStays = true);
  Transform& root();
  size_t childCount() const { return children_.size(); }
  Transform& child(size_t i) const { return *children_[i]; }
  const std::vector<Transform*>& children() const { return children_; }
  // A child by name or by path of names ("IK/IKTargetLeft"), inactive children included.
  Transform* find(std::string_view path) const;
  bool isChildOf(const Transform& other) const;
  int siblingIndex() const;
  void setSiblingIndex(int index);
  // "/Root/Child/Leaf" within its scene.
  std::string path() const;
  // The same path written into `out`, reusing its room (no allocation once it is big enough).
  void pathInto(std::string& out) const;

 private:
  friend class GameObject;
  friend class World;
  void touch() { stamp_ = ++clock_; }

  inline static uint64_t clock_ = 0;
  GameObject* owner_;
  Transform* parent_ = nullptr;
  uint64_t stamp_ = 0;
  std::vector<Transform*> children_;
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1.f, 1.f, 1.f};
};

class GameObject : public EngineObject {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool compareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void setLayer(int l) { layer_ = l; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  World& world() const { return *world_; }
  Scene* scene() const { return scene_; }
  bool destroyRequested() const { return destroyRequested_; }

  // Components.
  template <typename T, typename... Args>
  T* addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    attach(std::move(c), typeInfoOf<T>());
    return raw;
  }
  // Adds a component of a described type by name; nullptr when unknown or abstract.
  Component* addComponent(const TypeInfo& type);
  // Attaches a component of `type` made and filled elsewhere (a scene file's, read when the file
  // was checked).
  Component* addComponent(std::unique_ptr<Component> c, const TypeInfo& type);

  template <typename T>
  T* getComponent() const {
    for (const auto& c : components_)
      if (!c->destroying_)
        if (T* p = componentAs<T>(c.get())) return p;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    getComponents<T>(out);
    return out;
  }
  // Appends to `out` (which keeps its storage between calls).
  template <typename T>
  void getComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (!c->destroying_)
        if (T* p = componentAs<T>(c.get())) out.push_back(p);
  }
  Component* getComponent(std::string_view typeName) const;
  template <typename T>
  T* getComponentInChildren(bool includeInactive = false) {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (Transform* ch : transform_.children_)
      if (T* t = ch->gameObject().getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <typename T>
  void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) {
    if (!includeInactive && !activeInHierarchy_) return;
    getComponents<T>(out);
    for (Transform* ch : transform_.children_) ch->gameObject().getComponentsInChildren<T>(out, includeInactive);
  }
  template <typename T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) {
    std::vector<T*> out;
    getComponentsInChildren<T>(out, includeInactive);
    return out;
  }
  template <typename T>
  T* getComponentInParent() {
    for (Transform* t = &transform_; t; t = t->parent_)
      if (T* c = t->gameObject().getComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  void attach(std::unique_ptr<Component> c, const TypeInfo& type);
  void refreshActive(bool parentActive);

  World* world_;
  Scene* scene_ = nullptr;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // becomes true when the world activates the object
  bool destroyRequested_ = false;
  bool building_ = false;  // part of a tree that is still being built
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <typename T>
T* Component::getComponent() const {
  return owner_->getComponent<T>();
}
template <typename T>
T* Component::getComponentInChildren(bool includeInactive) const {
  return owner_->getComponentInChildren<T>(includeInactive);
}
template <typename T>
T* Component::getComponentInParent() const {
  return owner_->getComponentInParent<T>();
}

}  // namespace qz
