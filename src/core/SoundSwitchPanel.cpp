/*
 * Registers the panel's reflected description; describe passes the work on to describeSwitches.
 */
#include "core/SoundSwitchPanel.h"

namespace qz {
QZ_DESCRIBE(SoundSwitchPanel) { SoundSwitchPanel::describe(t); }
}  // namespace qz
