#pragma once
// The character screen's small decision tables, kept apart from the widgets so that they read
// (and are checked) as tables: which buy buttons a character offers, which browse buttons work
// at an index, and where the tile strip scrolls after a browse step.
#include <optional>

namespace qz::player_selection {

struct BuyButtons {
  bool coins = false;
  bool gems = false;
  bool video = false;
  bool operator==(const BuyButtons&) const = default;
};

// First matching kind wins: coins, then gems, else video when the character is sold for one.
inline BuyButtons buyButtonsFor(bool throughCoins, bool throughGems, bool throughVideo) {
  if (throughCoins) return {true, false, true};  // a coin character can also be won by video
  if (throughGems) return {false, true, false};
  return {false, false, throughVideo};
}

struct BrowseButtons {
  bool previous = true;
  bool next = true;
  bool operator==(const BrowseButtons&) const = default;
};

// Index 0 is tested first, so a single character keeps its next button.
inline BrowseButtons browseButtonsAt(int current, int count) {
  if (current == 0) return {false, true};
  if (current == count - 1) return {true, false};
  return {true, true};
}

// The strip has room for five tiles: it follows the browse buttons only at its edges.
inline std::optional<float> stripAfterNext(int current) {
  if (current == 6) return 1.f;
  if (current == 5) return 0.8f;
  return std::nullopt;
}
inline std::optional<float> stripAfterPrevious(int current) {
  if (current == 4) return 0.5f;
  if (current == 0) return 0.f;
  return std::nullopt;
}

}  // namespace qz::player_selection
