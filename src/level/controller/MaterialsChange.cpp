/*
 * At start the saved driver index picks a texture from the list, which becomes the main texture of
 * the body mesh's material.
 */
#include "level/controller/MaterialsChange.h"

#include "core/QZ_SaveData.h"
#include "level/controller/QZ_GameController.h"
#include "platform/services/log.h"

namespace qz {

QZ_DESCRIBE(MaterialsChange) { MaterialsChange::describe(t); }

void MaterialsChange::describe(TypeBuilder<MaterialsChange>& t) {
  t.field("BusBodyMesh", &MaterialsChange::BusBodyMesh);
  t.field("BusBodyTextures", &MaterialsChange::BusBodyTextures);
}

// Only drivers the level has a car for are dressed.
void MaterialsChange::start() {
  const QZ_GameController* level = QZ_GameController::instance.get();
  if (!level) return;
  const int chosen = QZ_SaveData::Instance().finalPlayer();
  // This test comes first, so a driver without a car leaves silently. With 3 cars and 2 textures,
  // index 3 returns here, while index 2 is logged below.
  if (chosen >= int(level->players.size())) return;
  if (chosen < 0 || chosen >= int(BusBodyTextures.size())) {
    Log::error("MaterialsChange on '{}': no body texture for driver {} (there are {})", gameObject().name(), chosen,
               BusBodyTextures.size());
    return;
  }
  if (!BusBodyMesh) return;
  if (Material* m = BusBodyMesh->material()) m->setMainTexture(BusBodyTextures[size_t(chosen)]);
}

}  // namespace qz
