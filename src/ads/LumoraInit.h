#pragma once
// Starts attribution once, before the first frame, with the app key of AnalyticsSettings. Its
// answers only write log lines.
#include "platform/engine/component.h"
#include "platform/reflect/reflect.h"

namespace qz {

class LumoraInit : public Component {
 public:
  void start() override;

  static void describe(TypeBuilder<LumoraInit>& t);
};

}  // namespace qz
