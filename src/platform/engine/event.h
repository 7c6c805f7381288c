#pragma once
// Synchronous multicast event. Handlers run in subscription order; a handler may subscribe or
// unsubscribe itself or others while the event is being raised (removals take effect at once,
// additions from the next raise).
#include <cstdint>
#include <functional>
#include <vector>

namespace qz {

using Subscription = uint64_t;

template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Subscription subscribe(Handler h) {
    const Subscription id = ++nextId_;
    handlers_.push_back({id, std::move(h)});
    return id;
  }
  void unsubscribe(Subscription id) {
    for (auto& e : handlers_)
      if (e.id == id) e.id = 0;
    if (raising_ == 0) compact();
  }
  bool hasListeners() const {
    for (const auto& e : handlers_)
      if (e.id != 0) return true;
    return false;
  }
  size_t listenerCount() const {
    size_t n = 0;
    for (const auto& e : handlers_) n += e.id != 0;
    return n;
  }
  void clear() {
    for (auto& e : handlers_) e.id = 0;
    if (raising_ == 0) compact();
  }

  void raise(Args... args) {
    ++raising_;
    const size_t count = handlers_.size();
    for (size_t i = 0; i < count; ++i) {
      if (handlers_[i].id == 0) continue;
      // Copy: the handler may subscribe others, which can reallocate the list.
      Handler h = handlers_[i].fn;
      h(args...);
    }
    if (--raising_ == 0) compact();
  }
  void operator()(Args... args) { raise(args...); }

 private:
  struct Entry {
    Subscription id;
    Handler fn;
  };
  void compact() { std::erase_if(handlers_, [](const Entry& e) { return e.id == 0; }); }

  std::vector<Entry> handlers_;
  Subscription nextId_ = 0;
  int raising_ = 0;
};

}  // namespace qz
