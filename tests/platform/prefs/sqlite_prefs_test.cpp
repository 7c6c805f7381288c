/*
 * Checks that the SQLite-backed store keeps values exactly, survives a killed process and recovers
 * from files it cannot use. Most tests write through one store, close it and read through a second
 * one opened on the same path. Changes collect during a frame and are committed by endFrame(),
 * flush() or closing the store. Where the file is unusable, the tests also look at the folder and
 * the captured log, since the old file must be kept and the problem reported once.
 */
#include "platform/prefs/sqlite_prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <csignal>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "platform/services/log.h"
#include "support/process_guard.h"

namespace qz {
namespace {
namespace fs = std::filesystem;

fs::path withSuffix(fs::path p, const char* suffix) {
  // Appends to the file name itself; the / operator would start a new path component.
  p += suffix;
  return p;
}

std::string readBytes(const fs::path& file) {
  // Binary mode and unformatted iterators keep zero bytes and whitespace. A file that cannot be
  // opened reads as an empty string.
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  // Replaces earlier content; the temporary stream is closed by the end of the statement, so the
  // bytes are written before the caller goes on.
  std::ofstream(file, std::ios::binary) << bytes;
}

void runSql(const fs::path& file, const char* sql) {
  fs::create_directories(file.parent_path());
  sqlite3* db = nullptr;
  // ASSERT leaves just this helper, not the calling test, and needs a function returning void.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

int errorCount(const LogCapture& log) {
  int n = 0;
  for (const LogLine& line : log.lines()) n += line.level == LogLevel::Error;
  return n;
}

void write(PrefStore& prefs, const std::string& key, const PrefValue& value) {
  // Picks the setter from the type held by the variant, so a table can mix the three types.
  if (const int* i = std::get_if<int>(&value)) prefs.setInt(key, *i);
  else if (const float* f = std::get_if<float>(&value)) prefs.setFloat(key, *f);
  else prefs.setString(key, std::get<std::string>(value));
}

class SqlitePrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    dir_ = fs::temp_directory_path() / ("qz-prefs-" + std::to_string(getpid()) + "-" + std::to_string(random()));
    // Not created: open() must make the missing folders itself.
    file_ = dir_ / "save" / SqlitePrefs::kFileName;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  static std::vector<fs::path> movedAside(const fs::path& file) {
    std::vector<fs::path> found;
    const std::string prefix = file.filename().string() + ".corrupt-";
    // Looks at the file's own folder without descending, and throws if that folder does not exist.
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
      if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
    return found;
  }

  test::ProcessGuard guard;
  fs::path dir_;
  fs::path file_;
};

TEST_F(SqlitePrefsTest, ValuesKeepTheirTypeAndExactBitsAcrossReopen) {
  const float inf = std::numeric_limits<float>::infinity();
  // Picks edge values: integer limits, floats that printing as text could alter, and a string
  // whose explicit length of 3 keeps the zero byte inside it.
  const std::vector<std::pair<std::string, PrefValue>> cases = {
      {"int max", INT_MAX},
      {"int min", INT_MIN},
      {"zero", 0},
      {"tenth", 0.1f},
      {"whole float", 3.f},
      {"negative zero", -0.f},
      {"denormal", std::numeric_limits<float>::denorm_min()},
      {"largest", FLT_MAX},
      {"minus infinity", -inf},
      {"nan", std::numeric_limits<float>::quiet_NaN()},
      {"text", std::string("Purchased")},
      {"empty", std::string()},
      {"digits text", std::string("12")},
      {"nul inside", std::string("a\0b", 3)},
      {"utf8", std::string("Ünïcødé 車 \xF0\x9F\x9A\x97")},
      {"long", std::string(100000, 'x')},
  };
  {
    auto prefs = SqlitePrefs::open(file_);
    ASSERT_TRUE(prefs->isDurable());
    for (const auto& [key, value] : cases) write(*prefs, key, value);
    prefs->endFrame();
  }
  auto prefs = SqlitePrefs::open(file_);
  EXPECT_EQ(prefs->size(), cases.size());
  for (const auto& [key, value] : cases) {
    SCOPED_TRACE(key);
    if (const int* i = std::get_if<int>(&value)) {
      EXPECT_EQ(prefs->typeOf(key), PrefType::Int);
      // The default of -7 is not among the stored values, so a missing key cannot pass as a match.
      EXPECT_EQ(prefs->getInt(key, -7), *i);
    } else if (const float* f = std::get_if<float>(&value)) {
      EXPECT_EQ(prefs->typeOf(key), PrefType::Float);
      // Compares bits because NaN is unequal to itself and -0 equals 0.
      EXPECT_EQ(std::bit_cast<std::uint32_t>(prefs->getFloat(key, -7.f)), std::bit_cast<std::uint32_t>(*f));
    } else {
      EXPECT_EQ(prefs->typeOf(key), PrefType::String);
      EXPECT_EQ(prefs->getString(key, "default"), std::get<std::string>(value));
    }
  }
}

TEST_F(SqlitePrefsTest, KeysAndTextThatLookLikeSqlRoundTripUnchanged) {
  // Includes quotes, parameter markers, wildcards and the empty key. "nul" and "nul\0key" would
  // become one key if names were cut at the zero byte.
  const std::vector<std::string> hostile = {
      "'", "''", "\"", "a'); DROP TABLE prefs; --", "x\" ; DELETE FROM prefs; --", "semi;colon", "?1", ":key",
      "@v $w", "%_*", "", "nul", std::string("nul\0key", 7), "Achievement Unlocked: You're A Star!",
  };
  {
    auto prefs = SqlitePrefs::open(file_);
    // Sits in the table before the odd keys arrive, so a statement that dropped or emptied the
    // table would take it along.
    prefs->setInt("canary", 1);
    prefs->endFrame();
    for (size_t i = 0; i < hostile.size(); ++i) {
      prefs->setString(hostile[i], hostile[i]);
      prefs->setInt(hostile[i] + "#", static_cast<int>(i));
    }
    prefs->endFrame();
    prefs->deleteKey(hostile[3]);  // deletes must bind too
    prefs->endFrame();
  }
  auto prefs = SqlitePrefs::open(file_);
  EXPECT_EQ(prefs->getInt("canary"), 1);
  // One canary plus two entries for each of 14 strings, less the deleted one, gives 28.
  EXPECT_EQ(prefs->size(), 1 + 2 * hostile.size() - 1);
  for (size_t i = 0; i < hostile.size(); ++i) {
    SCOPED_TRACE(i);
    // Index 3 was deleted, while its "#" companion must still be there.
    EXPECT_EQ(prefs->hasKey(hostile[i]), i != 3);
    if (i != 3) {
      EXPECT_EQ(prefs->getString(hostile[i], "missing"), hostile[i]);
    }
    EXPECT_EQ(prefs->getInt(hostile[i] + "#", -1), static_cast<int>(i));
  }
}

TEST_F(SqlitePrefsTest, KilledProcessKeepsCommittedFramesAndLosesOnlyTheCurrentOne) {
  {
    // Closed before the fork, since an SQLite connection must not be carried into a child process.
    auto earlierRun = SqlitePrefs::open(file_);
    earlierRun->setInt("old", 1);
    earlierRun->setInt("retyped", 1);
  }
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    auto prefs = SqlitePrefs::open(file_);
    // _exit skips the exit handlers and buffered output copied from the parent. The separate codes
    // 3 and 4 show where the child stopped.
    if (!prefs->isDurable()) _exit(3);
    prefs->setInt("coins", 250);
    prefs->setFloat("MusicVolume", 0.25f);
    prefs->setString("userName", "Player Name");
    prefs->endFrame();
    // The second commit changes rows from the earlier run: one is deleted and the other gets a new
    // type.
    prefs->deleteKey("old");
    prefs->setString("retyped", "now text");
    prefs->endFrame();
    prefs->setInt("coins", 999);
    prefs->setInt("uncommitted", 7);
    // SIGKILL cannot be caught, so no destructor runs and the pending writes are not committed.
    raise(SIGKILL);
    _exit(4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Makes sure the child died by the signal; an early exit would make the checks below
  // meaningless.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended with status " << status;
  // The committed frames sit in the write-ahead log: nothing was checkpointed or closed.
  ASSERT_TRUE(fs::exists(withSuffix(file_, "-wal")));
  EXPECT_GT(fs::file_size(withSuffix(file_, "-wal")), 0u);

  auto prefs = SqlitePrefs::open(file_);
  // The value 999 was set after the last commit, so the committed 250 comes back.
  EXPECT_EQ(prefs->getInt("coins"), 250);
  EXPECT_EQ(prefs->getFloat("MusicVolume", 1.f), 0.25f);
  EXPECT_EQ(prefs->getString("userName"), "Player Name");
  EXPECT_FALSE(prefs->hasKey("old"));
  EXPECT_EQ(prefs->getString("retyped"), "now text");
  EXPECT_FALSE(prefs->hasKey("uncommitted"));
  EXPECT_EQ(prefs->size(), 4u);
}

TEST_F(SqlitePrefsTest, DeleteAllFollowedByWritesInOneFrameKeepsOnlyTheNewWrites) {
  {
    auto prefs = SqlitePrefs::open(file_);
    prefs->setInt("a", 1);
    prefs->setInt("b", 2);
    // Commits a and b first, so that deleteAll has stored rows to remove and not just pending
    // writes.
    prefs->flush();
    prefs->deleteAll();
    // Order within the frame matters: if the delete were applied after the writes, b and c would
    // be lost too.
    prefs->setInt("b", 3);
    prefs->setString("c", "x");
    // No endFrame: closing the store commits.
  }
  auto prefs = SqlitePrefs::open(file_);
  EXPECT_EQ(prefs->size(), 2u);
  EXPECT_FALSE(prefs->hasKey("a"));
  EXPECT_EQ(prefs->getInt("b"), 3);
  EXPECT_EQ(prefs->getString("c"), "x");
}

// One way to spoil a file, and whether the store must set that file aside or can use it in place.
struct BadFileCase {
  const char* name;
  void (*make)(const fs::path& file);
  bool movedAside;
};

const BadFileCase kBadFiles[] = {
    {"garbage",
     [](const fs::path& f) {
       std::string bytes;
       // Computed bytes give the same garbage on each run.
       for (int i = 0; i < 8192; ++i) bytes += static_cast<char>((i * 7919) & 0xff);
       writeBytes(f, "not a preference store\n" + bytes);
     },
     true},
    {"damaged header",
     [](const fs::path& f) {
       // The temporary store closes at the end of this statement, so the file is complete when it
       // is read back.
       SqlitePrefs::open(f)->setInt("coins", 10);
       std::string bytes = readBytes(f);
       ASSERT_GT(bytes.size(), 100u);
       // The SQLite header is 100 bytes long and its first 16 hold the format's signature. Keeping
       // those makes the file look like a database whose remaining header fields are unusable.
       for (size_t i = 16; i < 100; ++i) bytes[i] = '\xff';
       writeBytes(f, bytes);
     },
     true},
    {"another program's database", [](const fs::path& f) { runSql(f, "CREATE TABLE scores (name TEXT, points INTEGER)"); }, true},
    {"prefs table of another shape", [](const fs::path& f) { runSql(f, "CREATE TABLE prefs (key TEXT, value)"); }, true},
    {"empty file", [](const fs::path& f) { writeBytes(f, ""); }, false},
};

TEST_F(SqlitePrefsTest, UnusableFileIsMovedAsideWithOneErrorAndAFreshStoreStarts) {
  // The suffix is eight digits, a dash and six digits.
  const std::regex asideName(R"(prefs\.sqlite3\.corrupt-\d{8}-\d{6})");
  int index = 0;
  for (const BadFileCase& c : kBadFiles) {
    SCOPED_TRACE(c.name);
    // A folder per case keeps the files set aside by earlier cases out of the count.
    const fs::path file = dir_ / std::to_string(index++) / SqlitePrefs::kFileName;
    c.make(file);
    // Read before opening, because open() may move the file and start a new one in its place.
    const std::string original = readBytes(file);

    // Starts after the file is made, so messages from that preparation are not counted.
    LogCapture log;
    auto prefs = SqlitePrefs::open(file);
    EXPECT_TRUE(prefs->isDurable());
    EXPECT_EQ(prefs->size(), 0u);
    const std::vector<fs::path> aside = movedAside(file);
    // SQLite treats an empty file as a new database, so that case needs no move and logs no error.
    if (c.movedAside) {
      ASSERT_EQ(aside.size(), 1u);
      EXPECT_TRUE(std::regex_match(aside[0].filename().string(), asideName)) << aside[0];
      // Comparing inside EXPECT_TRUE keeps a failure from printing the binary content.
      EXPECT_TRUE(readBytes(aside[0]) == original) << "the file moved aside differs from the broken one";
      ASSERT_EQ(errorCount(log), 1);
      EXPECT_TRUE(log.contains(file.string()));
      EXPECT_TRUE(log.contains(aside[0].string()));
    } else {
      EXPECT_TRUE(aside.empty());
      EXPECT_EQ(errorCount(log), 0);
    }

    prefs->setInt("coins", 5);
    // Closing commits the value before the file is opened again.
    prefs.reset();
    EXPECT_EQ(SqlitePrefs::open(file)->getInt("coins"), 5);
  }
}

TEST_F(SqlitePrefsTest, SecondBrokenFileDoesNotReplaceTheFirstOneMovedAside) {
  writeBytes(file_, std::string(4096, 'A'));
  SqlitePrefs::open(file_);
  // Overwrites the fresh store that the first open left at the same path.
  writeBytes(file_, std::string(4096, 'B'));
  SqlitePrefs::open(file_);
  const std::vector<fs::path> aside = movedAside(file_);
  // Both opens can fall within the same second, so a name built from the time alone could clash;
  // both files must survive.
  ASSERT_EQ(aside.size(), 2u);
  EXPECT_NE(readBytes(aside[0]), readBytes(aside[1]));
}

TEST_F(SqlitePrefsTest, LocationThatCannotHoldAFileFallsBackToMemory) {
  // A regular file where the folder should be: fails for every user, root included.
  writeBytes(dir_ / "blocker", "x");
  const fs::path file = dir_ / "blocker" / SqlitePrefs::kFileName;
  LogCapture log;
  auto prefs = SqlitePrefs::open(file);
  ASSERT_NE(prefs, nullptr);
  EXPECT_FALSE(prefs->isDurable());
  EXPECT_EQ(errorCount(log), 1);
  EXPECT_TRUE(log.contains(file.string()));
  prefs->setInt("coins", 3);
  // Without a file behind it, committing must still work as a call and leave the values readable.
  prefs->endFrame();
  prefs->flush();
  EXPECT_EQ(prefs->getInt("coins"), 3);
  // The file in the way belongs to someone else and must keep its content.
  EXPECT_EQ(readBytes(dir_ / "blocker"), "x");
}

}  // namespace
}  // namespace qz
