/*
 * Holds a list of input sets and the car state they began from, and is either recording, playing
 * or idle. During a replay the car asks settling() first and, once that returns false, takes its
 * inputs from nextFrame(). The scene manager is told when a replay runs out or a busy recorder is
 * disabled, but not on the explicit stop calls.
 */
#include "platform/vehicle/input_recorder.h"

#include "platform/engine/game_object.h"
#include "platform/reflect/reflect.h"
#include "platform/services/log.h"
#include "platform/vehicle/vehicle_scene_manager.h"

namespace qz {

QZ_DESCRIBE(InputRecorder) {
  t.method("startRecording", &InputRecorder::startRecording);
  t.method("stopRecording", &InputRecorder::stopRecording);
  t.method("startPlayback", &InputRecorder::startPlayback);
  t.method("stopPlayback", &InputRecorder::stopPlayback);
}

namespace {
void tellManager(const InputRecorder& rec) {
  VehicleSceneManager* m = VehicleSceneManager::instance();
  // Speaks only to a manager of the same world, and only while a record mode is on.
  if (m && &m->world() == &rec.world() && m->recordMode != RecordMode::Neither) m->recorderStopped();
}
}  // namespace

bool InputRecorder::startRecording() {
  Car* car = getComponent<Car>();
  if (!car) {
    Log::error("InputRecorder on '{}' has no Car to record", gameObject().name());
    return false;
  }
  stopPlayback();
  frames_.clear();
  start_ = car->captureState();
  recording_ = true;
  return true;
}

void InputRecorder::stopRecording() { recording_ = false; }

bool InputRecorder::startPlayback() {
  Car* car = getComponent<Car>();
  if (!car || frames_.empty()) return false;
  recording_ = false;
  Car::State still = start_;
  // Only this copy loses its motion; start_ keeps the recorded velocities for settling() to
  // restore.
  still.velocity = still.angularVelocity = Vector3::zero();
  car->restoreState(still);
  playhead_ = 0;
  settle_ = 2;
  playing_ = true;
  return true;
}

void InputRecorder::stopPlayback() { playing_ = false; }

bool InputRecorder::settling(Car& car) {
  if (!playing_ || settle_ == 0) return false;
  // Counts down from 2: the first call leaves 1 and holds the car, the second reaches 0, restores
  // the full start state and returns false, so frame 0 can be fed in that same step.
  if (--settle_ > 0) return true;
  car.restoreState(start_);
  return false;
}

void InputRecorder::capture(const CarInputs& in) {
  if (recording_) frames_.push_back(in);
}

bool InputRecorder::nextFrame(CarInputs& out) {
  if (!playing_) return false;
  if (playhead_ >= frames_.size()) {
    playing_ = false;
    tellManager(*this);
    return false;
  }
  out = frames_[playhead_++];
  return true;
}

void InputRecorder::onDisable() {
  // Noted before the flags are cleared, since they decide whether the manager is told.
  const bool wasBusy = recording_ || playing_;
  recording_ = false;
  playing_ = false;
  settle_ = 0;
  if (wasBusy) tellManager(*this);
}

}  // namespace qz
