/*
 * Flips a flag on each press of H and, while that flag is clear, draws a fixed 300 by 80 box of
 * key hints every GUI pass.
 */
#include "presentation/help.h"

#include "platform/services/input.h"
#include "platform/ui/overlay.h"

namespace qz {

QZ_DESCRIBE(help) { help::describe(t); }

void help::describe(TypeBuilder<help>& t) { t.field("hide", &help::hide); }

void help::update() {
  if (Input::getKeyDown("h")) hide = !hide;
}

void help::onGUI() {
  if (hide) return;
  Overlay::box(Rect{0.f, 0.f, 300.f, 80.f},
               "Press 'C' to switch cameras \nPress 'H' to hide help\nfor driving switch button 'controlled' \n on the car script ");
}

}  // namespace qz
