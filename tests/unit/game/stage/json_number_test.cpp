// Numbers in stage and table files read the same on every platform and in
// every locale: what a float can hold is taken (rounded as a float would
// be), what it cannot is an error naming the text.
#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/stage/json_document.h"

namespace {

using Veltrane::json_io::Node;
using Veltrane::json_io::Reader;

struct FloatCase {
  const char* text;
  bool ok;
  float value;
};

void CheckFloats() {
  const FloatCase cases[] = {
      {"0", true, 0.f},
      {"-1.5", true, -1.5f},
      {"0.1", true, 0.1f},
      {"2.5e3", true, 2500.f},
      {"1E-2", true, 0.01f},
      {"1e-50", true, 0.f},  // below the smallest float: rounds to zero
      {"3.4028234e38", true, std::numeric_limits<float>::max()},
      {"3.4028235e38", true, std::numeric_limits<float>::max()},  // rounds down, as a float parse does
      {"3.5e38", false, 0.f},
      {"1e400", false, 0.f},
      {"-1e39", false, 0.f},
  };
  Reader reader("Test", "numbers.json");
  for (const FloatCase& c : cases) {
    Node n;
    n.type = Node::Type::Number;
    n.text = c.text;
    float out = -7.f;
    EXPECT_EQ(reader.ReadFloat(n, "x", out), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(out, c.value) << c.text;
  }
}

TEST(JsonNumbers, FloatsReadAsAFloatParseWouldReadThem) { CheckFloats(); }

TEST(JsonNumbers, ALocaleWithADecimalCommaChangesNothing) {
  // Only where such a locale is installed; the C locale run above holds
  // the same table.
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
    GTEST_SKIP() << "no locale with a decimal comma installed";
  CheckFloats();
  std::setlocale(LC_NUMERIC, before.c_str());
}

}  // namespace

namespace {

// Where the standard library has no float to_chars the game writes numbers
// with its own shortest form; it must give the very same text, or stage
// files would change under a designer's hands from one platform to another.
TEST(JsonNumbers, TheShortestFormMatchesToChars) {
  std::vector<float> values = {1.f,     -1.f,    0.5f,      0.1f,     100.f,   123456.f, 1234567.f, 1e7f,
                               1e10f,   1.5e10f, 1e-4f,     1e-5f,    0.0001f, 3.14159f, 1.f / 3.f, -2.5e-7f,
                               1e-45f,  3e38f,   16777216.f, 0.25f,   1e21f,   12.f,     120.f,     1e3f};
  values.push_back(std::numeric_limits<float>::max());
  values.push_back(std::numeric_limits<float>::min());
  values.push_back(std::numeric_limits<float>::denorm_min());
  // A spread over many exponents and mantissas.
  uint32_t bits = 0x3f800000u;
  for (int i = 0; i < 5000; ++i) {
    bits = bits * 1664525u + 1013904223u;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    if (std::isfinite(f)) values.push_back(f);
  }
  for (float v : values) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    ASSERT_EQ(Veltrane::json_io::ShortestFloatText(v), std::string(buf, r.ptr)) << v;
  }
}

}  // namespace
