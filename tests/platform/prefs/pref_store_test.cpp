/*
 * Checks the typed key-value store through its in-memory form, then the change hooks offered to
 * subclasses, and last the static facade that forwards to whichever store is in use. A key holds
 * one value of one type, and reads of another type give the caller's default. The write counter is
 * shared by the whole process, so tests compare differences and not totals.
 */
#include "platform/prefs/pref_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/prefs/memory_prefs.h"
#include "platform/prefs/prefs.h"
#include "support/process_guard.h"

namespace qz {
namespace {

// What every typed read of a key returns, given the defaults -1 / -1.5 / "def".
struct TypedCase {
  const char* name;
  void (*write)(PrefStore&);
  int asInt;
  float asFloat;
  const char* asString;
  PrefType type;
};

// The last three rows write the key twice with different types: the later write replaces both
// value and type. No conversion takes place, so the text "7" read as an int gives -1.
const TypedCase kTypedCases[] = {
    {"int", [](PrefStore& s) { s.setInt("k", 42); }, 42, -1.5f, "def", PrefType::Int},
    {"float", [](PrefStore& s) { s.setFloat("k", 2.f); }, -1, 2.f, "def", PrefType::Float},
    {"text", [](PrefStore& s) { s.setString("k", "7"); }, -1, -1.5f, "7", PrefType::String},
    {"empty text", [](PrefStore& s) { s.setString("k", ""); }, -1, -1.5f, "", PrefType::String},
    {"int over text", [](PrefStore& s) { s.setString("k", "x"); s.setInt("k", 3); }, 3, -1.5f, "def", PrefType::Int},
    {"text over float", [](PrefStore& s) { s.setFloat("k", 1.f); s.setString("k", "y"); }, -1, -1.5f, "y", PrefType::String},
    {"float over int", [](PrefStore& s) { s.setInt("k", 5); s.setFloat("k", 0.25f); }, -1, 0.25f, "def", PrefType::Float},
};

TEST(PrefStore, ReadWithAnotherTypeReturnsTheCallersDefault) {
  for (const TypedCase& c : kTypedCases) {
    SCOPED_TRACE(c.name);
    MemoryPrefs prefs;
    c.write(prefs);
    EXPECT_EQ(prefs.getInt("k", -1), c.asInt);
    EXPECT_EQ(prefs.getFloat("k", -1.5f), c.asFloat);
    EXPECT_EQ(prefs.getString("k", "def"), c.asString);
    EXPECT_EQ(prefs.typeOf("k"), c.type);
    // A change of type must not leave a second entry under the same key.
    EXPECT_EQ(prefs.size(), 1u);
  }
}

TEST(PrefStore, MissingKeysReadAsDefaultsAndDeleteRemovesOnlyTheirKey) {
  MemoryPrefs prefs;
  EXPECT_EQ(prefs.getInt("ID"), 0);
  EXPECT_EQ(prefs.getFloat("ID"), 0.f);
  EXPECT_EQ(prefs.getString("ID"), "");
  EXPECT_EQ(prefs.getInt("Level", 1), 1);
  EXPECT_FALSE(prefs.hasKey("ID"));
  EXPECT_FALSE(prefs.typeOf("ID").has_value());

  prefs.setInt("ID", 0);
  prefs.setInt("ID1", 5);
  EXPECT_TRUE(prefs.hasKey("ID"));  // present even though it holds the default
  prefs.deleteKey("ID");
  // Deleting an unknown key is allowed and changes nothing.
  prefs.deleteKey("never-written");
  EXPECT_FALSE(prefs.hasKey("ID"));
  EXPECT_EQ(prefs.getInt("ID", 1), 1);
  EXPECT_EQ(prefs.getInt("ID1"), 5);

  prefs.setString("name", "x");
  prefs.deleteAll();
  EXPECT_EQ(prefs.size(), 0u);
  EXPECT_FALSE(prefs.hasKey("ID1"));
  prefs.setInt("ID1", 2);  // usable again after deleteAll
  EXPECT_EQ(prefs.getInt("ID1"), 2);
}

// Subclasses persist what the hooks report, so a missed hook is a lost save and a spurious one
// a wasted disk write.
class RecordingPrefs final : public PrefStore {
 public:
  std::vector<std::string> calls;

 protected:
  void onWrite(std::string_view key) override { calls.push_back("write " + std::string(key)); }
  void onDelete(std::string_view key) override { calls.push_back("delete " + std::string(key)); }
  void onDeleteAll() override { calls.push_back("delete all"); }
};

TEST(PrefStore, HooksReportEveryChangeAndNothingElse) {
  RecordingPrefs prefs;
  const std::uint64_t before = Prefs::writeCount();
  prefs.setInt("a", 1);
  prefs.setInt("a", 1);        // unchanged
  prefs.setFloat("a", 1.f);    // same number, other type: a change
  prefs.setFloat("f", 0.f);
  prefs.setFloat("f", -0.f);   // differs in sign: a change
  // Since -0 equals 0, a plain comparison could not tell them apart. The default of 1 has no sign
  // bit, so a failed read would not pass either.
  EXPECT_TRUE(std::signbit(prefs.getFloat("f", 1.f)));
  prefs.setString("s", "");
  prefs.setString("s", "");    // unchanged
  prefs.deleteKey("missing");  // nothing to delete
  prefs.deleteKey("a");
  // The keys f and s are still present, yet they are reported by one "delete all" and not one by
  // one.
  prefs.deleteAll();
  EXPECT_EQ(prefs.calls, (std::vector<std::string>{"write a", "write a", "write f", "write f", "write s", "delete a",
                                                   "delete all"}));
  // Every call counts as a write, whether or not it changed anything.
  EXPECT_EQ(Prefs::writeCount() - before, 10u);
}

class PrefsFacade : public ::testing::Test {
 protected:
  test::ProcessGuard guard;
};

TEST_F(PrefsFacade, ForwardsToTheStoreInUseAndNeverLosesIt) {
  // Taken before any switch, so it names the store that the facade must return to.
  PrefStore& internal = Prefs::store();
  MemoryPrefs mine;
  Prefs::use(&mine);
  EXPECT_EQ(&Prefs::store(), &mine);
  Prefs::setInt("coins", 30);
  Prefs::setFloat("MusicVolume", 0.5f);
  Prefs::setString("sound", "off");
  EXPECT_EQ(mine.getInt("coins"), 30);
  EXPECT_EQ(Prefs::getFloat("MusicVolume", 1.f), 0.5f);
  EXPECT_EQ(Prefs::getString("sound", "on"), "off");
  EXPECT_EQ(Prefs::getInt("Level", 1), 1);
  Prefs::deleteKey("coins");
  EXPECT_FALSE(mine.hasKey("coins"));
  // Writes went to the replacement alone, not to both stores.
  EXPECT_FALSE(internal.hasKey("sound"));

  Prefs::use(nullptr);
  EXPECT_EQ(&Prefs::store(), &internal);
  {
    // The store is destroyed at the end of this block while still in use by the facade.
    auto temporary = std::make_unique<MemoryPrefs>();
    Prefs::use(temporary.get());
  }
  // The destroyed store is forgotten rather than left dangling.
  EXPECT_EQ(&Prefs::store(), &internal);
  Prefs::setInt("x", 1);
  EXPECT_EQ(internal.getInt("x"), 1);
  // Removes x from the internal store, which outlives this test body.
  Prefs::deleteAll();
}

TEST_F(PrefsFacade, WriteCountSeesEverySetAndDelete) {
  MemoryPrefs mine;
  Prefs::use(&mine);
  const std::uint64_t before = Prefs::writeCount();
  Prefs::setInt("a", 1);
  Prefs::setFloat("b", 1.f);
  Prefs::setString("c", "x");
  Prefs::store().setInt("d", 1);  // writes made through store() count too
  Prefs::deleteKey("a");
  Prefs::deleteAll();
  (void)Prefs::getInt("b");
  (void)Prefs::hasKey("b");
  // Flushing and the two reads above add nothing; the six are three sets, one set through store(),
  // one delete and one deleteAll.
  Prefs::flush();
  EXPECT_EQ(Prefs::writeCount() - before, 6u);
}

}  // namespace
}  // namespace qz
