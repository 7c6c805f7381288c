#pragma once
// The save-data facade: the player's coins, gems, level progress, chosen mode and chosen driver
// character, read from and written to the preference store on every access (nothing is cached),
// plus the level being played, which lives in memory only. Writing coins or gems announces it to
// whoever shows them.
#include <cstdint>

#include "platform/engine/event.h"

namespace qz {

class QZ_SaveData {
 public:
  // The single instance, made on first use and never replaced.
  static QZ_SaveData& Instance();

  // Raised after every write of Coins / Gems, before the write returns.
  static inline Event<> allCashUpdate;
  static inline Event<> allGemsUpdate;

  // Zero-based index of the level being played or about to be played. Never stored.
  int CurrentLevel = 0;

  int Coins() const;
  void Coins(int value);
  int Gems() const;
  void Gems(int value);
  // Earning: the balance moves by `change`, held at the int limits (core/currency.h).
  void addCoins(std::int64_t change);
  void addGems(std::int64_t change);
  // Buying: false, and nothing taken, when the balance cannot cover `price`.
  bool spendCoins(int price);
  bool spendGems(int price);
  // Number of unlocked mission levels; at least 1 as read, since a stored 0 or below would lock
  // every level with no way to unlock one.
  int Level() const;
  void Level(int value);
  // The game mode last chosen on the mode screen (1 to 4).
  int ModeID() const;
  void ModeID(int value);
  // Zero-based index of the chosen driver character.
  int finalPlayer() const;
  void finalPlayer(int value);

  // A new run of the app starts with nothing in memory: the host calls this when it (re)starts
  // the game, since a restart within one process must not carry the level being played.
  void startNewRun() { CurrentLevel = 0; }

  QZ_SaveData(const QZ_SaveData&) = delete;
  QZ_SaveData& operator=(const QZ_SaveData&) = delete;

 private:
  QZ_SaveData() = default;
};

}  // namespace qz
