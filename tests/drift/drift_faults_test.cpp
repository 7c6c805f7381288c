// Bad data around the drift challenge: each is one clear log line and a sane default, never a
// crash or a lost balance.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/pref_keys.h"
#include "drift/PlayerCars.h"
#include "drift/Settings.h"
#include "drift/garage_currency.h"
#include "platform/scene_io/asset_library.h"
#include "platform/services/log.h"
#include "platform/vehicle/pref_array.h"
#include "support/test_world.h"

namespace qz::test {
namespace {

namespace fs = std::filesystem;

class DriftFaults : public TestWorld {};

// A library whose resources folder holds only `settingsText` as Settings.json (none when empty).
struct ScratchLibrary {
  // The process id in the folder name keeps test processes running at the same time out of each
  // other's files.
  explicit ScratchLibrary(const std::string& settingsText)
      : root(fs::temp_directory_path() / ("qz-drift-" + std::to_string(::getpid()))) {
    fs::create_directories(root / "resources");
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // text is on disk before the library is constructed.
    if (!settingsText.empty()) std::ofstream(root / "resources" / "Settings.json") << settingsText;
    lib = std::make_unique<AssetLibrary>(root.string());
    lib->makeCurrent();
  }
  // The folder goes first: members are destroyed after this body, so `lib` briefly outlives its
  // files.
  ~ScratchLibrary() { fs::remove_all(root); }
  fs::path root;
  std::unique_ptr<AssetLibrary> lib;
};

TEST_F(DriftFaults, MissingOrWrongTypedSettingsReportOnceAndScoreWithDefaults) {
  // Three ways to fail: no file at all, a file of another record type, and the right type with
  // text where driftTime needs a number.
  for (const std::string& text : {std::string(), std::string(R"({"type": "CarRatingTable", "cars": []})"),
                                 std::string(R"({"type": "Settings", "driftTime": "soon"})")}) {
    SCOPED_TRACE(text);
    ScratchLibrary scratch(text);
    // Each pass has its own library and capture, so each must give its own single line for the
    // three lookups below.
    LogCapture log;
    EXPECT_EQ(Settings::Instance(), nullptr);
    EXPECT_EQ(Settings::Instance(), nullptr);
    const Settings& s = Settings::orDefaults();
    EXPECT_GT(s.driftPointsMP, 0.f);
    EXPECT_GT(s.driftTime, 0.f);
    EXPECT_EQ(log.count("Settings"), 1) << "one line, however often it is asked for";
  }
}

TEST_F(DriftFaults, ShippedSettingsLoad) {
  loadProject();
  const Settings* s = Settings::Instance();
  // Stops the test here on null, since the next line dereferences the pointer.
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->driftPointsMP, 20.f);
  const PlayerCars* cars = PlayerCars::Instance();
  ASSERT_NE(cars, nullptr);
  EXPECT_GE(cars->playerCars.size(), 5u);
}

TEST_F(DriftFaults, BadBestScoresReadAsEmptyWithAWarning) {
  // One bad element discards the whole list: "7,x" reads as empty, not as {7}.
  for (const char* stored : {"", "12,,3", "lots", "7,x"}) {
    SCOPED_TRACE(stored);
    Prefs::setString(keys::BestScores.text, stored);
    LogCapture log;
    EXPECT_TRUE(readIntArray(keys::BestScores.text).empty());
    // An empty text is a valid empty list, so it alone logs nothing.
    EXPECT_EQ(log.count("BestScores"), std::string(stored).empty() ? 0 : 1);
  }
  writeIntArray(keys::BestScores.text, {900, 40});
  EXPECT_EQ(readIntArray(keys::BestScores.text), (std::vector<int>{900, 40}));
}

TEST_F(DriftFaults, NegativeCurrencyCountsAsZeroAndPaymentsStayWithinRange) {
  Prefs::setInt(keys::Currency.text, -250);
  LogCapture log;
  EXPECT_EQ(drift::garageCurrency(), 0);
  EXPECT_EQ(log.count("Currency"), 1);
  // The read also repairs the store, so the payment below starts from 0 and 0 + 300 gives 300.
  EXPECT_EQ(Prefs::getInt(keys::Currency.text), 0);
  EXPECT_EQ(drift::changeGarageCurrency(300), 300);
  EXPECT_EQ(drift::changeGarageCurrency(-1000), 0);
  // 2147483000 + 5000 is 4353 above the largest int; the balance must stop at that limit instead
  // of wrapping to a negative.
  Prefs::setInt(keys::Currency.text, 2147483000);
  EXPECT_EQ(drift::changeGarageCurrency(5000), 2147483647);
}

TEST_F(DriftFaults, ARunBeforeTheFirstGarageVisitStartsFromTheFirstBalance) {
  // With no balance stored yet, the payment is added to kFirstCurrency and not to 0, so the
  // starting money is not lost.
  EXPECT_EQ(drift::changeGarageCurrency(42), keys::kFirstCurrency + 42);
}

TEST_F(DriftFaults, UnknownSelectedCarShowsTheFirstWithAWarning) {
  // With five cars the valid indices are 0 to 4, so 5 is the first one past the end.
  for (int stored : {-1, 5, 99}) {
    Prefs::setInt(keys::SelectedPlayerCarIndex.text, stored);
    LogCapture log;
    EXPECT_EQ(selectedGarageCar(5), 0) << stored;
    EXPECT_EQ(log.count("SelectedPlayerCarIndex"), 1) << stored;
  }
  Prefs::setInt(keys::SelectedPlayerCarIndex.text, 3);
  EXPECT_EQ(selectedGarageCar(5), 3);
}

}  // namespace
}  // namespace qz::test
