/*
 * Keeps the transform tree, the components each object owns, and the component calls passed on to
 * the world. Only local position, rotation and scale are stored: world values are worked out
 * through the parents on every read, and world setters convert back into the parent's space.
 * Changes to activity, enabling, attachment and parent are recorded first and reported to the
 * world afterwards, so it sees the new state.
 */
#include "platform/engine/game_object.h"

#include <algorithm>

#include "platform/engine/world.h"
#include "platform/services/log.h"

namespace qz {

// ---------------------------------------------------------------- Transform

Vector3 Transform::transformPoint(const Vector3& local) const {
  // Scale comes first, then rotation, then position: (1,0,0) scaled by 2, turned 180 degrees about
  // y and moved by (5,0,0) ends at (3,0,0).
  const Vector3 inParent = localPosition_ + localRotation_ * Vector3::scale(localScale_, local);
  return parent_ ? parent_->transformPoint(inParent) : inParent;
}

// Undoes transformPoint in reverse, outermost parent first. An axis with zero scale has lost its
// coordinate, so it gives 0 instead of dividing by zero.
Vector3 Transform::inverseTransformPoint(const Vector3& world) const {
  const Vector3 inParent = parent_ ? parent_->inverseTransformPoint(world) : world;
  const Vector3 unrotated = Quaternion::inverse(localRotation_) * (inParent - localPosition_);
  auto safeDiv = [](float v, float s) { return s != 0.f ? v / s : 0.f; };
  return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
          safeDiv(unrotated.z, localScale_.z)};
}

Vector3 Transform::position() const { return parent_ ? parent_->transformPoint(localPosition_) : localPosition_; }

void Transform::setPosition(const Vector3& p) {
  localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
  touch();
}

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::setRotation(const Quaternion& q) {
  // Solves parent * local = q for local; normalizing stops rounding errors from building up over
  // repeated turns.
  localRotation_ = (parent_ ? Quaternion::inverse(parent_->rotation()) * q : q).normalized();
  touch();
}

void Transform::setPositionAndRotation(const Vector3& p, const Quaternion& q) {
  setPosition(p);
  setRotation(q);
}

// Multiplies axis by axis and ignores rotation, so it is only approximate under a rotated parent
// with uneven scale.
Vector3 Transform::lossyScale() const {
  return parent_ ? Vector3::scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::translate(const Vector3& delta, Space space) {
  setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(const Vector3& eulerDegrees, Space space) {
  const Quaternion q = Quaternion::euler(eulerDegrees);
  // A turn about the object's own axes multiplies on the right of the local rotation, one about
  // world axes on the left of the world rotation.
  if (space == Space::Self)
    setLocalRotation(localRotation_ * q);
  else
    setRotation(q * rotation());
}

void Transform::rotateAround(const Vector3& point, const Vector3& axis, float degrees) {
  const Quaternion q = Quaternion::angleAxis(degrees, axis);
  setPosition(point + q * (position() - point));
  setRotation(q * rotation());
}

void Transform::lookAt(const Vector3& target, const Vector3& worldUp) {
  const Vector3 dir = target - position();
  // A target at the object's own position gives no direction, so the rotation stays as it was.
  if (dir.sqrMagnitude() > 0.f) setRotation(Quaternion::lookRotation(dir, worldUp));
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

bool Transform::isChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

int Transform::siblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  return int(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::setSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  std::erase(sib, this);
  // The index counts places after removal: in A, B, C, moving A to 2 gives B, C, A, and larger
  // values clamp to the same end.
  index = std::clamp(index, 0, int(sib.size()));
  sib.insert(sib.begin() + index, this);
}

// Empty parts are skipped, so "a//b" equals "a/b" and an empty path returns this transform. Each
// step takes the first live child of that name and never backtracks: if two children are called
// "a" and only the second holds "b", "a/b" finds nothing.
Transform* Transform::find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const Transform* next = nullptr;
    for (Transform* c : at->children_)
      if (c->owner_->name() == part && !c->owner_->destroyRequested()) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    at = next;
  }
  return const_cast<Transform*>(at);
}

std::string Transform::path() const {
  std::string p;
  pathInto(p);
  return p;
}

// The recursion reaches the root before writing, so the root clears the buffer and names follow
// from the top down, as in "/Root/Child".
void Transform::pathInto(std::string& out) const {
  if (parent_)
    parent_->pathInto(out);
  else
    out.clear();
  out += '/';
  out += owner_->name();
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // isChildOf counts the transform itself, so this also refuses making it its own parent; a loop
  // would leave the walks up the tree without an end.
  if (parent && parent->isChildOf(*this)) {
    Log::error("cannot parent '{}' under its own descendant '{}'", path(), parent->path());
    return;
  }
  // World values depend on the current parent, so they must be read before it changes.
  const Vector3 pos = position();
  const Quaternion rot = rotation();
  const Vector3 scale = lossyScale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  touch();
  if (worldPositionStays) {
    setPosition(pos);
    setRotation(rot);
    if (parent_) {
      // Dividing by the new parent's scale keeps the world size: 6 under a parent of 2 is stored
      // as 3. A zero parent axis keeps the undivided value.
      const Vector3 ps = parent_->lossyScale();
      auto div = [](float a, float b) { return b != 0.f ? a / b : a; };
      localScale_ = {div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)};
    } else {
      localScale_ = scale;
    }
  }
  owner_->world().reparented(*owner_);
}

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
  // Components go first, while the object they point at still exists.
  components_.clear();
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // While the object is being built only the flag is stored, and the world is not told.
  if (building_) return;
  const bool parentActive = transform_.parent_ ? transform_.parent_->owner_->activeInHierarchy_ : true;
  world_->setActiveRecursive(*this, parentActive);
}

Component* GameObject::addComponent(const TypeInfo& type) {
  if (!type.create) {
    Log::error("component type '{}' cannot be created", type.name);
    return nullptr;
  }
  return addComponent(type.create(), type);
}

Component* GameObject::addComponent(std::unique_ptr<Component> c, const TypeInfo& type) {
  Component* raw = c.get();
  attach(std::move(c), type);
  return raw;
}

// Matches the exact type name, not a base type, and passes over components already being
// destroyed.
Component* GameObject::getComponent(std::string_view typeName) const {
  for (const auto& c : components_)
    if (!c->destroying_ && c->typeName() == typeName) return c.get();
  return nullptr;
}

void GameObject::attach(std::unique_ptr<Component> c, const TypeInfo& type) {
  // Owner and type must be set before the world hears of the component, since gameObject() and
  // typeInfo() dereference them unchecked.
  c->owner_ = this;
  c->type_ = &type;
  Component& ref = *c;
  components_.push_back(std::move(c));
  world_->componentAttached(ref);
}

// ---------------------------------------------------------------- Component

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }
bool Component::compareTag(std::string_view tag) const { return owner_->compareTag(tag); }

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  owner_->world().componentEnabledChanged(*this);
}

RoutineHandle Component::startRoutine(Routine routine) { return world().startRoutine(*this, std::move(routine)); }
void Component::stopRoutine(RoutineHandle handle) { world().stopRoutine(handle); }
void Component::stopAllRoutines() { world().stopRoutines(*this); }

// The negative rate marks a call that does not repeat.
void Component::invoke(std::string_view method, float delay) { world().invoke(*this, method, delay, -1.f); }
void Component::invokeRepeating(std::string_view method, float delay, float rate) {
  world().invoke(*this, method, delay, rate);
}
void Component::cancelInvoke(std::string_view method) { world().cancelInvoke(*this, method); }
void Component::cancelInvoke() { world().cancelInvoke(*this, {}); }
bool Component::isInvoking(std::string_view method) const { return world().isInvoking(*this, method); }
bool Component::isInvoking() const { return world().isInvoking(*this, {}); }

// Needs an attached component, as the type is set on attachment. The argument's kind is not
// compared with the method's here, so callers must pass a matching one.
bool Component::callMethod(std::string_view method, const Arg& arg) {
  const MethodInfo* m = type_->method(method);
  if (!m) {
    Log::error("{} on '{}' has no method '{}'", type_->name, owner_->transform().path(), method);
    return false;
  }
  m->call(*this, arg);
  return true;
}

}  // namespace qz
