// A steady frame of the open world, the car driving, makes no heap allocation: every frame the
// engine and the game run would otherwise churn the allocator for nothing. Nor do the things a
// steady game does now and then: a sound starting on the silent device, a routine started again. Allocations are
// counted by the operator new of this binary (its own, so that the other tests keep the
// sanitizer's); Bullet allocates through malloc and is not counted (a new contact pair is its
// own business). The first frames grow lists, caches and pools and are left out.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/game_host.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/routine.h"
#include "platform/engine/world.h"
#include "platform/services/input.h"
#include "platform/services/log.h"
#include "platform/vehicle/car.h"
#include "support/counting_new.h"
#include "support/headless_game.h"


namespace qz {
namespace {

long allocationsIn(const auto& work) {
  const long before = counting_new::allocations.load();
  work();
  return counting_new::allocations.load() - before;
}

// Waits a while each time it is asked, the way a traffic car's jump back or a button's cool-down
// does.
class Pauser : public Component {
 public:
  int finished = 0;
  Routine pause() {
    co_await WaitSeconds{0.05f};
    ++finished;
  }
};

TEST(SteadyFrame, SoundsAndRoutinesStartedAgainAllocateNothing) {
  World world;
  AudioSystem audio(world);
  // Names past the short-string size, so that a copy of one would allocate.
  const AudioClip* clip = AudioClips::add({"a_clip_with_a_long_name", 0.1f, {}});
  GameObject* car = world.createObject("a_car_with_a_long_name");
  GameObject* horn = world.createObject("a_horn_with_a_long_name", &car->transform());
  auto* source = horn->addComponent<AudioSource>();
  source->clip = clip;
  source->playOnAwake = false;
  auto* pauser = car->addComponent<Pauser>();
  auto playAndEnd = [&] {
    source->play();
    source->playOneShot(clip);
    for (int i = 0; i < 10; ++i) world.frame(0.02f);
  };
  auto pauseAndEnd = [&] {
    pauser->startRoutine(pauser->pause());
    for (int i = 0; i < 5; ++i) world.frame(0.02f);
  };
  // The first of each grows the lists, slots and pools they use.
  playAndEnd();
  pauseAndEnd();
  ASSERT_NE(audio.silentDevice(), nullptr);
  const size_t events = audio.silentDevice()->totalEvents();
  EXPECT_EQ(allocationsIn(playAndEnd), 0) << "a sound started again allocated";
  EXPECT_GT(audio.silentDevice()->totalEvents(), events) << "the sound should have been heard";
  EXPECT_EQ(allocationsIn(pauseAndEnd), 0) << "a routine started again allocated";
  EXPECT_EQ(pauser->finished, 2);
}

TEST(SteadyFrame, OpenWorldDrivingAllocatesNothing) {
  const GameOptions options = headlessGameOptions("steady_frame", "QZ_Gameplay_OpenWorld", 11);
  const std::filesystem::path dir = options.dataDir;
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
    const long before = counting_new::allocations.load();
    host.runFrame();
    const long n = counting_new::allocations.load() - before;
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
