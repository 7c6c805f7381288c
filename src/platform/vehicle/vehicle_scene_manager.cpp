/*
 * Decides which car the player drives and switches that car between recording and replaying its
 * inputs. Cars report through carEnabled and carDisabled, which keep controllable_ ordered so that
 * its last usable entry takes over when the player car goes. One manager at a time is reachable
 * through g_instance, and managerOf hides it from cars of another world. Both
 * setActivePlayerVehicle and carDisabled end a running recording or replay before the player car
 * changes, because the recorder sits on the old car.
 */
#include "platform/vehicle/vehicle_scene_manager.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/reflect/reflect.h"
#include "platform/services/log.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/input_recorder.h"

namespace qz {

namespace {
Ref<VehicleSceneManager> g_instance;

VehicleSceneManager* managerOf(const World& world) {
  VehicleSceneManager* m = g_instance.get();
  return m && &m->world() == &world ? m : nullptr;
}
}  // namespace

void VehicleSceneManager::describe(TypeBuilder<VehicleSceneManager>& t) {
  t.field("carTemplates", &VehicleSceneManager::carTemplates);
  t.field("spawnPoint", &VehicleSceneManager::spawnPoint);
  t.field("activePlayerVehicle", &VehicleSceneManager::activePlayerVehicle);
  t.method("spawnCarWithoutControl", &VehicleSceneManager::spawnCarWithoutControl);
  t.method("toggleRecording", &VehicleSceneManager::toggleRecording);
  t.method("togglePlayback", &VehicleSceneManager::togglePlayback);
  t.method("stopRecordMode", &VehicleSceneManager::stopRecordMode);
}
QZ_DESCRIBE(VehicleSceneManager) { VehicleSceneManager::describe(t); }

VehicleSceneManager* VehicleSceneManager::instance() {
  World* w = World::current();
  return w ? managerOf(*w) : nullptr;
}

// With a manager its answer is final, even when it is null; the search for a controllable car runs
// only without one.
Car* VehicleSceneManager::playerCar() {
  if (VehicleSceneManager* m = instance()) return m->activePlayerVehicle.get();
  World* w = World::current();
  if (!w) return nullptr;
  for (Car* c : w->findObjectsOfType<Car>())
    if (c->canControl) return c;
  return nullptr;
}

void VehicleSceneManager::awake() {
  g_instance = this;
  // Cars that woke before the manager did.
  for (Car* c : world().findObjectsOfType<Car>())
    if (c->canControl) controllable_.push_back(c);
  // A player car that is already set, for instance through the described field, is kept.
  if (!activePlayerVehicle) pickPlayerCar();
}

void VehicleSceneManager::onDestroy() {
  stopRecordMode();
  // A manager that woke later may have taken g_instance over, and that one must stay registered.
  if (g_instance.get() == this) g_instance.reset();
}

void VehicleSceneManager::setActivePlayerVehicle(Car* car) {
  // Compared before the assignment below, so naming the current player car again does not cut off
  // its recording.
  if (car != activePlayerVehicle.get()) stopRecordMode();
  activePlayerVehicle = car;
  if (car) {
    // Erasing before appending moves the car to the end without a duplicate. With A, B, C listed,
    // naming A gives B, C, A, and if A is then disabled, C takes over. A null car leaves the list
    // alone.
    std::erase_if(controllable_, [car](const Ref<Car>& c) { return !c || c.get() == car; });
    controllable_.push_back(car);
  }
}

void VehicleSceneManager::pickPlayerCar() {
  // Entries can go stale while listed, since a car may be switched off or lose canControl, so they
  // are checked again here before the newest is taken.
  std::erase_if(controllable_, [](const Ref<Car>& c) { return !c || !c->isActiveAndEnabled() || !c->canControl; });
  activePlayerVehicle = controllable_.empty() ? nullptr : controllable_.back().get();
}

void VehicleSceneManager::carEnabled(Car& car) {
  VehicleSceneManager* m = managerOf(car.world());
  if (!m || !car.canControl) return;
  m->setActivePlayerVehicle(&car);
}

void VehicleSceneManager::carDisabled(Car& car) {
  VehicleSceneManager* m = managerOf(car.world());
  if (!m) return;
  std::erase_if(m->controllable_, [&car](const Ref<Car>& c) { return !c || c.get() == &car; });
  // An empty reference counts too, so a player car that is already gone is also replaced,
  // whichever car reports.
  if (m->activePlayerVehicle.get() == &car || !m->activePlayerVehicle) {
    m->stopRecordMode();
    m->pickPlayerCar();
  }
}

Car* VehicleSceneManager::spawnCar(const TemplateAsset& carTemplate, const Vector3& position,
                                   const Quaternion& rotation) {
  // Remembered before instantiating, because a copy whose canControl is on can report itself
  // through carEnabled and become the player car.
  const Ref<Car> previous = activePlayerVehicle;
  GameObject* o = world().instantiate(carTemplate, position, rotation);
  Car* car = o ? o->getComponentInChildren<Car>(true) : nullptr;
  if (!car) {
    Log::error("VehicleSceneManager: template '{}' has no Car", carTemplate.name());
    return nullptr;
  }
  car->canControl = false;
  // Turning canControl off does not undo a report already made, so the copy is taken out of the
  // list as well.
  std::erase_if(controllable_, [car](const Ref<Car>& c) { return !c || c.get() == car; });
  if (previous) {
    // Assigned directly, which leaves the order of controllable_ untouched.
    activePlayerVehicle = previous;
  } else {
    pickPlayerCar();
  }
  return car;
}

void VehicleSceneManager::spawnCarWithoutControl(int index) {
  // With three templates, indices 0 to 2 pass, provided their slot is not empty.
  if (index < 0 || index >= int(carTemplates.size()) || !carTemplates[size_t(index)]) {
    Log::error("VehicleSceneManager: no car template at index {} (there are {})", index, carTemplates.size());
    return;
  }
  const Transform& at = spawnPoint ? spawnPoint->transform() : transform();
  spawnCar(*carTemplates[size_t(index)], at.position(), at.rotation());
}

// ---------------------------------------------------------------- record mode

void VehicleSceneManager::toggleRecording() {
  if (recordMode == RecordMode::Recording) {
    stopRecordMode();
    return;
  }
  stopRecordMode();
  Car* car = activePlayerVehicle.get();
  if (!car) {
    Log::warning("VehicleSceneManager: no player car to record");
    return;
  }
  InputRecorder* rec = car->getComponent<InputRecorder>();
  if (!rec) rec = car->gameObject().addComponent<InputRecorder>();
  // The state is set only after a successful start, so a refusal leaves the mode at Neither.
  if (!rec->startRecording()) return;
  recorder_ = rec;
  recordMode = RecordMode::Recording;
}

void VehicleSceneManager::togglePlayback() {
  if (recordMode == RecordMode::Playing) {
    stopRecordMode();
    return;
  }
  stopRecordMode();
  Car* car = activePlayerVehicle.get();
  InputRecorder* rec = car ? car->getComponent<InputRecorder>() : nullptr;
  if (!rec || !rec->startPlayback()) {
    Log::warning("VehicleSceneManager: nothing recorded to play back");
    return;
  }
  recorder_ = rec;
  recordMode = RecordMode::Playing;
}

void VehicleSceneManager::stopRecordMode() {
  if (InputRecorder* rec = recorder_.get()) {
    recorder_.reset();  // first, so the recorder's own report does not come back here
    rec->stopRecording();
    // Both stops are called because recorder_ does not tell which of the two was running.
    rec->stopPlayback();
  }
  recordMode = RecordMode::Neither;
}

// Only forgets the recorder and never calls it back, so it can be called from within the
// recorder's own stop.
void VehicleSceneManager::recorderStopped() {
  recorder_.reset();
  recordMode = RecordMode::Neither;
}

}  // namespace qz
