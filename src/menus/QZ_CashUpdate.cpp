/*
 * Keeps a coin or gem label current by listening to the matching save-data event between enable
 * and disable. awake fetches the save data that updateCash reads, so updateCash does nothing
 * before it.
 */
#include "menus/QZ_CashUpdate.h"

#include <string>

namespace qz {

QZ_DESCRIBE(QZ_CashUpdate) { QZ_CashUpdate::describe(t); }

void QZ_CashUpdate::describe(TypeBuilder<QZ_CashUpdate>& t) {
  t.field("CashText", &QZ_CashUpdate::CashText);
  t.field("GemsText", &QZ_CashUpdate::GemsText);
  t.field("cash", &QZ_CashUpdate::cash);
  t.field("gems", &QZ_CashUpdate::gems);
  t.method("updateCash", &QZ_CashUpdate::updateCash);
}

void QZ_CashUpdate::awake() { database = &QZ_SaveData::Instance(); }

void QZ_CashUpdate::onEnable() {
  // cash wins when both flags are set. With neither, followed_ stays null, which skips the
  // subscription here and the unsubscribe in onDisable.
  followed_ = cash ? &QZ_SaveData::allCashUpdate : gems ? &QZ_SaveData::allGemsUpdate : nullptr;
  if (followed_) subscription_ = followed_->subscribe([this] { updateCash(); });
}

void QZ_CashUpdate::start() { updateCash(); }

void QZ_CashUpdate::onDisable() {
  if (followed_) followed_->unsubscribe(subscription_);
  followed_ = nullptr;
}

void QZ_CashUpdate::updateCash() {
  if (!database) return;
  if (cash) {
    if (CashText) CashText->text = std::to_string(database->Coins());
  } else if (gems) {
    if (GemsText) GemsText->text = std::to_string(database->Gems());
  }
}

}  // namespace qz
