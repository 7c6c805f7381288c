#include "drift/garage_currency.h"

#include <algorithm>

#include "core/currency.h"
#include "core/pref_keys.h"
#include "platform/services/log.h"

namespace qz::drift {

int garageCurrency() {
  const int balance = readPref(keys::Currency);
  if (balance >= 0) return balance;
  Log::warning("garage: the stored Currency {} is below zero; counting it as 0", balance);
  writePref(keys::Currency, 0);
  return 0;
}

int changeGarageCurrency(int delta) {
  openGarageAccount();  // a run before the first garage visit still starts from the first balance
  const int balance = std::max(0, currency::add(garageCurrency(), delta));
  writePref(keys::Currency, balance);
  return balance;
}

void openGarageAccount() {
  if (!hasPref(keys::Currency)) writePref(keys::Currency, keys::kFirstCurrency);
}

}  // namespace qz::drift
