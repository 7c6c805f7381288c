#pragma once
// Records a car's inputs, one set per physics step, and plays them back into the same car from
// the state it had when the recording started. The scene manager's record mode drives it; a car
// gets one when it is first recorded.
//
// A replay spends its first physics step putting the car back: it stands it, braked, at the
// recorded start so that its wheels stop spinning, then restores the recorded motion and feeds
// frame 0 in the next step. Wheels are put back at rest, so a recording that starts from a
// standstill replays faithfully; one that starts on the move begins with the wheels catching up.
#include <vector>

#include "platform/engine/component.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/car_inputs.h"

namespace qz {

class InputRecorder : public Component {
 public:
  bool recording() const { return recording_; }
  bool playing() const { return playing_; }
  const std::vector<CarInputs>& frames() const { return frames_; }
  int playhead() const { return int(playhead_); }

  // Starts a new recording from the car's current state; false without a car.
  bool startRecording();
  void stopRecording();
  // Puts the car back to the recorded start and begins feeding it; false with nothing recorded.
  bool startPlayback();
  void stopPlayback();

  // The car calls these each physics step.
  // True while the replay is putting the car back (the car then holds still this step).
  bool settling(Car& car);
  void capture(const CarInputs& in);
  // The next recorded inputs; false (and playback over) when they have run out.
  bool nextFrame(CarInputs& out);

  void onDisable() override;

 private:
  std::vector<CarInputs> frames_;
  Car::State start_{};
  size_t playhead_ = 0;
  int settle_ = 0;  // steps of putting the car back still to do
  bool recording_ = false;
  bool playing_ = false;
};

}  // namespace qz
