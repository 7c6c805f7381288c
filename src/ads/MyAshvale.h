#pragma once
// Starts analytics: checks the SDK's dependencies once, before the first frame, and switches
// collection on when they are available. Events are logged whether or not this has finished.
#include <atomic>

#include "platform/engine/component.h"
#include "platform/reflect/reflect.h"
#include "platform/services/analytics.h"

namespace qz {

class MyAshvale : public Component {
 public:
  void start() override;
  void InitializeAshvale();
  bool initialized() const { return isAshvaleInitialized; }

  static void describe(TypeBuilder<MyAshvale>& t);

 private:
  // The check may answer on an SDK worker thread.
  AnalyticsApp app;
  std::atomic<bool> isAshvaleInitialized{false};
};

}  // namespace qz
