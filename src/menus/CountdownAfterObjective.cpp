/*
 * Polls the objective panel on each update and hands over to the countdown once.
 */
#include "menus/CountdownAfterObjective.h"

#include "core/set_active.h"
#include "platform/reflect/reflect.h"

namespace qz {

QZ_DESCRIBE(CountdownAfterObjective) { CountdownAfterObjective::describe(t); }

void CountdownAfterObjective::describe(TypeBuilder<CountdownAfterObjective>& t) {
  t.field("objectivePanel", &CountdownAfterObjective::objectivePanel);
  t.field("countdown", &CountdownAfterObjective::countdown);
}

void CountdownAfterObjective::update() {
  // A missing panel counts as closed, and so does one hidden through an inactive parent.
  if (const GameObject* panel = objectivePanel.get(); panel && panel->activeInHierarchy()) return;
  setEnabled(false);
  setActive(countdown, true);
}

}  // namespace qz
