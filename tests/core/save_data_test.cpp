/*
 * Checks that player values pass through the shared save object into the preference store under
 * fixed keys, that currency sums stop at the int limits, and that the keys and stored floats read
 * as expected. The fixture's tests reach one store from two sides: they write through the save
 * object and read the raw entry, or plant a raw entry and read it back through the object. The
 * store has to be empty when a test begins, because several tests count its entries. The currency
 * conversion test is a plain TEST, as it touches no store.
 */
#include "core/QZ_SaveData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/currency.h"
#include "core/pref_keys.h"
#include "platform/prefs/prefs.h"
#include "platform/services/log.h"
#include "support/test_world.h"

namespace qz {
namespace {

class SaveDataTest : public test::TestWorld {
 protected:
  // The same entries that the static Prefs calls reach, so size() here counts what the save object
  // wrote.
  MemoryPrefs& store = prefs;
  QZ_SaveData& save = QZ_SaveData::Instance();
};

TEST_F(SaveDataTest, FreshInstallDefaults) {
  EXPECT_EQ(&save, &QZ_SaveData::Instance());
  EXPECT_EQ(save.Coins(), 0);
  EXPECT_EQ(save.Gems(), 0);
  EXPECT_EQ(save.Level(), 1);
  EXPECT_EQ(save.ModeID(), 1);
  EXPECT_EQ(save.finalPlayer(), 0);
  EXPECT_EQ(save.CurrentLevel, 0);
  EXPECT_EQ(store.size(), 0u) << "reading writes nothing";
}

// A setter is checked against the raw entry and its getter against a value planted behind its
// back, so a clamped or remembered copy would fail.
TEST_F(SaveDataTest, PropertiesGoStraightToTheirKeys) {
  struct Case {
    const char* key;
    std::function<int()> get;
    std::function<void(int)> set;
  };
  const Case cases[] = {
      {"coins", [&] { return save.Coins(); }, [&](int v) { save.Coins(v); }},
      {"gems", [&] { return save.Gems(); }, [&](int v) { save.Gems(v); }},
      {"Level", [&] { return save.Level(); }, [&](int v) { save.Level(v); }},
      {"playMode", [&] { return save.ModeID(); }, [&](int v) { save.ModeID(v); }},
      {"selectedPlayer", [&] { return save.finalPlayer(); }, [&](int v) { save.finalPlayer(v); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    c.set(-7);  // no range check
    // The fallback 99 differs from -7, so a setter that wrote under another key cannot pass.
    EXPECT_EQ(Prefs::getInt(c.key, 99), -7);
    Prefs::setInt(c.key, 12);  // nothing is cached
    EXPECT_EQ(c.get(), 12);
  }
  // Five setters leave five entries: none of them writes a second key on the side.
  EXPECT_EQ(store.size(), 5u);
}

TEST_F(SaveDataTest, CurrencyWritesRaiseTheirOwnEventInSubscriptionOrder) {
  struct Case {
    const char* name;
    // Both events are held by reference, so the listeners below join the real static ones and not
    // copies.
    Event<>& raised;
    Event<>& other;
    std::function<int()> get;
    std::function<void(int)> set;
  };
  const Case cases[] = {
      {"coins", QZ_SaveData::allCashUpdate, QZ_SaveData::allGemsUpdate, [&] { return save.Coins(); },
       [&](int v) { save.Coins(v); }},
      {"gems", QZ_SaveData::allGemsUpdate, QZ_SaveData::allCashUpdate, [&] { return save.Gems(); },
       [&](int v) { save.Gems(v); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.set(40);  // no listener: stored, nothing raised
    EXPECT_EQ(c.get(), 40);

    std::vector<std::string> heard;
    // The listener calls the getter while the event is running: 40 + 10 must already read as 50.
    const auto a = c.raised.subscribe([&] { heard.push_back("first saw " + std::to_string(c.get())); });
    const auto b = c.raised.subscribe([&] { heard.push_back("second"); });
    // A coin write that also raised the gem event, or the reverse, would add a third entry and
    // break the comparison.
    const auto o = c.other.subscribe([&] { heard.push_back("wrong event"); });
    c.set(c.get() + 10);  // read-modify-write raises once
    EXPECT_EQ(heard, (std::vector<std::string>{"first saw 50", "second"})) << "raised after the value is stored";

    c.raised.unsubscribe(a);
    heard.clear();
    c.set(0);
    EXPECT_EQ(heard, (std::vector<std::string>{"second"}));
    // The events are static and outlive this loop, while the listeners hold references to the
    // local list; one left subscribed would write to a dead object on the next raise.
    c.raised.unsubscribe(b);
    c.other.unsubscribe(o);
  }
}

TEST_F(SaveDataTest, CurrentLevelLivesInMemoryOnly) {
  // The size alone could miss a write that leaves no entry behind, so the number of writes is
  // compared too.
  const auto writesBefore = Prefs::writeCount();
  save.CurrentLevel = 4;
  EXPECT_EQ(QZ_SaveData::Instance().CurrentLevel, 4);
  EXPECT_EQ(Prefs::writeCount(), writesBefore);
  EXPECT_EQ(store.size(), 0u);

  // Two separate numbers: startNewRun takes CurrentLevel from 4 back to 0 and leaves the stored
  // Level at 5.
  save.Level(5);
  save.startNewRun();
  EXPECT_EQ(save.CurrentLevel, 0) << "a new run starts at the first level";
  EXPECT_EQ(save.Level(), 5);
}

// The floor is applied on reading. The lowest int is spelled as a subtraction because 2147483648
// does not fit an int literal.
TEST_F(SaveDataTest, StoredLevelBelowOneReadsAsTheFirstLevel) {
  // A stored 0 or below would lock every mission for good.
  for (const int stored : {0, -1, -2147483647 - 1}) {
    Prefs::setInt("Level", stored);
    EXPECT_EQ(save.Level(), 1) << stored;
  }
  Prefs::setInt("Level", 3);
  EXPECT_EQ(save.Level(), 3);
}

TEST_F(SaveDataTest, EarningHoldsAtTheIntLimitAndSpendingNeverOverdraws) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  struct Case {
    int balance;
    // Wider than the balance, so one change can lie far outside the int range in either direction.
    std::int64_t change;
    int after;
  };
  // Sums that leave the int range stop at its edge: kMax - 10 plus 500 gives kMax, and 5 plus the
  // lowest 64-bit value gives kMin. Within the range the sum is exact, as 100 + 500 = 600.
  const Case earned[] = {
      {kMax, 500, kMax}, {kMax - 10, 500, kMax}, {100, 500, 600}, {kMin, -1, kMin},
      {-50, 20, -30},  // an edited store may hold a debt; earning still adds
      {0, std::numeric_limits<std::int64_t>::max(), kMax}, {5, std::numeric_limits<std::int64_t>::min(), kMin},
  };
  for (const Case& c : earned) {
    SCOPED_TRACE(testing::Message() << c.balance << " + " << c.change);
    save.Coins(c.balance);
    save.addCoins(c.change);
    EXPECT_EQ(Prefs::getInt("coins"), c.after);
    save.Gems(c.balance);
    save.addGems(c.change);
    EXPECT_EQ(Prefs::getInt("gems"), c.after);
  }

  struct Spend {
    int balance;
    int price;
    bool paid;
    int after;
  };
  // A balance equal to the price pays and ends at 0, while 699 against 700 is refused and stays
  // 699. A price of -5 is refused as well, so spending cannot raise a balance of 10 to 15.
  const Spend spends[] = {
      {700, 700, true, 0}, {699, 700, false, 699}, {kMin, 1, false, kMin}, {10, -5, false, 10}, {kMax, kMax, true, 0},
  };
  for (const Spend& s : spends) {
    SCOPED_TRACE(testing::Message() << s.balance << " - " << s.price);
    save.Coins(s.balance);
    EXPECT_EQ(save.spendCoins(s.price), s.paid);
    EXPECT_EQ(save.Coins(), s.after);
    save.Gems(s.balance);
    EXPECT_EQ(save.spendGems(s.price), s.paid);
    EXPECT_EQ(save.Gems(), s.after);
  }
}

TEST_F(SaveDataTest, NonFiniteStoredFloatsReadAsMissingWithOneWarning) {
  // SQLite keeps a NaN as NULL and gives it back as NaN; the mixer must never see it.
  detail::notFiniteReported().clear();  // whatever another test read before
  LogCapture capture;
  for (const float stored : {std::nanf(""), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(stored);
    Prefs::setFloat("MasterVolume", stored);
    EXPECT_EQ(readPref(keys::MasterVolume), 1.f);
    EXPECT_EQ(readPref(keys::MasterVolume), 1.f);
  }
  int warnings = 0;
  // The comparison adds 1 or 0. Three bad values read twice make six reads, yet one warning is
  // expected, and it names nan because that value came first.
  for (const LogLine& l : capture.lines()) warnings += l.level == LogLevel::Warning;
  EXPECT_EQ(warnings, 1) << "once per key, however often it is read";
  EXPECT_TRUE(capture.contains("prefs: 'MasterVolume' holds nan, not a finite number; it reads as missing"));
  // A key that has been reported still gives back a finite value stored later.
  Prefs::setFloat("MasterVolume", 0.25f);
  EXPECT_EQ(readPref(keys::MasterVolume), 0.25f);
}

TEST(Currency, ProductsAndFloatAmountsHoldAtTheIntLimit) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  // 1.5 billion times 2 is 3 billion, past the int maximum of 2,147,483,647, so the product stops
  // there.
  EXPECT_EQ(currency::times(1'500'000'000, 2), kMax);
  EXPECT_EQ(currency::times(-1'500'000'000, 2), kMin);
  EXPECT_EQ(currency::times(250, 2), 500);
  EXPECT_EQ(currency::fromReal(std::nan("")), 0);
  EXPECT_EQ(currency::fromReal(1e30), kMax);
  EXPECT_EQ(currency::fromReal(-1e30), kMin);
  EXPECT_EQ(currency::fromReal(std::numeric_limits<double>::infinity()), kMax);
  // Fractions are cut toward zero, not rounded: 99.9 gives 99 and -99.9 gives -99.
  EXPECT_EQ(currency::fromReal(99.9), 99);
  EXPECT_EQ(currency::fromReal(-99.9), -99);
}

// Entries are found by their exact text, so a changed spelling would make values already stored
// read as missing.
TEST_F(SaveDataTest, BuiltKeysJoinTheirPiecesWithNoSeparator) {
  EXPECT_EQ(keys::unlockedPlayer(3).text, "UnlockedPlayer3");
  EXPECT_EQ(keys::playerColor(3).text, "PlayerColor3playerStats");
  EXPECT_EQ(keys::colorPurchased(2, 11).text, "colorPurchased211");
  EXPECT_EQ(keys::rewardBtnID(4).text, "rewardBtnID4");
  EXPECT_EQ(keys::carOwned("Vortex").text, "VortexOwned");
  EXPECT_EQ(keys::achievement(keys::kDriftLegend).text, "Achievement Unlocked: Drift Legend!");
  EXPECT_EQ(keys::spinLastClaimTime("FreeSpin").text, "FreeSpinlastClaimTime");
  EXPECT_EQ(keys::calendarDay(6).text, "Day6");
}

TEST_F(SaveDataTest, KeyIdAndTheLevelUnlockKeysAreIndependent) {
  // Nothing is stored yet, so these are the two defaults: 1 for ID and 0 for the level key.
  EXPECT_EQ(readPref(keys::ID), 1);
  EXPECT_EQ(readPref(keys::levelUnlockedByVideo(1)), 0);
  writePref(keys::levelUnlockedByVideo(1), 5);
  EXPECT_EQ(readPref(keys::ID), 1);
  // ID still reads 1 only through its default; writing the entry "ID1" did not create "ID".
  EXPECT_FALSE(hasPref(keys::ID));
  writePref(keys::ID, 0);
  EXPECT_EQ(readPref(keys::levelUnlockedByVideo(1)), 5);
  EXPECT_EQ(Prefs::getInt("ID1"), 5);
}

}  // namespace
}  // namespace qz
