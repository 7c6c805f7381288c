#include "ads/MyAshvale.h"

#include "platform/services/log.h"

namespace qz {

QZ_DESCRIBE(MyAshvale) { MyAshvale::describe(t); }

void MyAshvale::describe(TypeBuilder<MyAshvale>&) {}

void MyAshvale::start() { InitializeAshvale(); }

void MyAshvale::InitializeAshvale() {
  // The SDK outlives the scene object; the answer touches only the SDK, the log and this object,
  // which the recorder answers before returning.
  analytics().checkDependencies([this](AnalyticsDependencyStatus status) {
    if (status == AnalyticsDependencyStatus::Available) {
      app = analytics().defaultApp();
      isAshvaleInitialized = true;
      Log::debug("Ashvale is initialized successfully!");
      analytics().setCollectionEnabled(true);
    } else {
      Log::error("Could not resolve all Ashvale dependencies: {}", toString(status));
    }
  });
}

}  // namespace qz
