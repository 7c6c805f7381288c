#pragma once
// The running game: the world, its scene files, the preference store and every engine service,
// wired up once for the window, the headless runner and the scenario scripts alike.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/automation/scenario.h"

namespace qz {

class World;
class PrefStore;
class AssetLibrary;
class WorldSystem;

// Where one run keeps its files: saves, settings, the log and what may be thrown away.
struct GameDirs {
  std::filesystem::path data, config, state, cache;
};
// The user's XDG folders; or, given a folder (--data-dir: tests, scripts, the demo), that one
// folder for everything, so such a run never touches the player's own files.
GameDirs gameDirectories(const std::filesystem::path& dataDir);

inline constexpr const char* kSettingsFileName = "settings.sqlite3";
inline constexpr const char* kLogFileName = "qzdrive.log";

struct GameOptions {
  std::filesystem::path dataDir;  // empty: the user's own folders (gameDirectories)
  std::filesystem::path assetDir;  // empty: the game's asset folder (gameAssetDirectory)
  uint32_t seed = 0;               // 0: from the clock
  int fps = 60;
  std::string startScene;  // empty: build index 0
  bool memoryPrefs = false;  // nothing durable (tests)
};

class GameHost : public ScenarioHost {
 public:
  explicit GameHost(GameOptions options);
  ~GameHost() override;

  // Opens the store, loads the project and the first scene. False when the game cannot start.
  bool start();
  // Commits the store and tears the world down, as a normal exit does.
  void stop();

  bool running() const override { return world_ != nullptr; }
  World& world() override { return *world_; }
  void runFrame() override;
  float frameSeconds() const override { return 1.f / float(options_.fps); }
  void restart() override;
  void quit() override { stop(); }

  const GameOptions& options() const { return options_; }
  const std::filesystem::path& prefsFile() const { return prefsFile_; }
  const std::filesystem::path& settingsFile() const { return settingsFile_; }

 private:
  GameOptions options_;
  std::filesystem::path prefsFile_;
  std::filesystem::path settingsFile_;
  std::unique_ptr<PrefStore> prefs_;
  std::unique_ptr<AssetLibrary> assets_;
  std::unique_ptr<World> world_;
  // In frame order; torn down in reverse, after the objects that use them.
  std::vector<std::unique_ptr<WorldSystem>> systems_;
};

// Registers the game's component types and scenario commands (once per process).
void registerGame();

}  // namespace qz
