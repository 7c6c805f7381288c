#pragma once
// The scene's car bookkeeping: which car the player drives (the dashboard, the chase camera and
// the game read it), spawning cars that nobody drives, and the record/replay switch.
//
// The player car is the car the game last named with setActivePlayerVehicle, or else the one
// that most recently became active while it could be controlled; when it goes, the previous
// such car takes over. Only the player car reads the player's devices.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/reflect/field_codec.h"

namespace qz {

class Car;
class InputRecorder;
class TemplateAsset;
template <typename T>
class TypeBuilder;

// 0: neither, 1: a replay is playing, 2: the player car's inputs are being recorded.
enum class RecordMode { Neither = 0, Playing = 1, Recording = 2 };
QZ_ENUM(RecordMode, "Neither", "Playing", "Recording");

class VehicleSceneManager : public Component {
 public:
  // ---- scene ----
  std::vector<const TemplateAsset*> carTemplates;  // cars spawnCarWithoutControl can place
  Ref<GameObject> spawnPoint;                      // where they are placed (else this object)

  // ---- state ----
  Ref<Car> activePlayerVehicle;
  RecordMode recordMode = RecordMode::Neither;

  // The scene's manager (the last one created that is still alive), or null.
  static VehicleSceneManager* instance();
  // The car the player drives: the manager's, or without a manager the first active car that
  // can be controlled. Null when there is none.
  static Car* playerCar();

  void setActivePlayerVehicle(Car* car);

  // A copy of a car template that nobody drives (its canControl off, pedals released, parking
  // brake on until someone drives it). The player car stays as it was.
  Car* spawnCar(const TemplateAsset& carTemplate, const Vector3& position, const Quaternion& rotation);
  // The same for carTemplates[index] at spawnPoint; logs and does nothing for a bad index.
  void spawnCarWithoutControl(int index);

  // Record mode: recording starts afresh from the player car's current state; playing puts the
  // car back where the recording started and feeds it the recorded inputs, and ends by itself
  // with the recording. Each toggle stops whatever else was running.
  void toggleRecording();
  void togglePlayback();
  void stopRecordMode();
  // Called by the recorder when its recording or replay ends by itself.
  void recorderStopped();

  // Cars report themselves.
  static void carEnabled(Car& car);
  static void carDisabled(Car& car);

  static void describe(TypeBuilder<VehicleSceneManager>& t);

  void awake() override;
  void onDestroy() override;

 private:
  void pickPlayerCar();

  std::vector<Ref<Car>> controllable_;  // active cars that could be the player's, oldest first
  Ref<InputRecorder> recorder_;         // the one recording or playing
};

}  // namespace qz
