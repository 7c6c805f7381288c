#pragma once
// A coin or gem counter label: shows the save data's value at its first frame and after every
// change event while it is active.
#include "core/QZ_SaveData.h"
#include "platform/engine/world.h"
#include "platform/reflect/reflect.h"
#include "platform/ui/text.h"

namespace qz {

class QZ_CashUpdate : public Component {
 public:
  Ref<Text> CashText;
  Ref<Text> GemsText;
  bool cash = false;
  bool gems = false;  // only when cash is false

  void awake() override;
  void onEnable() override;
  void start() override;
  void onDisable() override;

  void updateCash();

  static void describe(TypeBuilder<QZ_CashUpdate>& t);

 private:
  QZ_SaveData* database = nullptr;
  Event<>* followed_ = nullptr;  // the event subscribed to while active
  Subscription subscription_ = 0;
};

}  // namespace qz
