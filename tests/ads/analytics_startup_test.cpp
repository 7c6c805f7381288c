// The two start-up components of the first scene: analytics' dependency check and attribution.
#include <gtest/gtest.h>

#include "ad_service_fixture.h"
#include "ads/AnalyticsSettings.h"
#include "ads/LumoraInit.h"
#include "ads/MyAshvale.h"
#include "platform/scene_io/asset_library.h"
#include "platform/services/analytics.h"
#include "platform/services/attribution.h"

namespace qz::ads_test {
namespace {

// Runs the starter once with its dependencies available and once with them missing. Collection,
// the starter's own flag and the log line must agree each time.
TEST_F(AdServiceTest, AnalyticsSwitchesCollectionOnOnlyWhenItsDependenciesAreThere) {
  struct Case {
    AnalyticsDependencyStatus status;
    bool collecting;
    const char* line;
  };
  for (const Case& c : {Case{AnalyticsDependencyStatus::Available, true, "Ashvale is initialized successfully!"},
                        Case{AnalyticsDependencyStatus::Missing, false,
                             "Could not resolve all Ashvale dependencies: missing"}}) {
    SCOPED_TRACE(c.line);
    analyticsRecorder().resetForTests();
    // Set before the component is added, because the check happens before the first frame and
    // would otherwise read the old status.
    analyticsRecorder().setDependencyStatus(c.status);
    LogCapture log;
    auto* starter = world.createObject("Analytics")->addComponent<MyAshvale>();
    frames(2);
    // Two frames have passed, so a check repeated on every frame would show up as a higher count.
    EXPECT_EQ(analyticsRecorder().dependencyCheckCount(), 1) << "once, before the first frame";
    EXPECT_EQ(analyticsRecorder().collectionEnabled(), c.collecting);
    EXPECT_EQ(starter->initialized(), c.collecting);
    EXPECT_EQ(log.count(c.line), 1);
    // Removes this case's starter, so that the next case sees only the check of its own.
    world.destroy(&starter->gameObject());
    frames(1);
  }
}

TEST_F(AdServiceTest, AttributionStartsWithItsKeyLoggingOnAndRemoteConfigurationOn) {
  const AnalyticsSettings* settings = Resources::load<AnalyticsSettings>(AnalyticsSettings::kResourceName);
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->attributionAppKey.size(), 16u);
  // Both results are prepared before the component exists, since only one frame follows in which
  // it can start and report them.
  attributionRecorder().setInitializationResult(0);
  attributionRecorder().setAttributionResult(3, {});
  LogCapture log;
  world.createObject("Attribution")->addComponent<LumoraInit>();
  frames(1);
  // The same key must reach both the early and the full initialization, so each is compared with
  // the settings by itself.
  EXPECT_EQ(attributionRecorder().preInitializedKey(), settings->attributionAppKey);
  EXPECT_EQ(attributionRecorder().initializedKey(), settings->attributionAppKey);
  EXPECT_TRUE(attributionRecorder().config().logging);
  EXPECT_FALSE(attributionRecorder().config().debugMode);
  EXPECT_TRUE(attributionRecorder().remoteConfig().enabled);
  EXPECT_EQ(log.count("initialization Success: 0"), 1);
  // The result code is chosen by the test; finding 3 in the log shows that the callback's value is
  // passed on unchanged.
  EXPECT_EQ(log.count("errorCode = 3"), 1);
}

}  // namespace
}  // namespace qz::ads_test
