// Numbers in stage and table files read the same on every platform and in
// every locale: what a float can hold is taken (rounded as a float would
// be), what it cannot is an error naming the text.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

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
