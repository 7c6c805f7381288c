/*
 * Puts process-wide services and the game's statics back to a known start. The constructor and the
 * destructor both run resetAll(), which does the platform first, then the game, and mutes the log
 * last. TestWorld holds the guard as its first member, so the second reset runs after the
 * fixture's world is gone.
 */
#include "support/process_guard.h"

#include <random>
#include <string>

#include "ads/AdMediation_Handler.h"
#include "core/LoadScene.h"
#include "core/QZ_SaveData.h"
#include "level/switch/GameplayManager.h"
#include "menus/QZ_MainMenu.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/prefs/prefs.h"
#include "platform/render_data/render_settings.h"
#include "platform/services/ad_network_sim.h"
#include "platform/services/analytics.h"
#include "platform/services/app.h"
#include "platform/services/attribution.h"
#include "platform/services/browser.h"
#include "platform/services/http.h"
#include "platform/services/input.h"
#include "platform/services/log.h"
#include "platform/services/random.h"
#include "platform/ui/overlay.h"
#include "platform/ui/screen.h"
#include "platform/vehicle/vehicle_settings.h"

namespace qz::test {
namespace {

void resetPlatform() {
  Log::setPrintLevel(LogLevel::Debug);
  Input::reset();
  AudioMixer::resetForTests();
  AudioClips::setRoot(QZ_ASSET_DIR "/audio");
  AudioClips::clearForTests();
  analyticsRecorder().resetForTests();
  attributionRecorder().resetForTests();
  SimulatedAdNetwork::instance().resetForTests();
  Clock::resetForTests(ProcessGuard::startTime());
  Random::seed(std::mt19937::default_seed);
  QualitySettings::reset();
  RenderSettings::reset();
  VehicleSettings::reload();  // no library is current between tests: the built-in defaults
  Screen::reset();
  Overlay::beginFrame();
  // Comes after Screen::reset() because the pointer's position is taken from the screen height.
  Overlay::setPointer({0.f, float(Screen::height())}, false, false);
  // Detached first, so that the wipe below empties the internal store and not one a test supplied.
  Prefs::use(nullptr);
  Prefs::deleteAll();  // the internal store, current whenever no test store is
  // A test never opens the system browser; one that means to restores it itself.
  Browser::setLauncher([](const std::string&) { return true; });
  Browser::clearOpened();
  App::resetQuit();
  Http::cancelAll();
  Http::setOffline(false);
}

void resetGame() {
  QZ_SaveData::Instance().startNewRun();
  QZ_SaveData::allCashUpdate.clear();
  QZ_SaveData::allGemsUpdate.clear();
  // Callbacks kept in statics outlive the world that set them; one left here could reach destroyed
  // components in the next test.
  AdMediation_Handler::NotifyReward = nullptr;
  GameplayManager::OnRaceStarted.clear();
  GameplayManager::OnRaceFinished.clear();
  QZ_MainMenu::runsOnAndroid = nullptr;
  LoadScene::SceneName.clear();
}

}  // namespace

ProcessGuard::ProcessGuard() { resetAll(); }

ProcessGuard::~ProcessGuard() {
  resetAll();
  // Has to follow resetAll(), which mutes the log again.
  Log::setMuted(false);
}

DateTime ProcessGuard::startTime() { return DateTime::fromUtc(2030, 6, 15, 12); }

void ProcessGuard::resetAll() {
  resetPlatform();
  resetGame();
  Log::setMuted(true);
}

}  // namespace qz::test
