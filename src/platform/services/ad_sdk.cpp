/*
 * Maps ad formats and positions to text names and back, and drops event subscribers in bulk. Each
 * name table is indexed by the enum's numeric value and serves both printing and parsing, so its
 * order must follow the enum declaration.
 */
#include "platform/services/ad_sdk.h"

namespace qz {
namespace {

constexpr std::array<std::string_view, kAdFormatCount> kFormatNames = {"banner", "mrec", "interstitial", "rewarded",
                                                                       "appopen"};
// CenterLeft has value 4 and so reads entry 4, "center-left"; inserting an enumerator without its
// name here shifts all later names.
constexpr std::array<std::string_view, 9> kPositionNames = {
    "top-left",    "top-center",  "top-right",     "centered",    "center-left",
    "center-right", "bottom-left", "bottom-center", "bottom-right"};

// Matching is exact and case-sensitive. On failure `out` keeps its previous value, so the caller
// must check the result.
template <typename E, std::size_t N>
bool parseName(const std::array<std::string_view, N>& names, std::string_view text, E& out) {
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == text) {
      out = static_cast<E>(i);
      return true;
    }
  }
  return false;
}

}  // namespace

std::string_view toString(AdFormat format) {
  const auto i = static_cast<std::size_t>(format);
  return i < kFormatNames.size() ? kFormatNames[i] : "unknown";
}

bool parseAdFormat(std::string_view text, AdFormat& out) { return parseName(kFormatNames, text, out); }

std::string_view toString(AdPosition position) {
  const auto i = static_cast<std::size_t>(position);
  return i < kPositionNames.size() ? kPositionNames[i] : "unknown";
}

bool parseAdPosition(std::string_view text, AdPosition& out) { return parseName(kPositionNames, text, out); }

void AdFormatEvents::unsubscribeAll() {
  onAdLoaded.unsubscribeAll();
  onAdLoadFailed.unsubscribeAll();
  onAdDisplayed.unsubscribeAll();
  onAdDisplayFailed.unsubscribeAll();
  onAdHidden.unsubscribeAll();
  onAdClicked.unsubscribeAll();
  onAdRevenuePaid.unsubscribeAll();
  onRewardReceived.unsubscribeAll();
}

// If this runs inside a handler, the event being raised skips its remaining handlers and erases
// their slots once the raise ends.
void AdSdk::unsubscribeAllEvents() {
  onSdkInitialized.unsubscribeAll();
  for (auto& e : events_) e.unsubscribeAll();
}

}  // namespace qz
