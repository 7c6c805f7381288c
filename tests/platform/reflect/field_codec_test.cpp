/*
 * Checks that JSON text is read into typed C++ values and written back, and that unsuitable text
 * is refused with a message saying where and why. readAs gives each case a fresh reader set to the
 * same file, object and field, so the start of a message is predictable. The first test walks
 * through the accepted forms, reusing its targets between reads; the second hides the target types
 * behind one function signature so that a single table can cover them. Both lean on the small enum
 * and record described here.
 */
#include "platform/reflect/field_codec.h"

#include <gtest/gtest.h>

#include <functional>

namespace qz {
namespace {

// The order of the enumerators matters to the tests: a written 1 must read as Large, and 3, one
// past Huge, must be refused. The names in QZ_ENUM follow the same order.
enum class CodecTestSize { Small, Large, Huge };
QZ_ENUM(CodecTestSize, "Small", "Large", "Huge");

struct CodecTestLap {
  int laps = 0;
  // Not empty on purpose of the check below: a title that was skipped can be told from one that
  // was overwritten with an empty string.
  std::string title = "untitled";
  std::vector<bool> flags;
};
QZ_RECORD(CodecTestLap) {
  r.field("laps", &CodecTestLap::laps);
  r.field("title", &CodecTestLap::title);
  r.field("flags", &CodecTestLap::flags);
}

// The text is parsed as JSON first, so a string value needs its own quotes inside the C++ literal,
// as in "\"Huge\"". Malformed JSON would throw from parse instead of returning false. The error is
// replaced on each call, so one string can serve many reads.
template <typename T>
bool readAs(const char* text, T& out, std::string& error) {
  FieldReader r("scenes/T.json");
  r.setObject("/Car");
  r.setField("Probe.value");
  const bool ok = FieldCodec<T>::read(out, nlohmann::json::parse(text), r);
  error = r.error();
  EXPECT_EQ(ok, error.empty()) << "a refusal must leave a message, a success none";
  return ok;
}

TEST(FieldCodec, AcceptsEachWrittenForm) {
  std::string err;
  float f = 0;
  EXPECT_TRUE(readAs("3", f, err));
  EXPECT_EQ(f, 3.f);

  CodecTestSize size = CodecTestSize::Small;
  EXPECT_TRUE(readAs("\"Huge\"", size, err));
  EXPECT_EQ(size, CodecTestSize::Huge);
  EXPECT_TRUE(readAs("1", size, err));
  EXPECT_EQ(size, CodecTestSize::Large);

  Color c;
  EXPECT_TRUE(readAs("\"#FF000080\"", c, err));
  EXPECT_EQ(c.r, 1.f);
  // The last two hex digits are alpha: 0x80 is 128, so alpha is 128 / 255, about 0.502.
  EXPECT_NEAR(c.a, 128.f / 255.f, 1e-6f);
  EXPECT_TRUE(readAs("[0.5, 0.25, 0]", c, err));
  // The array has no fourth number, so alpha must come back as 1, not as the 0.502 left in c by
  // the previous read.
  EXPECT_EQ(c, (Color{0.5f, 0.25f, 0.f, 1.f}));

  Quaternion q;
  EXPECT_TRUE(readAs("[0, 90, 0]", q, err));
  EXPECT_TRUE(Quaternion::approxEqual(q, Quaternion::euler(0, 90, 0)));
  EXPECT_TRUE(readAs("{\"x\": 0, \"y\": 0, \"z\": 0, \"w\": 1}", q, err));
  EXPECT_EQ(q, Quaternion::identity());

  Rect a, b;
  EXPECT_TRUE(readAs("{\"x\": 1, \"y\": 2, \"width\": 3, \"height\": 4}", a, err));
  EXPECT_TRUE(readAs("[1, 2, 3, 4]", b, err));
  EXPECT_EQ(a, b);

  CodecTestLap lap;
  EXPECT_TRUE(readAs("{\"laps\": 2, \"flags\": [true, false]}", lap, err));
  EXPECT_EQ(lap.laps, 2);
  EXPECT_EQ(lap.title, "untitled");  // fields not written keep their defaults
  EXPECT_EQ(lap.flags, (std::vector<bool>{true, false}));

  // Written back, every form reads as the same value.
  nlohmann::json out;
  FieldWriter w;
  FieldCodec<CodecTestSize>::write(CodecTestSize::Large, out, w);
  EXPECT_EQ(out, "Large");
  // The same JSON value held the string "Large" a moment ago; writing the record has to replace
  // it, or the read below would fail.
  FieldCodec<CodecTestLap>::write(lap, out, w);
  CodecTestLap again;
  FieldReader r;
  ASSERT_TRUE(FieldCodec<CodecTestLap>::read(again, out, r));
  EXPECT_EQ(again.laps, 2);
  EXPECT_EQ(again.flags, lap.flags);
}

TEST(FieldCodec, RefusalsNameTheFieldAndTheProblem) {
  struct Case {
    const char* text;
    std::function<bool(const char*, std::string&)> read;
    const char* where;
    const char* what;
  };
  // Wraps readAs for the type of proto. The lambda keeps its own copy as the target, and is
  // mutable because reading takes that copy by non-const reference.
  auto as = [](auto proto) {
    return [proto](const char* text, std::string& err) mutable { return readAs(text, proto, err); };
  };
  // A nested failure extends the path: the bad second element of [1, "x"] is reported at
  // Probe.value[1], a bad laps at Probe.value.laps. 3000000000 is a whole number but above the
  // 32-bit int limit of 2147483647, hence a range message and not a type one.
  const Case cases[] = {
      {"1.5", as(int{}), "Probe.value", "expected an integer"},
      {"3000000000", as(int{}), "Probe.value", "in range"},
      {"\"fast\"", as(float{}), "Probe.value", "expected a number"},
      {"1", as(bool{}), "Probe.value", "true or false"},
      {"\"Tiny\"", as(CodecTestSize{}), "Probe.value", "one of Small, Large, Huge"},
      {"3", as(CodecTestSize{}), "Probe.value", "out of range"},
      {"[255, 0, 0]", as(Color{}), "Probe.value", "0..1"},
      {"\"red\"", as(Color{}), "Probe.value", "#RRGGBB"},
      {"[1, 2]", as(Vector3{}), "Probe.value", "[x, y, z]"},
      {"{\"x\": 0, \"y\": 0, \"z\": 0, \"w\": 0}", as(Quaternion{}), "Probe.value", "zero quaternion"},
      {"{\"lapz\": 1}", as(CodecTestLap{}), "Probe.value", "unknown field 'lapz' of CodecTestLap"},
      {"{\"laps\": \"two\"}", as(CodecTestLap{}), "Probe.value.laps", "expected an integer"},
      {"[1, \"x\"]", as(std::vector<int>{}), "Probe.value[1]", "expected an integer"},
      {"7", as(Ref<GameObject>{}), "Probe.value", "a path or null"},
      {"\"\"", as(Ref<GameObject>{}), "Probe.value", "a path or null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string err;
    EXPECT_FALSE(c.read(c.text, err));
    // The colon after the path pins its end, so an error reported at Probe.value.laps cannot pass
    // for one at Probe.value.
    EXPECT_NE(err.find(std::string("scenes/T.json: /Car: ") + c.where + ": "), std::string::npos) << err;
    EXPECT_NE(err.find(c.what), std::string::npos) << err;
  }
}

}  // namespace
}  // namespace qz
