#include "platform/ui/selectable.h"

#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/panel_group.h"

namespace qz {

std::string Selectable::whyNotInteractable() const {
  if (!gameObject().activeInHierarchy()) return "is inactive";
  if (!enabled()) return "is disabled";
  if (!interactable) return "is not interactable";
  if (const PanelGroup* g = PanelGroup::blockingInteraction(gameObject()))
    return "is in a non-interactable panel group on " + g->gameObject().transform().path();
  if (const Canvas* c = Canvas::hiding(gameObject())) return "is on a disabled canvas at " + c->transform().path();
  // Active and enabled, but the engine has not activated it yet (the object is being built).
  if (!isActiveAndEnabled()) return "is not awake yet";
  return {};
}

}  // namespace qz
