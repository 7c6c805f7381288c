/*
 * Turns each property into a read or write of one preference key. Earning and spending read the
 * balance, let the currency helpers compute the new one and store it through the same setters, so
 * those changes raise the update events too.
 */
#include "core/QZ_SaveData.h"

#include <algorithm>

#include "core/currency.h"
#include "core/pref_keys.h"

namespace qz {

QZ_SaveData& QZ_SaveData::Instance() {
  static QZ_SaveData instance;
  return instance;
}

int QZ_SaveData::Coins() const { return readPref(keys::coins); }
void QZ_SaveData::Coins(int value) {
  writePref(keys::coins, value);
  // Raised after the write, so a listener that calls Coins() reads the new balance.
  if (allCashUpdate.hasListeners()) allCashUpdate.raise();
}

int QZ_SaveData::Gems() const { return readPref(keys::gems); }
void QZ_SaveData::Gems(int value) {
  writePref(keys::gems, value);
  if (allGemsUpdate.hasListeners()) allGemsUpdate.raise();
}

// Near the limit the sum is held: 2147483600 plus 100 stores 2147483647.
void QZ_SaveData::addCoins(std::int64_t change) { Coins(currency::add(Coins(), change)); }
void QZ_SaveData::addGems(std::int64_t change) { Gems(currency::add(Gems(), change)); }

bool QZ_SaveData::spendCoins(int price) {
  const auto left = currency::afterSpend(Coins(), price);
  // Tests the optional, not the amount: 50 coins at price 50 leave 0, which still counts as paid.
  // A refusal writes nothing and raises no event.
  if (left) Coins(*left);
  return left.has_value();
}

bool QZ_SaveData::spendGems(int price) {
  const auto left = currency::afterSpend(Gems(), price);
  if (left) Gems(*left);
  return left.has_value();
}

// The floor applies on reading only; the stored value is left as it is.
int QZ_SaveData::Level() const { return std::max(1, readPref(keys::Level)); }
void QZ_SaveData::Level(int value) { writePref(keys::Level, value); }

int QZ_SaveData::ModeID() const { return readPref(keys::playMode); }
void QZ_SaveData::ModeID(int value) { writePref(keys::playMode, value); }

int QZ_SaveData::finalPlayer() const { return readPref(keys::selectedPlayer); }
void QZ_SaveData::finalPlayer(int value) { writePref(keys::selectedPlayer, value); }

}  // namespace qz
