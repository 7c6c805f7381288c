/*
 * Checks the in-memory analytics recorder, the sink that writes events to a file, and the
 * attribution recorder. The analytics recorder keeps a limited number of recent events and hands
 * each one to an optional sink. The file sink takes its timestamps from the caller, so the tests
 * can use fixed times. The attribution recorder calls back with results that must be set before it
 * is initialized. Most tests build their own objects, while the access test uses the process-wide
 * recorder and resets it.
 */
#include "platform/services/analytics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "platform/services/analytics_file.h"
#include "platform/services/attribution.h"
#include "platform/services/log.h"
#include "support/process_guard.h"

namespace qz {
namespace {

TEST(AnalyticsRecorder, CountsEventsAndKeepsParametersInOrderWithTheirKinds) {
  AnalyticsRecorder rec;
  rec.logEvent("impressionCall");
  rec.logEvent("ad_impression", {{"ad_platform", "mediation"}, {"value", 0.25}, {"user_age", 25}});
  rec.logEvent("impressionCall");

  EXPECT_EQ(rec.count("impressionCall"), 2);
  EXPECT_EQ(rec.count("ad_impression"), 1);
  EXPECT_TRUE(rec.contains("ad_impression"));
  EXPECT_FALSE(rec.contains("ad_Impression"));  // names are matched exactly
  ASSERT_EQ(rec.events().size(), 3u);
  EXPECT_EQ(rec.events()[1].name, "ad_impression");
  EXPECT_TRUE(rec.events()[0].params.empty());

  const AnalyticsEvent* e = rec.last("ad_impression");
  // ASSERT stops the test here if the event is missing, before the pointer is used.
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->params.size(), 3u);
  EXPECT_EQ(e->params[0].name, "ad_platform");
  EXPECT_EQ(e->params[2].name, "user_age");
  // A whole number stays a whole number and text stays text.
  EXPECT_EQ(std::get<std::string>(*e->param("ad_platform")), "mediation");
  // std::get throws when the stored kind differs, so these lines check the kind as well as the
  // value.
  EXPECT_DOUBLE_EQ(std::get<double>(*e->param("value")), 0.25);
  EXPECT_EQ(std::get<std::int64_t>(*e->param("user_age")), 25);
  EXPECT_EQ(e->param("currency"), nullptr);

  rec.clear();
  EXPECT_FALSE(rec.contains("impressionCall"));
  EXPECT_EQ(rec.last("ad_impression"), nullptr);
}

TEST(AnalyticsRecorder, DropsANamelessEventWithAnErrorLine) {
  test::ProcessGuard guard;
  LogCapture capture;
  AnalyticsRecorder rec;
  rec.logEvent("");
  EXPECT_TRUE(rec.events().empty());
  EXPECT_EQ(capture.count("without a name"), 1);
}

TEST(AnalyticsRecorder, DependencyCheckAnswersWithTheConfiguredStatus) {
  AnalyticsRecorder rec;
  rec.setDependencyStatus(AnalyticsDependencyStatus::Missing);
  std::optional<AnalyticsDependencyStatus> got;
  rec.checkDependencies([&](AnalyticsDependencyStatus s) { got = s; });
  // The callback has run by the time checkDependencies() returns, so the result can be read
  // directly.
  EXPECT_EQ(got, AnalyticsDependencyStatus::Missing);
  EXPECT_EQ(toString(*got), "missing");
  EXPECT_EQ(rec.dependencyCheckCount(), 1);
  // Collection is off until it is switched on.
  EXPECT_FALSE(rec.collectionEnabled());
  rec.setCollectionEnabled(true);
  EXPECT_TRUE(rec.collectionEnabled());
}

TEST(AnalyticsRecorder, KeepsOnlyTheMostRecentEventsButHandsEveryOneToItsSink) {
  AnalyticsRecorder rec;
  std::size_t sunk = 0;
  rec.setSink([&](const AnalyticsEvent&) { ++sunk; });
  // Far more than the limit, so the recorder has to drop old events repeatedly and not just once.
  const std::size_t total = AnalyticsRecorder::kMaxEvents * 3 + 7;
  for (std::size_t i = 0; i < total; ++i) rec.logEvent("e" + std::to_string(i));
  EXPECT_LE(rec.events().size(), AnalyticsRecorder::kMaxEvents);
  // The lower bound leaves room to drop old events in batches, but at least three quarters of the
  // limit must remain.
  EXPECT_GE(rec.events().size(), AnalyticsRecorder::kMaxEvents * 3 / 4);
  EXPECT_EQ(rec.events().back().name, "e" + std::to_string(total - 1));
  // The total goes on counting events that have since been dropped. Names start at e0, so the
  // newest one is total - 1.
  EXPECT_EQ(rec.loggedCount(), total);
  EXPECT_EQ(sunk, total);
  EXPECT_EQ(rec.count("e0"), 0) << "the oldest are gone";
}

TEST(AnalyticsFileSink, WritesOneJsonObjectPerLineAndRotatesAtItsLimit) {
  test::ProcessGuard guard;
  // The process id keeps parallel runs apart, and the removal clears what an earlier run may have
  // left behind.
  const auto dir = std::filesystem::temp_directory_path() / ("qz-analytics-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  const auto file = dir / "analytics.jsonl";
  {
    // The limit is small so that a few lines reach it. The block destroys the sink before the
    // files are measured.
    AnalyticsFileSink sink(file, 400);
    ASSERT_TRUE(sink.isOpen());
    const AnalyticsEvent e{"ad_impression", {{"ad_platform", std::string("QZ \"Mediation\"")},
                                             {"value", 0.25}, {"user_age", std::int64_t{25}}}};
    sink.write(e, "2030-06-15T12:00:00.000Z");
    // The file is read while the sink is still open, so a written line must not wait in a buffer
    // until the sink closes.
    std::ifstream in(file);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    // ordered_json keeps the keys as they stand in the file, where the plain json type would sort
    // them.
    const auto j = nlohmann::ordered_json::parse(line);
    EXPECT_EQ(j["time"], "2030-06-15T12:00:00.000Z");
    EXPECT_EQ(j["name"], "ad_impression");
    EXPECT_EQ(j["params"]["ad_platform"], "QZ \"Mediation\"");
    EXPECT_DOUBLE_EQ(j["params"]["value"].get<double>(), 0.25);
    EXPECT_EQ(j["params"]["user_age"].get<std::int64_t>(), 25);
    EXPECT_EQ(j["params"].begin().key(), "ad_platform") << "parameters keep their order";
    // The time and name alone take 24 + 9 = 33 characters, so twenty lines exceed 660 bytes and
    // must pass the 400-byte limit.
    for (int i = 0; i < 20; ++i) sink.write({"GamePause", {}}, "2030-06-15T12:00:01.000Z");
  }
  auto rotated = file;
  // += adds to the file name, giving analytics.jsonl.1, where / would have made a path below it.
  rotated += ".1";
  EXPECT_TRUE(std::filesystem::exists(rotated));
  EXPECT_LE(std::filesystem::file_size(file), 400u);
  EXPECT_LE(std::filesystem::file_size(rotated), 400u);
  std::filesystem::remove_all(dir);

  LogCapture log;
  // Directories cannot be created under /proc, even by root, so opening fails on any account.
  AnalyticsFileSink nowhere("/proc/qz-no-such-dir/analytics.jsonl");
  EXPECT_FALSE(nowhere.isOpen());
  nowhere.write({"GamePause", {}}, "t");
  // The failed open and the dropped write together leave one line in the log, not one each.
  EXPECT_EQ(log.count("cannot write events"), 1);
}

TEST(AnalyticsAccess, TheProcessServiceIsTheRecorder) {
  test::ProcessGuard guard;
  analytics().logEvent("mainMenu_Screen_Open");
  // The event was logged through the general accessor and is found in the recorder, so both are
  // the same object.
  EXPECT_EQ(analyticsRecorder().count("mainMenu_Screen_Open"), 1);
  analyticsRecorder().resetForTests();
  EXPECT_TRUE(analyticsRecorder().events().empty());
}

TEST(AttributionRecorder, StartsOnceRunningBothCallbacksAndRecordsImpressions) {
  test::ProcessGuard guard;
  AttributionRecorder rec;
  // Both results are set first because the callbacks run inside initialize() and report them.
  rec.setInitializationResult(7);
  rec.setAttributionResult(0, {{"network", "organic"}});
  int initCode = -1, calls = 0;
  AttributionData data;
  AttributionConfig config;
  config.logging = true;
  config.onInitialized = [&](int code) {
    initCode = code;
    ++calls;
  };
  config.onAttribution = [&](int error, const AttributionData& d) {
    EXPECT_EQ(error, 0);
    data = d;
    ++calls;
  };
  rec.preInitialize("0123456789abcdef");
  rec.initialize("0123456789abcdef", config, AttributionRemoteConfig{true});
  EXPECT_EQ(initCode, 7);
  EXPECT_EQ(data.at("network"), "organic");
  EXPECT_EQ(rec.initializedKey(), "0123456789abcdef");
  EXPECT_TRUE(rec.config().logging);
  EXPECT_TRUE(rec.remoteConfig().enabled);

  rec.initialize("other", config, {});
  // One call from each callback. The second initialize() ran neither and did not replace the key.
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(rec.initializedKey(), "0123456789abcdef");

  AdImpressionRecord r;
  r.adType = 3;
  r.ecpm = 12.5;
  r.currency = "USD";
  rec.trackAdRevenue(r);
  ASSERT_EQ(rec.impressions().size(), 1u);
  EXPECT_EQ(rec.impressions()[0].adType, 3);
  EXPECT_DOUBLE_EQ(rec.impressions()[0].ecpm, 12.5);

  LogCapture capture;
  AttributionRecorder keyless;
  keyless.preInitialize("");
  EXPECT_TRUE(capture.contains("without an app key"));
}

}  // namespace
}  // namespace qz
