/*
 * Turns trigger entry and exit by colliders on one layer into a held HUD button and a changed
 * camera limit, then deactivates its own object on exit. The effect spawner is separate from that
 * path and is offered as a described method.
 */
#include "gadgets/TriggerNose.h"

#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/ui/rect_layout.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/hud_button.h"

namespace qz {

QZ_DESCRIBE(TriggerNose) { TriggerNose::describe(t); }

void TriggerNose::describe(TypeBuilder<TriggerNose>& t) {
  t.field("vKSP_UIController", &TriggerNose::vKSP_UIController);
  t.field("particleEffectTemplate", &TriggerNose::particleEffectTemplate);
  t.field("particleParent", &TriggerNose::particleParent);
  t.method("SpawnParticleEffect", &TriggerNose::SpawnParticleEffect);
}

namespace {

constexpr int kZoneCarLayer = 13;
constexpr float kInsideFOV = 90.f, kAfterFOV = 50.f;

// Finds the camera on each call and does nothing when the scene has none.
void setTpsMaximumFOV(float degrees) {
  if (ChaseCamera* cam = findObjectOfType<ChaseCamera>()) cam->TPS.maximumFOV = degrees;
}

}  // namespace

void TriggerNose::onTriggerEnter(Collider& other) {
  if (other.gameObject().layer() == kZoneCarLayer) HandlePlayerEnterZone(other.gameObject());
}

void TriggerNose::onTriggerExit(Collider& other) {
  if (other.gameObject().layer() == kZoneCarLayer) HandlePlayerExitZone(other.gameObject());
}

void TriggerNose::HandlePlayerEnterZone(GameObject&) {
  if (HudButton* b = vKSP_UIController.get()) b->pressed = true;
  setTpsMaximumFOV(kInsideFOV);
}

// The first collider on the layer to leave ends the zone. The view limit becomes a fixed 50, not
// the value it had before entry, and the button is released before the object goes inactive.
void TriggerNose::HandlePlayerExitZone(GameObject&) {
  if (HudButton* b = vKSP_UIController.get()) b->pressed = false;
  setTpsMaximumFOV(kAfterFOV);
  gameObject().setActive(false);
}

void TriggerNose::SpawnParticleEffect() {
  if (!particleEffectTemplate || !particleParent) return;
  GameObject* effect = world().instantiate(*particleEffectTemplate, &particleParent->transform());
  Transform& t = effect->transform();
  t.setLocalPosition(Vector3::zero());
  t.setLocalScale(Vector3::one());
  t.setLocalRotation(Quaternion::identity());
  // Anchors at the parent's opposite corners with a zero size delta make the rectangle exactly as
  // large as its parent.
  if (auto* rect = effect->getComponent<RectLayout>()) {
    rect->anchorMin = {0.f, 0.f};
    rect->anchorMax = {1.f, 1.f};
    rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = {0.f, 0.f};
    rect->sizeDelta = {0.f, 0.f};
  }
}

}  // namespace qz
