/*
 * Runs the main menu: prepares the scene, opens and closes its panels and hands over to the next
 * scene. Awake registers the instance; start then restores the clock, closes the dialogs, applies
 * the sound switches and asks for the banner. The two transition buttons lead through
 * startTransition into a routine that animates one panel over many frames, while the profile,
 * wheel and dialog methods switch their panels at once. Direct calls to the ad service go through
 * a helper whose result is tested first, so the menu also works without that service.
 */
#include "menus/QZ_MainMenu.h"

#include "ads/AdMediation_Handler.h"
#include "ads/ad_flows.h"
#include "core/pref_keys.h"
#include "core/set_active.h"
#include "platform/math/mathf.h"
#include "platform/services/analytics.h"
#include "platform/services/app.h"
#include "platform/services/browser.h"
#include "platform/services/input.h"
#include "platform/ui/panel_group.h"

namespace qz {

QZ_DESCRIBE(QZ_MainMenu) { QZ_MainMenu::describe(t); }

void QZ_MainMenu::describe(TypeBuilder<QZ_MainMenu>& t) {
  t.field("NextScene", &QZ_MainMenu::NextScene);
  t.field("SettingDialogue", &QZ_MainMenu::SettingDialogue);
  t.field("ExitDialogue", &QZ_MainMenu::ExitDialogue);
  t.field("Shop", &QZ_MainMenu::Shop);
  t.field("LoadingScreen", &QZ_MainMenu::LoadingScreen);
  describeSwitches(t);
  t.field("playerProfiler", &QZ_MainMenu::playerProfiler);
  t.field("mainMenu", &QZ_MainMenu::mainMenu);
  t.field("spinWheeler", &QZ_MainMenu::spinWheeler);
  t.field("fadeDuration", &QZ_MainMenu::fadeDuration);
  t.field("env", &QZ_MainMenu::env);
  t.field("storeUrl", &QZ_MainMenu::storeUrl);
  t.method("ShowPanelWithTransition", &QZ_MainMenu::ShowPanelWithTransition);
  t.method("HidePanelWithTransition", &QZ_MainMenu::HidePanelWithTransition);
  t.method("ProfilerOpen", &QZ_MainMenu::ProfilerOpen);
  t.method("ProfilerClose", &QZ_MainMenu::ProfilerClose);
  t.method("ToggleSpinWheeler", &QZ_MainMenu::ToggleSpinWheeler);
  t.method("PlayBtn", &QZ_MainMenu::PlayBtn);
  t.method("openLink", &QZ_MainMenu::openLink);
  t.method("DialogueOpen", &QZ_MainMenu::DialogueOpen);
  t.method("Exit", &QZ_MainMenu::Exit);
  t.method("showIner", &QZ_MainMenu::showIner);
  t.method("rateUs", &QZ_MainMenu::rateUs);
}

namespace {
AdMediation_Handler* ads() { return AdMediation_Handler::Instance.get(); }
}  // namespace

void QZ_MainMenu::awake() {
  instance = this;
  setActive(env, true);
}

void QZ_MainMenu::start() {
  Time::setTimeScale(1.f);  // a game left paused comes back running
  setActive(SettingDialogue, false);
  setActive(ExitDialogue, false);
  setActive(Shop, false);
  setActive(LoadingScreen, false);
  applyOnMainMenuStart();  // checkSound, gamePlaySoundOn, then the menu music
  writePref(keys::loadInterstitialAD, 5);
  if (ads()) ads()->showingBanner();
  analytics().logEvent("mainMenu_Screen_Open");
}

void QZ_MainMenu::update() {
  // A check installed in runsOnAndroid takes precedence; the platform is asked only when none is
  // set.
  const bool android = runsOnAndroid ? runsOnAndroid() : App::isAndroid();
  if (android && Input::getKey("escape")) setActive(ExitDialogue, true);
}

void QZ_MainMenu::onDestroy() {
  // A newer menu may already have put itself in instance during awake, so only the menu still
  // registered there clears it.
  if (isTheInstance()) instance.reset();
}

// ---- panels ----

void QZ_MainMenu::ShowPanelWithTransition(GameObject* dialogue) {
  playBtnSound();
  startTransition(dialogue, true);
}

void QZ_MainMenu::HidePanelWithTransition(GameObject* dialogue) {
  playBtnSound();
  startTransition(dialogue, false);
}

void QZ_MainMenu::startTransition(GameObject* panel, bool showing) {
  if (!panel) return;
  // The routine outlives this call, so it gets a Ref to the panel instead of the raw pointer.
  startRoutine(fadeAndScale(Ref<GameObject>(panel), showing));
}

Routine QZ_MainMenu::fadeAndScale(Ref<GameObject> panel, bool showing) {
  Transition run;
  run.panel = panel;
  run.showing = showing;
  PanelGroup* group = panel->getComponent<PanelGroup>();
  // A panel without a PanelGroup gets one on its first transition, and later runs find and reuse
  // it.
  if (!group) group = panel->addComponent<PanelGroup>();
  run.group = group;
  run.startAlpha = showing ? 0.f : 1.f;
  run.endAlpha = showing ? 1.f : 0.f;
  const Vector3 small(kHiddenScale, kHiddenScale, kHiddenScale);
  const Vector3 full(1.f, 1.f, 1.f);
  run.startScale = showing ? small : full;
  run.endScale = showing ? full : small;
  panel->setActive(true);  // hiding starts from a visible panel too
  run.elapsed = 0.f;

  auto apply = [&run](float alpha, const Vector3& scale) {
    // Both references are looked up again on every call, because the panel can go away while the
    // routine waits between frames.
    if (PanelGroup* g = run.group.get()) g->alpha = alpha;
    if (GameObject* p = run.panel.get()) p->transform().setLocalScale(scale);
  };
  // A fadeDuration of zero or less skips the loop, which also avoids the division by zero, and the
  // panel goes straight to its end state.
  while (run.elapsed < fadeDuration) {
    run.elapsed += Time::deltaTime();
    const float t = Mathf::clamp01(run.elapsed / fadeDuration);
    apply(run.startAlpha + t * (run.endAlpha - run.startAlpha),
          Vector3(Mathf::lerpUnclamped(run.startScale.x, run.endScale.x, t),
                  Mathf::lerpUnclamped(run.startScale.y, run.endScale.y, t),
                  Mathf::lerpUnclamped(run.startScale.z, run.endScale.z, t)));
    co_await NextFrame{};
  }
  // Sets the exact end values, also when the loop never ran.
  apply(run.endAlpha, run.endScale);
  // Deactivating has to wait until here, or the panel would vanish before its fade-out could be
  // seen.
  if (!showing && run.panel) run.panel->setActive(false);
}

void QZ_MainMenu::DialogueOpen(GameObject* dialogue) {
  playBtnSound();
  if (dialogue) dialogue->setActive(true);
}

// ---- profile and fortune wheel ----

void QZ_MainMenu::ProfilerOpen() {
  // Once this key exists the profile panel no longer opens: the call just makes sure it is hidden,
  // with no advert and no event.
  if (hasPref(keys::HasOpenedPlayerProfiler)) {
    setActive(playerProfiler, false);
    return;
  }
  if (ads()) ads()->showingMRECBanner();
  setActive(playerProfiler, true);
  analytics().logEvent("Profiler_Open");
}

void QZ_MainMenu::ProfilerClose() {
  if (ads()) ads()->hidingMRECBanner();
  setActive(playerProfiler, false);
  analytics().logEvent("Profiler_Close");
}

void QZ_MainMenu::ToggleSpinWheeler() {
  if (spinWheeler && spinWheeler->activeSelf()) {
    // The advert and both saved values depend on the ad service, but the panels below swap back
    // with or without it.
    if (AdMediation_Handler* service = ads()) {
      service->ShowInterstitial();
      writePref(keys::loadInterstitialAD, 5);
      writePref(keys::adShowMore, 1);
    }
    setActive(spinWheeler, false);
    setActive(mainMenu, true);
    analytics().logEvent("SpinWheeler_Close");
    return;
  }
  setActive(spinWheeler, true);
  setActive(mainMenu, false);
  analytics().logEvent("SpinWheeler_Open");
}

// ---- leaving, links and adverts ----

void QZ_MainMenu::PlayBtn() {
  playBtnSound();
  loadThroughFakeLoading(NextScene);
}

void QZ_MainMenu::openLink(const std::string& link) {
  playBtnSound();
  Browser::openUrl(link);
}

void QZ_MainMenu::Exit() {
  playBtnSound();
  App::quit();
}

void QZ_MainMenu::showIner() {
  showInterstitialAndCheckTimer(world());
}

void QZ_MainMenu::rateUs() { Browser::openUrl(storeUrl); }

}  // namespace qz
