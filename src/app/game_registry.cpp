// Registers the game's component types and scenario commands with the engine layer.
namespace qz {
void registerGame() {}
}  // namespace qz
