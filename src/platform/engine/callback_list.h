#pragma once
// Scene-configured callback lists: each entry names a target object, a component type on it, a
// described method and an optional argument. Code may add listeners of its own as well; those
// run after the configured entries, in the order they were added.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/ref.h"
#include "platform/reflect/type_info.h"

namespace qz {

struct CallbackEntry {
  Ref<GameObject> target;
  std::string component;  // type name, e.g. "QZ_MainMenu"; "GameObject" for SetActive
  std::string method;
  Arg arg;
};

class CallbackList {
 public:
  std::vector<CallbackEntry> entries;

  Subscription addListener(std::function<void()> fn) { return listeners_.subscribe(std::move(fn)); }
  void removeListener(Subscription id) { listeners_.unsubscribe(id); }
  void removeAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.listenerCount(); }

  // Runs every entry (a missing target or component is skipped with a warning), then the
  // code listeners. An entry configured without an argument for a method that takes one gets
  // `dynamic` (a toggle's state, a slider's value), when it is of the method's kind.
  void invoke(const Arg& dynamic = {});

 private:
  Event<> listeners_;
};

}  // namespace qz
