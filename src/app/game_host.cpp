/*
 * Builds one run of the game in dependency order and takes it apart again. start() puts the
 * preference store in place first, then the asset library, then the world with its systems, and
 * last loads the first scene, since later steps use what earlier ones set up. Each runFrame() then
 * advances the world by a fixed step, and the systems follow through their frame hooks. stop()
 * undoes this from the top down, and restart() is a stop followed by a start with the same
 * options.
 */
#include "app/game_host.h"

#include "core/QZ_SaveData.h"
#include "core/pref_keys.h"
#include "menus/OptionsManager.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_system.h"
#include "platform/anim/animation_system.h"
#include "platform/engine/world.h"
#include "platform/nav/navigation_system.h"
#include "platform/physics/physics_world.h"
#include "platform/physics2d/physics2d_world.h"
#include "platform/prefs/data_dir.h"
#include "platform/render_data/render_settings.h"
#include "platform/prefs/memory_prefs.h"
#include "platform/prefs/prefs.h"
#include "platform/prefs/split_prefs.h"
#include "platform/prefs/sqlite_prefs.h"
#include "platform/scene_io/asset_dir.h"
#include "platform/scene_io/asset_library.h"
#include "platform/services/ad_network_sim.h"
#include "platform/services/app.h"
#include "platform/services/clock.h"
#include "platform/services/http.h"
#include "platform/services/input.h"
#include "platform/services/log.h"
#include "platform/services/random.h"
#include "platform/ui/ui_system.h"
#include "platform/vehicle/vehicle_settings.h"

namespace qz {

namespace {

// Services that follow the frame: input sampling, the date-time clock, HTTP completions, ad
// network deliveries, and the per-frame commit of preference writes.
class ServicesSystem : public WorldSystem {
 public:
  // The clock takes the unscaled frame time, so a world paused with time scale 0 does not stop it.
  void beginFrame(World& w) override {
    Input::beginFrame();
    Clock::advance(w.unscaledDeltaTime());
    Http::poll();
    SimulatedAdNetwork::instance().pump();
  }
  void endFrame(World&) override { Prefs::endFrame(); }
  void onApplicationPause(World&, bool) override { Prefs::flush(); }
};

}  // namespace

GameDirs gameDirectories(const std::filesystem::path& dataDir) {
  if (!dataDir.empty()) return {dataDir, dataDir, dataDir, dataDir};
  return {userDirectory(UserDir::Data), userDirectory(UserDir::Config), userDirectory(UserDir::State),
          userDirectory(UserDir::Cache)};
}

GameHost::GameHost(GameOptions options) : options_(std::move(options)) {}

GameHost::~GameHost() { stop(); }

bool GameHost::start() {
  registerGame();
  QZ_SaveData::Instance().startNewRun();  // memory-only state starts afresh with every run
  // frameSeconds() divides by fps, so zero or less falls back to 60.
  if (options_.fps <= 0) options_.fps = 60;

  if (options_.memoryPrefs) {
    prefs_ = std::make_unique<MemoryPrefs>();
  } else {
    const GameDirs dirs = gameDirectories(options_.dataDir);
    prefsFile_ = dirs.data / SqlitePrefs::kFileName;
    settingsFile_ = dirs.config / kSettingsFileName;
    auto saves = SqlitePrefs::open(prefsFile_);
    auto settings = SqlitePrefs::open(settingsFile_);
    // A store that is not durable still goes into use, with a warning. Both checks come before the
    // stores are moved into SplitPrefs below.
    if (!saves->isDurable()) Log::warning("preferences: this run cannot save; progress is kept in memory only");
    if (!settings->isDurable()) Log::warning("preferences: this run cannot keep settings; they last until it ends");
    prefs_ = std::make_unique<SplitPrefs>(std::move(saves), std::move(settings), keys::isSetting);
  }
  // Prefs gets a plain pointer while prefs_ keeps ownership, so stop() clears the pointer before
  // freeing the store.
  Prefs::use(prefs_.get());

  assets_ = std::make_unique<AssetLibrary>(options_.assetDir.empty() ? gameAssetDirectory() : options_.assetDir.string());
  if (!assets_->loadProject()) return false;
  AudioClips::setRoot(assets_->rootDir() + "/audio");
  QualitySettings::setLevelNames(assets_->qualityLevels());

  world_ = std::make_unique<World>();
  installSceneIo(*world_, *assets_);
  // The car package's settings start from the shipped resource, with the player's unit on top.
  VehicleSettings::reload();
  OptionsManager::applyStoredSpeedUnit();
  world_->setBuildOrder(assets_->buildOrder());
  // Input is sampled first; the UI reads it; the rest follow the frame.
  systems_.push_back(std::make_unique<ServicesSystem>());
  systems_.push_back(std::make_unique<UiSystem>(*world_));
  systems_.push_back(std::make_unique<PhysicsWorld>(*world_));
  systems_.push_back(std::make_unique<Physics2DWorld>(*world_));
  systems_.push_back(std::make_unique<NavigationSystem>(*world_));
  systems_.push_back(std::make_unique<AnimationSystem>(*world_));
  systems_.push_back(std::make_unique<AudioSystem>(*world_));
  // The world gets plain pointers in list order; systems_ keeps ownership, which is why stop()
  // unregisters each one before freeing it.
  for (auto& s : systems_) world_->addSystem(s.get());
  world_->sceneLoaded.subscribe([](Scene& s) { std::printf("scene %s (build index %d)\n", s.name().c_str(), s.buildIndex()); });

  const std::string first =
      options_.startScene.empty() ? (assets_->buildOrder().empty() ? "" : assets_->buildOrder()[0]) : options_.startScene;
  if (first.empty()) {
    Log::error("the project has no scenes to start with");
    return false;
  }
  if (!world_->loadSceneNow(first)) {
    Log::error("cannot start: scene '{}' did not load", first);
    return false;
  }
  // Commits what loading the first scene wrote, without waiting for the end of the first frame.
  Prefs::endFrame();
  return true;
}

void GameHost::runFrame() {
  // At 60 fps each call steps about 0.0167 s of game time, however long the real frame took.
  if (world_) world_->frame(frameSeconds());
}

void GameHost::stop() {
  // Returns at once after an earlier stop(), which left world_ null, so quit() followed by the
  // destructor does the work once.
  if (!world_) return;
  // Objects first, while the systems they talk to still exist; then the systems; then the world.
  world_->destroyAllObjects();
  while (!systems_.empty()) {
    world_->removeSystem(systems_.back().get());
    systems_.pop_back();
  }
  world_.reset();
  Http::cancelAll();
  if (prefs_) prefs_->flush();
  Prefs::use(nullptr);
  prefs_.reset();
  assets_.reset();
}

// With files, the stores are reopened and saved values come back; with memoryPrefs a new store is
// built and the old values are gone.
void GameHost::restart() {
  stop();
  // Like a new process, but the script's observations (adverts shown, events, log) carry on.
  Input::reset();
  AudioMixer::setMasterVolume(1.f);
  AudioMixer::setPaused(false);
  App::resetQuit();
  start();
}

}  // namespace qz
