#pragma once
// Raised after every change on the options panel (the menus raise it as
// OptionsManager::OnOptionsChanged). It lives here so that what applies the options but comes
// before the menus, such as the splash's intro music, can listen without depending on them.
#include "platform/engine/event.h"

namespace qz {

inline Event<> optionsChanged;

}  // namespace qz
