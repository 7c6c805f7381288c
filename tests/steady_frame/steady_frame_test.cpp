// A steady frame of the open world, the car driving, makes no heap allocation: every frame the
// engine and the game run would otherwise churn the allocator for nothing. Allocations are
// counted by the operator new of this binary (its own, so that the other tests keep the
// sanitizer's); Bullet allocates through malloc and is not counted (a new contact pair is its
// own business). The first frames grow lists, caches and pools and are left out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "app/game_host.h"
#include "platform/engine/world.h"
#include "platform/services/input.h"
#include "platform/services/log.h"
#include "platform/vehicle/car.h"

namespace {
std::atomic<long> g_allocations{0};
std::atomic<bool> g_counting{false};
}  // namespace

void* operator new(std::size_t n) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// The counting operator new hands out malloc'd memory, so free is the matching release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace qz {
namespace {

TEST(SteadyFrame, OpenWorldDrivingAllocatesNothing) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("qz_steady_frame_" + std::to_string(::getpid()));
  GameOptions options;
  options.dataDir = dir;
  options.memoryPrefs = true;
  options.seed = 11;
  options.startScene = "QZ_Gameplay_OpenWorld";
  Input::reset();
  GameHost host(options);
  ASSERT_TRUE(host.start());
  // The scene takes its first second to hand the car over; then the car goes to the west end of
  // the north ring road and drives east along it at part throttle, past its gear changes.
  for (int i = 0; i < 60; ++i) host.runFrame();
  Car* driven = nullptr;
  for (Car* c : host.world().findObjectsOfType<Car>())
    if (c->playerDriven()) driven = c;
  ASSERT_NE(driven, nullptr);
  driven->placeAt({-230.f, 0.1f, 240.f}, Quaternion::euler(0.f, 90.f, 0.f));
  for (int i = 0; i < 30; ++i) host.runFrame();
  Input::setAxis("Vertical", 0.5f);
  for (int i = 0; i < 540; ++i) host.runFrame();
  EXPECT_GT(driven->speed, 10.f) << "the car should be driving while the frames are counted";

  int allocatingFrames = 0;
  long total = 0;
  int first = -1;
  for (int i = 0; i < 180; ++i) {
    g_allocations.store(0);
    g_counting.store(true);
    host.runFrame();
    g_counting.store(false);
    const long n = g_allocations.load();
    if (n > 0 && first < 0) first = i;
    allocatingFrames += n > 0;
    total += n;
  }
  EXPECT_EQ(total, 0) << allocatingFrames << " of 180 steady frames allocated (" << total
                      << " allocations), the first of them " << first << " frames after the warm-up";
  host.stop();
  Input::reset();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace
}  // namespace qz
