#pragma once
// The game's UI theme: the engine's palette, type and shapes (platform/ui/theme.h) with the
// icons every screen names and the drawn profile avatars.
namespace qz {
// Installs it (once per process; later calls do nothing).
void installGameTheme();
}  // namespace qz
