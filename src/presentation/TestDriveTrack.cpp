/*
 * Offers two methods, registered by name, that load the scene named in a field; both names are
 * registered too, so they can be set as data.
 */
#include "presentation/TestDriveTrack.h"

#include "core/scene_flow.h"

namespace qz {

QZ_DESCRIBE(TestDriveTrack) { TestDriveTrack::describe(t); }

void TestDriveTrack::describe(TypeBuilder<TestDriveTrack>& t) {
  t.field("track", &TestDriveTrack::track);
  t.field("backScene", &TestDriveTrack::backScene);
  t.method("Open", &TestDriveTrack::Open);
  t.method("Leave", &TestDriveTrack::Leave);
}

void TestDriveTrack::Open() { loadThroughFakeLoading(track); }

void TestDriveTrack::Leave() { loadThroughFakeLoading(backScene); }

}  // namespace qz
