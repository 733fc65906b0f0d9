/*
 * Builds random strings by drawing entries one at a time, repeats allowed, from a table that is
 * made on the first call and shared by later ones.
 */
#include "game/editor/random_string_creator.h"

#include "engine/core/time.h"

namespace Veltrane::Utillity {

namespace {

std::vector<std::string> MakeStrings() {
  std::vector<std::string> out;
  out.reserve(36);
  for (char c = 'a'; c <= 'z'; ++c) out.emplace_back(1, c);
  for (char c = '1'; c <= '9'; ++c) out.emplace_back(1, c);
  out.emplace_back("0");
  return out;
}

}  // namespace

const std::vector<std::string>& RandomStringCreator::Strings() {
  static const std::vector<std::string> m_strings = MakeStrings();
  return m_strings;
}

std::string RandomStringCreator::GetRamdomString(int count) {
  std::string s;
  if (count <= 0) return s;
  s.reserve(static_cast<size_t>(count));
  const std::vector<std::string>& strings = Strings();
  const int size = static_cast<int>(strings.size());
  // The index relies on Range leaving out its upper bound: with 36 entries, 35 is the last valid
  // one.
  for (int i = 0; i < count; ++i) s += strings[static_cast<size_t>(engine::Random::Range(0, size))];
  return s;
}

}  // namespace Veltrane::Utillity
