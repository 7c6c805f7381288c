#pragma once
// Every preference key of the game, in one place: its text, its value type (the C++ type of
// `missing`) and what a reader gets when the key is absent. Keys built from pieces (a player ID,
// a level number, a car name...) are functions that join the pieces with no separator, numbers in
// plain decimal. Game code reads and writes through readPref/writePref with these keys and never
// spells a key's text itself.
#include <cmath>
#include <set>
#include <string>
#include <string_view>

#include "platform/prefs/prefs.h"
#include "platform/services/log.h"

namespace qz {

// How a reader treats an absent key.
enum class WhenMissing {
  ReadsDefault,  // as the `missing` value
  IsAState,      // as a state of its own, told apart with hasPref (a profile not yet made...)
};

template <typename V, typename Text = std::string_view>
struct PrefKey {
  Text text;
  V missing{};
  WhenMissing whenMissing = WhenMissing::ReadsDefault;
};

using IntKey = PrefKey<int>;
using FloatKey = PrefKey<float>;
using TextKey = PrefKey<std::string_view>;
using BuiltIntKey = PrefKey<int, std::string>;
using BuiltTextKey = PrefKey<std::string_view, std::string>;

// An integer array kept by the vehicle controller package in its own form; the game only names it.
struct ArrayKey {
  std::string_view text;
};

template <typename T>
int readPref(const PrefKey<int, T>& k) {
  return Prefs::getInt(k.text, k.missing);
}
namespace detail {
// The keys already reported: once per key and run, since a value read every frame must not fill
// the log (tests clear it).
inline std::set<std::string, std::less<>>& notFiniteReported() {
  static std::set<std::string, std::less<>> keys;
  return keys;
}
inline void warnNotFinite(std::string_view key, float found) {
  if (notFiniteReported().insert(std::string(key)).second)
    Log::warning("prefs: '{}' holds {}, not a finite number; it reads as missing", key, found);
}
}  // namespace detail

// A stored NaN or infinity (SQLite keeps a NaN as NULL) reads as missing, like any other value
// that cannot be right: passed on, it would reach the mixer, the physics and every clamp.
template <typename T>
float readPref(const PrefKey<float, T>& k) {
  const float v = Prefs::getFloat(k.text, k.missing);
  if (std::isfinite(v)) return v;
  detail::warnNotFinite(k.text, v);
  return k.missing;
}
template <typename T>
std::string readPref(const PrefKey<std::string_view, T>& k) {
  return Prefs::getString(k.text, k.missing);
}
template <typename T>
void writePref(const PrefKey<int, T>& k, int value) {
  Prefs::setInt(k.text, value);
}
template <typename T>
void writePref(const PrefKey<float, T>& k, float value) {
  Prefs::setFloat(k.text, value);
}
template <typename T>
void writePref(const PrefKey<std::string_view, T>& k, std::string_view value) {
  Prefs::setString(k.text, value);
}
template <typename V, typename T>
bool hasPref(const PrefKey<V, T>& k) {
  return Prefs::hasKey(k.text);
}
template <typename V, typename T>
void deletePref(const PrefKey<V, T>& k) {
  Prefs::deleteKey(k.text);
}

namespace keys {

namespace detail {
inline std::string join(std::string_view head, int n) { return std::string(head) + std::to_string(n); }
inline std::string join(std::string_view head, int a, int b) { return join(head, a) + std::to_string(b); }
inline std::string join(std::string_view head, std::string_view tail) {
  return std::string(head) + std::string(tail);
}
}  // namespace detail

// ---- save data and flow ----
inline constexpr IntKey coins{"coins", 0};
inline constexpr IntKey gems{"gems", 0};
inline constexpr IntKey Level{"Level", 1};  // number of unlocked mission levels
inline constexpr IntKey playMode{"playMode", 1};
inline constexpr IntKey selectedPlayer{"selectedPlayer", 0};
inline constexpr TextKey sceneName{"sceneName", ""};  // where the fake loading scene goes next

// ---- sound ----
inline constexpr TextKey sound{"sound", "on"};  // "on" or "off"
inline constexpr std::string_view kSoundOn = "on";
inline constexpr std::string_view kSoundOff = "off";
// 1 on, 2 off. Absent counts as on, except where the level controller ducks the music.
inline constexpr IntKey Music{"Music", 1, WhenMissing::IsAState};
inline constexpr int kMusicOn = 1;
inline constexpr int kMusicOff = 2;
inline constexpr FloatKey MasterVolume{"MasterVolume", 1.f};
inline constexpr FloatKey MusicVolume{"MusicVolume", 1.f};

// ---- modes, characters and customization ----
inline constexpr IntKey Mode{"Mode", 0};  // 1 for mode 1, 2 for mode 3, 4 for mode 4
inline constexpr IntKey specialMode{"specialMode", 0};  // 5 = unlocked
inline constexpr IntKey UnlockMode3{"UnlockMode3", 0};  // 2 = unlocked
inline constexpr IntKey UnlockMode4{"UnlockMode4", 0};  // 2 = unlocked
inline constexpr std::string_view kPurchased = "Purchased";
inline BuiltTextKey unlockedPlayer(int playerId) { return {detail::join("UnlockedPlayer", playerId), ""}; }
inline BuiltIntKey playerColor(int playerId) {
  return {detail::join("PlayerColor", playerId) + "playerStats", 0};
}
inline BuiltIntKey colorPurchased(int playerId, int colour) { return {detail::join("colorPurchased", playerId, colour), 0}; }
inline BuiltIntKey playerTyres(int playerId) { return {detail::join("PlayerTyres", playerId), 0}; }
inline BuiltIntKey tyrePurchased(int playerId, int tyre) { return {detail::join("tyrePurchased", playerId, tyre), 0}; }
// Absent: the car shows no spoiler / no decal.
inline BuiltIntKey playerSpoilers(int playerId) {
  return {detail::join("PlayerSpoilers", playerId), 0, WhenMissing::IsAState};
}
inline BuiltIntKey spoilerPurchased(int playerId, int spoiler) {
  return {detail::join("spoilerPurchased", playerId, spoiler), 0};
}
inline BuiltIntKey playerDecals(int playerId) {
  return {detail::join("PlayerDecals", playerId), 0, WhenMissing::IsAState};
}
inline BuiltIntKey decalsPurchased(int playerId, int decal) { return {detail::join("decalsPurchased", playerId, decal), 0}; }
// Cards 1 to 4; 5 = unlocked (card 0 is always open).
inline BuiltIntKey rewardBtnID(int card) { return {detail::join("rewardBtnID", card), 0}; }

// ---- profile and options ----
inline constexpr TextKey userName{"userName", "", WhenMissing::IsAState};  // absent: no profile yet
inline constexpr std::string_view kFirstUserName = "Player Name";
inline constexpr IntKey userAge{"userAge", 0};
inline constexpr IntKey PlayerIcon{"PlayerIcon", 0};
inline constexpr IntKey HasOpenedPlayerProfiler{"HasOpenedPlayerProfiler", 0, WhenMissing::IsAState};
inline constexpr IntKey ControllerType{"ControllerType", 0};  // 0 touch, 1 tilt, 2 wheel, 3 joystick
// 0 km/h, 1 mph; absent: the unit of the shipped vehicle settings.
inline constexpr IntKey SpeedUnit{"SpeedUnit", 0, WhenMissing::IsAState};
// "Low", "Medium" or "High"; absent: "High" is applied and stored.
inline constexpr TextKey QualityLevel{"QualityLevel", "High", WhenMissing::IsAState};
inline constexpr IntKey LensFlare{"LensFlare", 1};
inline constexpr IntKey Bloom{"Bloom", 0};
inline constexpr IntKey MotionBlur{"MotionBlur", 0};
inline constexpr IntKey AO{"AO", 0};
inline constexpr IntKey AntiAliasing{"AntiAliasing", 0};
inline constexpr IntKey Shadows{"Shadows", 0};
inline constexpr IntKey ShowFPS{"ShowFPS", 0};  // 1: the frames-per-second read-out is shown in play

// The player's settings (sound and options), kept apart from the saves: resetting progress keeps
// them, and they live with the other settings of the desktop.
inline bool isSetting(std::string_view key) {
  for (std::string_view k : {sound.text, Music.text, MasterVolume.text, MusicVolume.text, ControllerType.text,
                             SpeedUnit.text, QualityLevel.text, LensFlare.text, Bloom.text, MotionBlur.text, AO.text,
                             AntiAliasing.text, Shadows.text})
    if (key == k) return true;
  return false;
}

// ---- drift challenge and garage ----
// Absent: the garage stores 10000 on its first start.
inline constexpr IntKey Currency{"Currency", 0, WhenMissing::IsAState};
inline constexpr int kFirstCurrency = 10000;
inline constexpr IntKey SelectedPlayerCarIndex{"SelectedPlayerCarIndex", 0};
inline constexpr IntKey SelectedMode{"SelectedMode", 0};
inline BuiltIntKey carOwned(std::string_view carName) { return {detail::join(carName, "Owned"), 0}; }
inline constexpr ArrayKey BestScores{"BestScores"};
// Present (written as 1) once the achievement is earned; only presence is tested.
inline BuiltIntKey achievement(std::string_view title) {
  return {detail::join("Achievement Unlocked: ", title), 0, WhenMissing::IsAState};
}
inline constexpr std::string_view kDriftLegend = "Drift Legend!";
inline constexpr std::string_view kCarCollector = "Car Collector!";
inline constexpr std::string_view kBrokeTheGame = "Congrats, You Broke The Game!";
inline constexpr std::string_view kDonutDrift = "Make a Donut Drift!";
inline constexpr std::string_view kShortcut = "Shortcut!";
inline constexpr std::string_view kInterceptor = "Interceptor!";
inline constexpr std::string_view kQuartermaster = "Quartermaster!";
inline constexpr std::string_view kYoureAStar = "You're A Star!";

// ---- rewards ----
inline constexpr TextKey LastClaimed{"LastClaimed", ""};  // empty: no claim yet
inline constexpr IntKey clicked{"clicked", 0};
inline constexpr IntKey lastClaimedDay{"lastClaimedDay", 0};  // 0 to 6
inline BuiltIntKey calendarDay(int day) { return {detail::join("Day", day), 0}; }  // 1 = claimed
inline constexpr IntKey COINS_COUNT{"COINS_COUNT", 300};
inline constexpr IntKey LevelPoints{"LevelPoints", 0};
// Absent: that spin timer has no timed claim.
inline BuiltTextKey spinLastClaimTime(std::string_view timerName) {
  return {detail::join(timerName, "lastClaimTime"), "", WhenMissing::IsAState};
}
inline constexpr IntKey Hidebtn{"Hidebtn", 0};

// ---- advertising and missions ----
inline constexpr IntKey loadInterstitialAD{"loadInterstitialAD", 0};
inline constexpr IntKey AdMore{"AdMore", 0};  // 5 = an interstitial is owed; 1 = paid
inline constexpr int kAdOwed = 5;
inline constexpr int kAdPaid = 1;
inline constexpr IntKey adShowMore{"adShowMore", 0};
inline constexpr IntKey ID{"ID", 1};  // which phone-call mission data set comes next (0 or 1)
// "ID" + level number: 5 = that level button was unlocked by a rewarded video. Not the key "ID".
inline BuiltIntKey levelUnlockedByVideo(int levelNumber) { return {detail::join("ID", levelNumber), 0}; }

}  // namespace keys
}  // namespace qz
