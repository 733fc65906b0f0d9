/*
 * Checks the lookups that turn an enum value into an object template or an emissive colour, and
 * the file form of the colour table. The two define components use the enum value as an index into
 * a list and answer null, without logging, when the list has no such entry. The colour table is
 * tested in memory first and then through its loader, with the shipped asset, a save and load
 * round trip, and saved text spoiled in one place. DistinctTable feeds both the lookup test and
 * the round trip, so its values matter to each.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/stage/assets_dir.h"
#include "game/stage/energy_box_color_table.h"
#include "game/stage/energy_box_color_table_io.h"
#include "game/stage/gimmick_define.h"
#include "game/stage/json_document.h"
#include "game/stage/laser_define.h"
#include "support/world.h"

namespace {

using namespace Veltrane;
using TemplateList = std::vector<engine::Ref<engine::GameObject>>;

// Makes templates named by the prefix and their index, such as "beam0" to "beam4" for a count of
// five. Callers keep the list so that a lookup's answer can be compared with the entry by pointer.
TemplateList MakeTemplates(engine::Engine& e, int count, const char* prefix) {
  TemplateList list;
  for (int i = 0; i < count; ++i) list.emplace_back(e.CreateTemplate(prefix + std::to_string(i)));
  return list;
}

TEST(GimmickDefine, AnswersTheEntryAtTheKindOrNone) {
  testing_support::World w;
  auto* holder = w.engine.CreateGameObject("GimmickDefine");
  auto* define = holder->AddComponent<GimmickDefine>();
  // Started after the component exists, so the final check for an empty log covers the lookups and
  // not the set-up.
  engine::LogCapture log;

  // No list, then an empty list.
  EXPECT_EQ(define->GetGimmickTemplate(REFLECTOR), nullptr);
  // An empty list has no index 0 either, so even the first kind must answer null.
  define->SetGimmickTemplates(TemplateList{});
  EXPECT_EQ(define->GetGimmickTemplate(LASER_LAUNCHER), nullptr);

  // Ten entries cover the kinds 0 to 9, one each. The value 10 tested below is therefore the first
  // index past the end.
  const TemplateList ten = MakeTemplates(w.engine, 10, "gimmick");
  define->SetGimmickTemplates(ten);
  EXPECT_EQ(define->GetGimmickTemplate(LASER_LAUNCHER), ten[0].Get());
  EXPECT_EQ(define->GetGimmickTemplate(REFLECTOR), ten[1].Get());
  EXPECT_EQ(define->GetGimmickTemplate(ROTATE_TABLE_CONTAINER), ten[9].Get());
  EXPECT_EQ(define->GetGimmickTemplate(OBJECT_KIND::_NONE), nullptr);
  EXPECT_EQ(define->GetGimmickTemplate(static_cast<OBJECT_KIND>(10)), nullptr);
  EXPECT_TRUE(log.lines().empty());
}

TEST(LaserDefine, AnswersTheEntryAtTheColourOrNone) {
  testing_support::World w;
  auto* define = w.engine.CreateGameObject("LaserDefine")->AddComponent<LaserDefine>();
  engine::LogCapture log;

  // Missing lists answer none instead of failing.
  EXPECT_EQ(define->GetLaserTemplate(LaserTypes::RED), nullptr);
  EXPECT_EQ(define->GetLaserHitSparkTemplate(LaserTypes::RED), nullptr);

  // Five beams against six sparks makes PURPLE, index 5, fall past the end of one list and on the
  // last entry of the other. Mixing up the two lists, or checking one against the other's size,
  // would show.
  const TemplateList beams = MakeTemplates(w.engine, 5, "beam");
  const TemplateList sparks = MakeTemplates(w.engine, 6, "spark");
  define->SetLaserTemplates(beams);
  define->SetLaserHitSparkTemplates(sparks);
  EXPECT_EQ(define->GetLaserTemplate(LaserTypes::BLUE), beams[1].Get());
  EXPECT_EQ(define->GetLaserTemplate(LaserTypes::ORANGE), beams[4].Get());
  EXPECT_EQ(define->GetLaserTemplate(LaserTypes::PURPLE), nullptr);
  EXPECT_EQ(define->GetLaserTemplate(static_cast<LaserTypes::LASER_TYPE>(-1)), nullptr);
  // The two lists are read independently.
  EXPECT_EQ(define->GetLaserHitSparkTemplate(LaserTypes::PURPLE), sparks[5].Get());
  EXPECT_EQ(define->GetLaserHitSparkTemplate(LaserTypes::GREEN), sparks[2].Get());
  EXPECT_TRUE(log.lines().empty());
}

TEST(LaserDefine, ACopyMadeFromATemplateKeepsItsLists) {
  testing_support::World w;
  const TemplateList beams = MakeTemplates(w.engine, 6, "beam");
  auto* tpl = w.engine.CreateTemplate("Registry");
  // Only the beam list is set here, so the copy must also answer null for a spark.
  tpl->AddComponent<LaserDefine>()->SetLaserTemplates(beams);
  tpl->AddComponent<GimmickDefine>()->SetGimmickTemplates(beams);

  auto* copy = w.engine.Instantiate(*tpl);
  ASSERT_NE(copy->GetComponent<LaserDefine>(), nullptr);
  // The copied list still refers to the same templates as the original. Instantiating the registry
  // does not clone the templates it lists.
  EXPECT_EQ(copy->GetComponent<LaserDefine>()->GetLaserTemplate(LaserTypes::YELLOW), beams[3].Get());
  EXPECT_EQ(copy->GetComponent<LaserDefine>()->GetLaserHitSparkTemplate(LaserTypes::RED), nullptr);
  EXPECT_EQ(copy->GetComponent<GimmickDefine>()->GetGimmickTemplate(FOCUS), beams[2].Get());
}

// Every colour field set to something different, to catch a lookup that
// picks a field by position instead of by name.
EnergyBoxColorTable DistinctTable() {
  // Maximum colours vary only in red and minimum colours only in green, both from 0.1 to 0.6 in
  // the same colour order. A lookup that took the wrong half of a pair would read 0 in the channel
  // the test looks at.
  EnergyBoxColorTable t;
  t.redMaxEmissiveColor = {0.1f, 0, 0, 1};
  t.blueMaxEmissiveColor = {0.2f, 0, 0, 1};
  t.greenMaxEmissiveColor = {0.3f, 0, 0, 1};
  t.yellowMaxEmissiveColor = {0.4f, 0, 0, 1};
  t.orangeMaxEmissiveColor = {0.5f, 0, 0, 1};
  t.purpleMaxEmissiveColor = {0.6f, 0, 0, 1};
  t.redMinEmissiveColor = {0, 0.1f, 0, 1};
  t.blueMinEmissiveColor = {0, 0.2f, 0, 1};
  t.greenMinEmissiveColor = {0, 0.3f, 0, 1};
  t.yellowMinEmissiveColor = {0, 0.4f, 0, 1};
  t.orangeMinEmissiveColor = {0, 0.5f, 0, 1};
  t.purpleMinEmissiveColor = {0, 0.6f, 0, 1};
  return t;
}

TEST(EnergyBoxColorTable, PairsAreChosenByColourName) {
  const EnergyBoxColorTable t = DistinctTable();
  // The order must match the values in DistinctTable, because the expected number is worked out
  // from the index. GREEN, for example, is at index 2 and expects 0.1 * 3 = 0.3.
  const LaserTypes::LASER_TYPE types[] = {LaserTypes::RED,    LaserTypes::BLUE,   LaserTypes::GREEN,
                                          LaserTypes::YELLOW, LaserTypes::ORANGE, LaserTypes::PURPLE};
  for (int i = 0; i < 6; ++i) {
    const float expected = 0.1f * static_cast<float>(i + 1);
    EXPECT_FLOAT_EQ(t.GetMaxEmissiveColor(types[i]).r, expected) << i;
    EXPECT_FLOAT_EQ(t.GetMinEmissiveColor(types[i]).g, expected) << i;
  }
  // Covers a value below the range, the first one past PURPLE and one far outside. Each gives
  // white for both ends of the pulse.
  for (int bad : {-1, 6, 100}) {
    EXPECT_EQ(t.GetMaxEmissiveColor(static_cast<LaserTypes::LASER_TYPE>(bad)), engine::Color::White()) << bad;
    EXPECT_EQ(t.GetMinEmissiveColor(static_cast<LaserTypes::LASER_TYPE>(bad)), engine::Color::White()) << bad;
  }
}

// With no file loaded, the minimum equals the maximum for the colours checked, so the glow would
// stand still. Orange takes the yellow value and purple the red one; the separate default pair
// does differ, running from black to white.
TEST(EnergyBoxColorTable, DefaultsDoNotPulseAndBorrowOrangeAndPurple) {
  const EnergyBoxColorTable t;
  EXPECT_EQ(t.GetMinEmissiveColor(LaserTypes::GREEN), engine::Color(0, 1, 0, 1));
  EXPECT_EQ(t.GetMaxEmissiveColor(LaserTypes::GREEN), engine::Color(0, 1, 0, 1));
  const engine::Color yellow(1.f, 235.f / 255.f, 4.f / 255.f, 1.f);
  EXPECT_EQ(t.GetMaxEmissiveColor(LaserTypes::YELLOW), yellow);
  EXPECT_EQ(t.GetMaxEmissiveColor(LaserTypes::ORANGE), yellow);
  EXPECT_EQ(t.GetMinEmissiveColor(LaserTypes::ORANGE), yellow);
  EXPECT_EQ(t.GetMaxEmissiveColor(LaserTypes::PURPLE), engine::Color(1, 0, 0, 1));
  EXPECT_EQ(t.GetMinEmissiveColor(LaserTypes::PURPLE), engine::Color(1, 0, 0, 1));
  EXPECT_EQ(t.defaultMinEmissiveColor, engine::Color(0, 0, 0, 1));
  EXPECT_EQ(t.defaultMaxEmissiveColor, engine::Color(1, 1, 1, 1));
}

TEST(EnergyBoxColorTableFile, ShippedTableGivesEveryColourItsOwnPulse) {
  engine::LogCapture log;
  const auto table = EnergyBoxColorTableLoader::LoadResource(AssetsDirectory());
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(log.lines().empty());

  const LaserTypes::LASER_TYPE types[] = {LaserTypes::RED,    LaserTypes::BLUE,   LaserTypes::GREEN,
                                          LaserTypes::YELLOW, LaserTypes::ORANGE, LaserTypes::PURPLE};
  for (auto type : types) {
    // The glow visibly pulses: the minimum is a darker version of the maximum.
    const engine::Color max = table->GetMaxEmissiveColor(type);
    const engine::Color min = table->GetMinEmissiveColor(type);
    // The channel checks below also hold for equal colours, so this line is what demands an actual
    // difference between the two ends.
    EXPECT_NE(min, max) << type;
    EXPECT_LE(min.r, max.r);
    EXPECT_LE(min.g, max.g);
    EXPECT_LE(min.b, max.b);
  }
  // Compares every ordered pair of different colours, 6 * 5 = 30 in all, but only by their
  // maximum.
  for (auto a : types)
    for (auto b : types)
      if (a != b) {
        EXPECT_NE(table->GetMaxEmissiveColor(a), table->GetMaxEmissiveColor(b)) << a << " vs " << b;
      }
  // Orange and purple are pinned to exact values because the built-in defaults would give yellow
  // and red for them.
  EXPECT_EQ(table->GetMaxEmissiveColor(LaserTypes::ORANGE), engine::Color(1.f, 0.45f, 0.f, 1.f));
  EXPECT_EQ(table->GetMaxEmissiveColor(LaserTypes::PURPLE), engine::Color(0.65f, 0.1f, 1.f, 1.f));

  // The shipped file is in the saver's own form.
  std::string text, why;
  ASSERT_TRUE(json_io::ReadTextFile(AssetsDirectory() / "Resources" / "EnergyBoxColorTable.asset", text, why)) << why;
  EXPECT_EQ(EnergyBoxColorTableLoader::SaveToString(*table).value_or(""), text);
}

TEST(EnergyBoxColorTableFile, RoundTripsAndReportsBadFields) {
  const EnergyBoxColorTable original = DistinctTable();
  const std::string text = EnergyBoxColorTableLoader::SaveToString(original).value();
  const auto back = EnergyBoxColorTableLoader::LoadFromString(text, "colors.asset");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetMaxEmissiveColor(LaserTypes::PURPLE), original.purpleMaxEmissiveColor);
  EXPECT_EQ(back->GetMinEmissiveColor(LaserTypes::BLUE), original.blueMinEmissiveColor);
  EXPECT_EQ(EnergyBoxColorTableLoader::SaveToString(*back).value(), text);

  // The first occurrence of `from` in the saved text becomes `to`. The message is the part of the
  // log line between the fixed prefix and the closing dots.
  struct Fault {
    std::string from, to, message;
  };
  // The search texts rely on DistinctTable's numbers. A red of 0.3 first appears in
  // greenMaxEmissiveColor, and a green of 0.2 belongs to blueMinEmissiveColor, so each edit hits
  // the field named in its message.
  const Fault faults[] = {
      {"\"blueMinEmissiveColor\"", "\"blueMinEmissiveColour\"", "colors.asset: blueMinEmissiveColour: unknown field"},
      {"{\"r\": 0.0, \"g\": 0.2, \"b\": 0.0, \"a\": 1.0}", "{\"r\": 0.0, \"g\": 0.2, \"b\": 0.0}",
       "colors.asset: blueMinEmissiveColor.a: field is missing"},
      {"{\"r\": 0.3,", "{\"r\": \"0.3\",", "colors.asset: greenMaxEmissiveColor.r: expected a number, found a string"},
      {"{\"r\": 0.6,", "{\"r\": 1e39,", "colors.asset: purpleMaxEmissiveColor.r: 1e39 is out of the range of a 32-bit float"},
  };
  for (const Fault& f : faults) {
    std::string broken = text;
    const auto at = broken.find(f.from);
    // Stops the test if the saved form has changed and the search text is no longer in it;
    // replacing at npos would throw.
    ASSERT_NE(at, std::string::npos) << f.from;
    broken.replace(at, f.from.size(), f.to);
    engine::LogCapture log;
    EXPECT_EQ(EnergyBoxColorTableLoader::LoadFromString(broken, "colors.asset"), nullptr) << f.message;
    // Exactly one line is allowed per broken file. The misspelt field also leaves
    // blueMinEmissiveColor missing, yet only the unknown name is reported.
    ASSERT_EQ(log.lines().size(), 1u) << f.message;
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
    EXPECT_EQ(log.lines()[0].text, "Error - EnergyBoxColorTableLoader::Load() - " + f.message + "...");
  }
}

}  // namespace
