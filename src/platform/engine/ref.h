#pragma once
// Weak references to engine objects. An object that has been destroyed (at the end of the frame
// in which it was destroyed) tests as missing through every Ref that still points at it.
#include <memory>

namespace qz {

struct LifeToken {
  bool alive = true;
};

// Base of everything a Ref can point at: game objects and components.
class EngineObject {
 public:
  EngineObject() : token_(std::make_shared<LifeToken>()) {}
  EngineObject(const EngineObject&) = delete;
  EngineObject& operator=(const EngineObject&) = delete;
  virtual ~EngineObject() { token_->alive = false; }

  bool alive() const { return token_->alive; }
  const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }

 protected:
  void markDead() { token_->alive = false; }

 private:
  std::shared_ptr<LifeToken> token_;
};

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p) {
    if (p) token_ = p->lifeToken();
  }
  template <typename U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const { return (ptr_ && token_->alive) ? ptr_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() {
    ptr_ = nullptr;
    token_.reset();
  }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> token_;
};

}  // namespace qz
