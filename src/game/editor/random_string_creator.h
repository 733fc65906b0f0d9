// Random keys for the stages' save data: strings of lower-case letters and
// digits drawn with the engine's random source.
#pragma once

#include <string>
#include <vector>

namespace Veltrane::Utillity {

class RandomStringCreator {
 public:
  RandomStringCreator() = delete;

  // `count` characters, each drawn uniformly from Strings(); empty for a
  // count of 0 or less.
  static std::string GetRamdomString(int count);

  // The 36 one-character texts keys are made of: "a" to "z", "1" to "9",
  // "0". Filled on first use, so a key made while other statics start up
  // still finds them.
  static const std::vector<std::string>& Strings();
};

}  // namespace Veltrane::Utillity
