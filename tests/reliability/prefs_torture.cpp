// The kill campaign's two halves (scripts/kill_campaign):
//   prefs_torture loop FILE       writes a frame of preferences after another, forever: frame N
//                                 sets "frame", "a", "b", "c" to N (int, float, text), turns over
//                                 a few other keys, commits, and only then prints N
//   prefs_torture check FILE [N]  after a kill -9: the store must open as it is (not moved aside
//                                 as corrupt), pass SQLite's integrity check, hold one whole frame
//                                 (a, b, c agree with "frame") and, given the last N printed, hold
//                                 frame N or the one after it: a committed frame is never lost
// Exit 0 when the check holds, 1 (with the reason) when not.
#include <fmt/format.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/prefs/sqlite_prefs.h"
#include "platform/services/log.h"

namespace {

namespace fs = std::filesystem;

int loop(const fs::path& file) {
  auto store = qz::SqlitePrefs::open(file);
  if (!store->isDurable()) return std::fprintf(stderr, "loop: %s cannot be opened\n", file.c_str()), 1;
  int n = store->getInt("frame", 0);
  for (;;) {
    ++n;
    store->setInt("frame", n);
    store->setInt("a", n);
    store->setFloat("b", float(n));
    store->setString("c", std::to_string(n) + std::string(size_t(n % 200), 'x'));
    store->setInt(fmt::format("k{}", n % 37), n);
    store->deleteKey(fmt::format("k{}", (n + 11) % 37));
    store->endFrame();
    std::printf("%d\n", n);
    std::fflush(stdout);
  }
}

bool integrityOk(const fs::path& file, std::string& why) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    why = "cannot open for the integrity check";
    sqlite3_close(db);
    return false;
  }
  sqlite3_stmt* s = nullptr;
  bool ok = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW;
  if (ok) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    ok = text && std::string(text) == "ok";
    if (!ok) why = std::string("integrity_check: ") + (text ? text : "?");
  } else {
    why = "integrity_check did not run";
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  return ok;
}

int check(const fs::path& file, long lastPrinted) {
  auto fail = [&](const std::string& why) {
    std::printf("FAIL %s: %s\n", file.c_str(), why.c_str());
    return 1;
  };
  for (const auto& e : fs::directory_iterator(file.parent_path()))
    if (e.path().filename().string().find(".corrupt-") != std::string::npos) return fail("a store was moved aside as corrupt");
  // Opened as the game opens it first: a kill inside a transaction leaves a journal that only a
  // writer rolls back, and a reader would refuse the file until then.
  qz::LogCapture log;
  auto store = qz::SqlitePrefs::open(file);
  if (!store->isDurable()) return fail("the store reopens in memory only");
  for (const auto& e : fs::directory_iterator(file.parent_path()))
    if (e.path().filename().string().find(".corrupt-") != std::string::npos) return fail("reopening moved the store aside");
  std::string why;
  if (!integrityOk(file, why)) return fail(why);
  if (lastPrinted < 0) return 0;  // the game's own store: opening whole is the check
  const int frame = store->getInt("frame", 0);
  if (frame < lastPrinted) return fail(fmt::format("holds frame {}, but frame {} was committed", frame, lastPrinted));
  if (frame == 0 && !store->hasKey("a")) return 0;  // killed before its first commit
  if (frame > lastPrinted + 1) return fail(fmt::format("holds frame {}, past the one in progress", frame));
  const std::string c = store->getString("c");
  if (store->getInt("a", -1) != frame || store->getFloat("b", -1.f) != float(frame) ||
      c != std::to_string(frame) + std::string(size_t(frame % 200), 'x'))
    return fail(fmt::format("frame {} is only partly there", frame));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "loop" && argc == 3) return loop(argv[2]);
  if (mode == "check" && (argc == 3 || argc == 4)) return check(argv[2], argc == 4 ? std::atol(argv[3]) : -1);
  std::fprintf(stderr, "usage: prefs_torture loop FILE | check FILE [LAST_PRINTED]\n");
  return 2;
}
