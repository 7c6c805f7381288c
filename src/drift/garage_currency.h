#pragma once
// The garage's own coin balance ("Currency"), apart from the main game's coins. Every change
// of it goes through changeGarageCurrency.
namespace qz::drift {

// The balance; a negative stored value is reported and reads (and is stored back) as 0.
int garageCurrency();
// Adds `delta` (negative to pay), kept within 0..INT_MAX; returns the new balance.
int changeGarageCurrency(int delta);
// Stores the first balance when there is none yet.
void openGarageAccount();

}  // namespace qz::drift
