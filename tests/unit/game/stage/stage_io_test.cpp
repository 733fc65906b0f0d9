/*
 * Exercises loading and saving of single stages and of the table that lists them, comparing
 * fields, saved text and exact log lines. A fixture holding every record type is loaded and saved
 * again, and the failure tests spoil that text, or a small generated stage, in one place. Tests
 * that need files build a ScratchAssets folder, put stages and a table in it and load from there.
 * Two rules run through the table tests: a stage that cannot be loaded keeps its slot, so later
 * stages do not move up, and a refused save leaves the old file alone. Logs are compared as whole
 * lists, so an extra line fails a test too.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/stage/assets_dir.h"
#include "game/stage/json_document.h"
#include "game/stage/stage_io.h"
#include "stage_test_support.h"

namespace {

using namespace Veltrane;
using stage_test::ReadAll;
using stage_test::ScratchAssets;
using V = engine::Vector3;

// The anchors in kStageFaults are pieces of this text, including its spaces and line breaks. A
// change to the fixture's layout or values has to be carried over to them.
std::string FixtureText() { return ReadAll(stage_test::FixtureDir() / "every_record.asset"); }

// A stage that differs from the others only by its key.
std::string SmallStage(const std::string& key) {
  // The key is what KeysOf later shows, so a test can tell which file filled which slot. The final
  // value() throws if the saver refuses the stage, which ends the calling test at once.
  StageData s;
  auto focus = std::make_shared<PlacementFocus>();
  focus->position = V(2, 0, 0);
  s.focuses.push_back(focus);
  s.saveKey = key;
  return StageLoader::SaveToString(s).value();
}

// Turns a level into a list that can be compared in one go, with order and gaps included. A slot
// whose path was refused has no path to show and appears as a bare "!", while a usable path with
// no loadable file appears as, for instance, "!Stage/missing".
std::vector<std::string> KeysOf(const LevelData& level) {
  std::vector<std::string> keys;
  // A stage that could not be loaded shows as "!" and its path.
  for (const auto& s : level.stageData) keys.push_back(!s ? "null" : s->Loaded() ? s->saveKey : "!" + s->resourcePath);
  return keys;
}

// Drops the log levels and keeps the texts in order, so one comparison covers the number, the
// order and the wording of the reports.
std::vector<std::string> Texts(const engine::LogCapture& log) {
  std::vector<std::string> out;
  for (const auto& line : log.lines()) out.push_back(line.text);
  return out;
}

TEST(StageFile, FixtureWithEveryRecordTypeLoadsAndResavesByteForByte) {
  const std::string text = FixtureText();
  ASSERT_FALSE(text.empty());
  engine::LogCapture log;
  const auto s = StageLoader::LoadFromFile(stage_test::FixtureDir() / "every_record.asset");
  ASSERT_NE(s, nullptr);
  // The message after << is evaluated only when the check fails, so the first line is never read
  // from an empty log.
  EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;

  EXPECT_EQ(s->offsetPosition, V(0.5f, -1.25f, 2.f));
  EXPECT_EQ(s->cameraType, PlayerCameraTypes::FAR);
  EXPECT_EQ(s->rotate, V(30.f, -60.f, 0.f));
  EXPECT_EQ(s->saveKey, "x7k2m9q4v1b8n3c");

  ASSERT_EQ(s->blocks.size(), 2u);
  EXPECT_EQ(s->blocks[0]->position, V(2, 0, -2));
  // Awkward floats come back bit for bit.
  EXPECT_EQ(s->blocks[1]->position.x, 0.1f);
  // Comparing with == cannot tell -0.0 from 0.0, so the sign bit is read instead.
  EXPECT_TRUE(std::signbit(s->blocks[1]->position.y));
  EXPECT_EQ(s->blocks[1]->position.z, 1e-7f);
  // These are the largest finite float and the smallest positive one, the two ends a short decimal
  // form must still reproduce.
  EXPECT_EQ(s->blocks[1]->rotation.x, std::numeric_limits<float>::max());
  EXPECT_EQ(s->blocks[1]->rotation.y, std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(s->blocks[1]->rotation.z, 359.99997f);

  ASSERT_EQ(s->throughBlocks.size(), 1u);
  EXPECT_EQ(s->throughBlocks[0]->position, V(-2, 2, 0));
  ASSERT_EQ(s->focuses.size(), 1u);
  EXPECT_EQ(s->focuses[0]->rotation, V(0, 180, 0));
  ASSERT_EQ(s->reflectors.size(), 1u);
  EXPECT_EQ(s->reflectors[0]->rotation, V(0, 135, 0));
  ASSERT_EQ(s->laserLaunchers.size(), 1u);
  EXPECT_EQ(s->laserLaunchers[0]->laserType, LaserTypes::PURPLE);

  ASSERT_EQ(s->moveContainers.size(), 1u);
  const auto& move = *s->moveContainers[0];
  EXPECT_EQ(move.startPoint, V(0, 0, -4));
  EXPECT_EQ(move.endPoint, V(0, 4, -4));
  EXPECT_EQ(move.childObjectKind, LASER_LAUNCHER);
  // The child's record is dereferenced next, so a null one has to stop the test here.
  ASSERT_NE(move.childParam, nullptr);
  EXPECT_EQ(move.childParam->vector1, V(0, 90, 0));
  // In a child's record the laser type travels as a plain integer, here in int1 for a laser
  // launcher.
  EXPECT_EQ(move.childParam->int1, LaserTypes::YELLOW);

  ASSERT_EQ(s->rotateContainers.size(), 2u);
  EXPECT_EQ(s->rotateContainers[0]->childObjectKind, REFLECTOR);
  EXPECT_EQ(s->rotateContainers[0]->childParam->vector1, V(0, 45, 0));
  // A container without a child still carries a child record. The same record set to null is one
  // of the faults refused further down.
  EXPECT_EQ(s->rotateContainers[1]->childObjectKind, OBJECT_KIND::_NONE);
  ASSERT_NE(s->rotateContainers[1]->childParam, nullptr);

  ASSERT_EQ(s->rotateTableContainers.size(), 2u);
  const auto& children = s->rotateTableContainers[0]->childObjectParams;
  using D = PlacementRotateTableContainer;
  // Both arrays run parallel to the children in the file. Entry 2, for example, is a BLOCK on the
  // LEFT side, and its vector1 has a y of 90 * 2 = 180.
  const OBJECT_KIND kinds[] = {REFLECTOR, FOCUS, BLOCK, THROUGH_BLOCK, LASER_LAUNCHER};
  const D::POSITION_DIR dirs[] = {D::FRONT, D::BACK, D::LEFT, D::RIGHT, D::TOP};
  ASSERT_EQ(children.size(), 5u);
  for (std::size_t i = 0; i < children.size(); ++i) {
    EXPECT_EQ(children[i]->childObjectKind, kinds[i]) << i;
    EXPECT_EQ(children[i]->positionDir, dirs[i]) << i;
    EXPECT_EQ(children[i]->childParam->vector1, V(0, 90.f * static_cast<float>(i), 0)) << i;
  }
  EXPECT_EQ(children[0]->childParam->vector6, V(-1, -2, -3));
  // Both ends of the 32-bit range are stored in the fixture. The integer fault below raises this
  // very int11 by one and must be refused.
  EXPECT_EQ(children[0]->childParam->int11, std::numeric_limits<int32_t>::max());
  EXPECT_EQ(children[0]->childParam->int12, std::numeric_limits<int32_t>::min());
  EXPECT_EQ(children[4]->childParam->int1, LaserTypes::GREEN);
  // A turntable with no children is valid and comes back with an empty list, not as an error.
  EXPECT_TRUE(s->rotateTableContainers[1]->childObjectParams.empty());

  EXPECT_EQ(StageLoader::SaveToString(*s).value_or(""), text);
}

// Reinterprets 32 random bits as a float and draws again on NaN or infinity, which the saver
// refuses. Only 1 pattern in 256 is of that sort, so the loop nearly always ends on its first
// pass. Drawing bits rather than numbers from a range also reaches denormals, both zeros and
// extreme exponents.
float RandomFiniteFloat(std::mt19937& rng) {
  for (;;) {
    const float f = std::bit_cast<float>(static_cast<uint32_t>(rng()));
    if (std::isfinite(f)) return f;
  }
}

TEST(StageFile, ArbitraryFloatsAndTextRoundTripExactly) {
  // The fixed seed makes the generator give the same sequence on each run, so a failure can be
  // repeated.
  std::mt19937 rng(20240611);
  auto vec = [&] { return V(RandomFiniteFloat(rng), RandomFiniteFloat(rng), RandomFiniteFloat(rng)); };
  StageData s;
  s.offsetPosition = vec();
  s.rotate = vec();
  for (int i = 0; i < 40; ++i) {
    auto b = std::make_shared<PlacementReflector>();
    b->position = vec();
    b->rotation = vec();
    s.reflectors.push_back(b);
  }
  auto m = std::make_shared<PlacementMoveContainer>();
  m->startPoint = vec();
  m->endPoint = vec();
  // Needed even though only two of its fields are set below, because saving refuses a move
  // container that has no child record.
  m->childParam = std::make_shared<ObjectParam>();
  m->childParam->vector5 = vec();
  m->childParam->int7 = -123456;
  s.moveContainers.push_back(m);
  // Text that needs escaping, and non-ASCII text, survive as well.
  s.saveKey = "quote\" back\\slash\nnew\tline \x01 caf\xc3\xa9";

  const std::string first = StageLoader::SaveToString(s).value();
  const auto back = StageLoader::LoadFromString(first, "random.asset");
  ASSERT_NE(back, nullptr);
  // Compares bit patterns, not values, so a lost minus sign on a zero counts as a difference.
  auto same = [](const V& a, const V& b) {
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
           std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
           std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z);
  };
  EXPECT_TRUE(same(back->offsetPosition, s.offsetPosition));
  EXPECT_TRUE(same(back->rotate, s.rotate));
  ASSERT_EQ(back->reflectors.size(), s.reflectors.size());
  for (std::size_t i = 0; i < s.reflectors.size(); ++i) {
    EXPECT_TRUE(same(back->reflectors[i]->position, s.reflectors[i]->position)) << i;
    EXPECT_TRUE(same(back->reflectors[i]->rotation, s.reflectors[i]->rotation)) << i;
  }
  EXPECT_TRUE(same(back->moveContainers[0]->startPoint, m->startPoint));
  EXPECT_TRUE(same(back->moveContainers[0]->childParam->vector5, m->childParam->vector5));
  EXPECT_EQ(back->moveContainers[0]->childParam->int7, -123456);
  EXPECT_EQ(back->saveKey, s.saveKey);
  // Saving the loaded copy must give the same text again, which also covers the fields not
  // compared one by one above.
  EXPECT_EQ(StageLoader::SaveToString(*back).value(), first);
}

TEST(StageFile, HandWrittenFilesMayUseIntegersAndAnyFieldOrder) {
  // Whole numbers stand where floats are stored, one number uses an exponent (1.5e1 is 15), and
  // the key comes first instead of last. Empty lists are still written out, because a list that is
  // left out is an error.
  const std::string text = R"({
    "saveKey": "abc", "rotate": {"z": 0, "y": 45, "x": 30}, "cameraType": 3,
    "offsetPosition": {"x": 1, "y": -2, "z": 1.5e1},
    "blocks": [], "throughBlocks": [], "focuses": [], "reflectors": [], "moveContainers": [],
    "laserLaunchers": [{"laserType": 2, "rotation": {"x": 0, "y": 0, "z": 0}, "position": {"x": 4, "y": 0, "z": -0}}],
    "rotateContainers": [], "rotateTableContainers": []})";
  const auto s = StageLoader::LoadFromString(text, "hand.asset");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->rotate, V(30, 45, 0));
  EXPECT_EQ(s->cameraType, PlayerCameraTypes::VERY_FAR);
  EXPECT_EQ(s->offsetPosition, V(1, -2, 15));
  ASSERT_EQ(s->laserLaunchers.size(), 1u);
  EXPECT_EQ(s->laserLaunchers[0]->laserType, LaserTypes::GREEN);
  // Written back in the stored order and form.
  const std::string saved = StageLoader::SaveToString(*s).value();
  // Compares positions in the saved text: the offset must come before the camera type although the
  // input had them the other way round. If the left-hand text is absent, find gives npos, the
  // largest possible value, and the check fails as it should.
  EXPECT_LT(saved.find("\"offsetPosition\": {\"x\": 1.0, \"y\": -2.0, \"z\": 15.0}"), saved.find("\"cameraType\": 3"));
  EXPECT_LT(saved.find("\"rotateTableContainers\""), saved.find("\"saveKey\": \"abc\""));
}

// One fault in an otherwise valid stage file: the text from `from` up to
// `to` (or `from` alone when `to` is empty) becomes `with`; an empty `from`
// replaces the whole file.
struct StageFault {
  const char* name;
  std::string from, to, with;
  // What follows "<file>: " in the error; a trailing '*' matches any rest.
  std::string message;
};

// Uses the first occurrence of `from` and leaves the text of `to` in place. For the missing list,
// everything from the reflectors field up to the laserLaunchers field is cut, and the latter stays
// intact. An anchor that is not found gives nullopt, so that an unspoiled text is not mistaken for
// a spoiled one.
std::optional<std::string> Apply(std::string text, const StageFault& f) {
  if (f.from.empty()) return f.with;
  const auto a = text.find(f.from);
  if (a == std::string::npos) return std::nullopt;
  std::size_t end = a + f.from.size();
  if (!f.to.empty()) {
    // The search starts at the anchor, so an earlier occurrence of the end text cannot be picked
    // up.
    end = text.find(f.to, a);
    if (end == std::string::npos) return std::nullopt;
  }
  text.replace(a, end - a, f.with);
  return text;
}

// The path in each message follows from where the first match lies. The first "positionDir": 3
// belongs to the third turntable child, hence childObjectParams[2]. Bad enum values lie just
// outside the known ones where possible, such as laser type 6 after PURPLE at 5, and the numeric
// faults step just past what 32 bits can hold.
const StageFault kStageFaults[] = {
    {"bad JSON", "\"cameraType\": 2,", "", "\"cameraType\": 2", "JSON syntax error at line 4*"},
    {"empty file", "", "", "", "JSON syntax error at line 1, column 1*"},
    {"not a record", "", "", "[]", "expected a record, found a list"},
    {"wrong type", "\"cameraType\": 2", "", "\"cameraType\": \"FAR\"", "cameraType: expected an integer, found a string"},
    {"missing list", "  \"reflectors\": [", "  \"laserLaunchers\"", "", "reflectors: field is missing"},
    {"list of the wrong type", "\"throughBlocks\": [", ",\n  \"focuses\"", "\"throughBlocks\": {}",
     "throughBlocks: expected a list, found a record"},
    {"null entry", "\"blocks\": [\n", "", "\"blocks\": [\n    null,\n", "blocks[0]: expected a record, found null"},
    {"unknown field", "\"rotate\":", "", "\"rotation\":", "rotation: unknown field"},
    {"field twice", "\"saveKey\":", "", "\"saveKey\": \"a\", \"saveKey\":", "saveKey: the field appears twice"},
    {"unknown object kind", "\"childObjectKind\": 0", "", "\"childObjectKind\": 12",
     "moveContainers[0].childObjectKind: 12 is not an object kind"},
    {"unknown laser type", "\"laserType\": 5", "", "\"laserType\": 6", "laserLaunchers[0].laserType: 6 is not a laser type"},
    {"unknown position dir", "\"positionDir\": 3", "", "\"positionDir\": 7",
     "rotateTableContainers[0].childObjectParams[2].positionDir: 7 is not a position dir"},
    {"unknown camera distance", "\"cameraType\": 2", "", "\"cameraType\": 4", "cameraType: 4 is not a camera distance type"},
    {"null childParam", "\"childObjectKind\": -1,\n      \"childParam\": {", "\n    }\n  ],\n  \"rotateTableContainers\"",
     "\"childObjectKind\": -1,\n      \"childParam\": null",
     "rotateContainers[1].childParam: a container must carry its child's record, found null"},
    {"missing childParam", "\"childObjectKind\": 0,\n      \"childParam\": {", "\n    }\n  ],\n  \"rotateContainers\"",
     "\"childObjectKind\": 0", "moveContainers[0].childParam: field is missing"},
    {"integer out of range", "\"int11\": 2147483647", "", "\"int11\": 2147483648",
     "rotateTableContainers[0].childObjectParams[0].childParam.int11: 2147483648 is not a 32-bit integer"},
    {"fraction for an integer", "\"int1\": 3,", "", "\"int1\": 3.5,",
     "moveContainers[0].childParam.int1: expected an integer, found 3.5"},
    {"float out of range", "\"x\": 3.4028235e+38", "", "\"x\": 3.5e+38",
     "blocks[1].rotation.x: 3.5e+38 is out of the range of a 32-bit float"},
    {"vector without z", ", \"z\": -4.0},\n      \"rotation\": {\"x\": 0.0, \"y\": 90.0", "", "},\n      \"rotation\": {\"x\": 0.0, \"y\": 90.0",
     "laserLaunchers[0].position.z: field is missing"},
    {"key of the wrong type", "\"saveKey\": \"x7k2m9q4v1b8n3c\"", "", "\"saveKey\": 7", "saveKey: expected a string, found a number"},
};

bool Matches(const std::string& text, const std::string& expected) {
  if (!expected.empty() && expected.back() == '*') return text.rfind(expected.substr(0, expected.size() - 1), 0) == 0;
  return text == expected;
}

// Runs each fault through the table loader and then through the plain text loader. The bad file
// sits between two good ones and is listed again in a second level, which shows both that slots
// are kept and that the file is reported only once.
TEST(StageFile, MalformedStagesAreReportedAndTheTableKeepsTheOthers) {
  const std::string good = FixtureText();
  for (const StageFault& f : kStageFaults) {
    SCOPED_TRACE(f.name);
    const std::optional<std::string> spoiled = Apply(good, f);
    // An anchor that no longer fits the fixture is a mistake in the fault table, so the test stops
    // before it checks anything against it.
    ASSERT_TRUE(spoiled.has_value()) << "the fault's anchor is not in the fixture";
    const std::string& bad = *spoiled;

    ScratchAssets assets;
    assets.Put("Stage/Data/lv1/first", SmallStage("first"));
    assets.Put("Stage/Data/lv1/bad", bad);
    assets.Put("Stage/Data/lv1/last", SmallStage("last"));
    assets.PutTable(R"({"level": [{"stageData": ["Stage/Data/lv1/first", "Stage/Data/lv1/bad", "Stage/Data/lv1/last"]},
                                  {"stageData": ["Stage/Data/lv1/bad"]}]})");
    engine::LogCapture log;
    const auto table = StageLoader::LoadTable(assets.dir());
    ASSERT_EQ(table->level.size(), 2u);
    // The broken stage keeps its place, so "last" is still stage 3.
    EXPECT_EQ(KeysOf(table->level[0]), (std::vector<std::string>{"first", "!Stage/Data/lv1/bad", "last"}));
    EXPECT_EQ(KeysOf(table->level[1]), (std::vector<std::string>{"!Stage/Data/lv1/bad"}));
    const StageData& broken = *table->level[0].stageData[1];
    // The slot holds an empty stage: neither the key nor the records read before the fault are
    // left in it.
    EXPECT_EQ(broken.saveKey, "");
    EXPECT_TRUE(broken.blocks.empty() && broken.focuses.empty() && broken.laserLaunchers.empty());
    // One report, even though the table lists the file twice.
    ASSERT_EQ(log.lines().size(), 1u) << Texts(log).front();
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
    const std::string prefix = "Error - StageLoader::Load() - Stage/Data/lv1/bad.asset: ";
    const std::string& line = log.lines()[0].text;
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    const std::string rest = line.substr(prefix.size());
    // Full messages are compared with the closing dots that the log adds. Messages with a star are
    // passed as they are, since the dots belong to the part they leave open.
    EXPECT_TRUE(Matches(rest, f.message + (f.message.back() == '*' ? "" : "..."))) << line;
    // The stage's loadError is the log line without its prefix and dots, so whoever holds the
    // stage can show the reason without the log.
    EXPECT_EQ("Error - StageLoader::Load() - " + broken.loadError + "...", line) << "the stage says why";

    // Loading the text directly says the same about the source given.
    log.Clear();
    // With a direct load the caller gets null and no empty stage, as there is no slot to keep.
    EXPECT_EQ(StageLoader::LoadFromString(bad, "direct"), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text.rfind("Error - StageLoader::Load() - direct: ", 0), 0u) << log.lines()[0].text;
  }
}

TEST(StageFile, HostileNestingAndUnreadableFilesFailQuietly) {
  engine::LogCapture log;
  // The brackets balance, so the text is valid JSON and depth alone is the ground for refusing it.
  // A parser that called itself for each level without a limit could run out of stack on 200000 of
  // them.
  const std::string deep = std::string(200000, '[') + std::string(200000, ']');
  EXPECT_EQ(StageLoader::LoadFromString(deep, "deep.asset"), nullptr);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].text,
            "Error - StageLoader::Load() - deep.asset: the document nests deeper than 64 levels...");

  ScratchAssets assets;
  // A directory that carries the stage extension exists but cannot be read as a file, which is a
  // different report from a missing one.
  std::filesystem::create_directories(assets.resources() / "folder.asset");
  log.Clear();
  EXPECT_EQ(StageLoader::LoadFromFile(assets.resources() / "folder.asset"), nullptr);
  EXPECT_EQ(StageLoader::LoadResource(assets.dir(), "nothing/here"), nullptr);
  EXPECT_EQ(StageLoader::LoadResource(assets.dir(), "../escape"), nullptr);
  // A load by file name reports the full path, while a load by resource name reports the name with
  // ".asset" added. The escaping name is refused for leaving the folder, not for being absent.
  EXPECT_EQ(Texts(log), (std::vector<std::string>{
                            "Error - StageLoader::Load() - " + (assets.resources() / "folder.asset").string() +
                                ": cannot read the file: it is not a regular file...",
                            "Error - StageLoader::Load() - nothing/here.asset: cannot read the file: it does not exist...",
                            "Error - StageLoader::Load() - ../escape.asset: \"../escape\" leaves the Resources folder...",
                        }));
}

// Each case gives a table text, the slots expected from it and the complete list of reports in
// order. Damage is kept as local as possible: a bad entry costs its slot, a bad level becomes an
// empty level, and only a missing or unusable level list leaves the table empty.
TEST(StageTableFile, BadEntriesAreReportedAndKeepTheirPlace) {
  struct Case {
    const char* name;
    std::string table;
    std::vector<std::vector<std::string>> keys;  // per level
    std::vector<std::string> errors;             // after "Error - StageLoader::LoadTable() - Stage/StageTable.asset: "
  };
  const std::string t = "Error - StageLoader::LoadTable() - Stage/StageTable.asset: ";
  // In the broken-level case the first three levels come out empty and "b" is still found in the
  // fourth, so level numbers hold. Unknown fields are reported but ignored here, whereas in a
  // stage file they make the load fail.
  const Case cases[] = {
      {"escapes upwards", R"({"level": [{"stageData": ["Stage/a", "../outside", "Stage/b"]}]})",
       {{"a", "!", "b"}},
       {"level[0].stageData[1]: \"../outside\" leaves the Resources folder..."}},
      {"escapes through the middle", R"({"level": [{"stageData": ["Stage/../../outside", "Stage/a"]}]})",
       {{"!", "a"}},
       {"level[0].stageData[0]: \"Stage/../../outside\" leaves the Resources folder..."}},
      {"absolute path", R"({"level": [{"stageData": ["/etc/passwd", "Stage/b"]}]})",
       {{"!", "b"}},
       {"level[0].stageData[0]: \"/etc/passwd\" is not relative to the Resources folder..."}},
      {"backslashes", R"({"level": [{"stageData": ["Stage\\a", "Stage/b"]}]})",
       {{"!", "b"}},
       {"level[0].stageData[0]: \"Stage\\a\" must use forward slashes..."}},
      {"no such stage", R"({"level": [{"stageData": ["Stage/a", "Stage/missing"]}, {"stageData": ["Stage/b"]}]})",
       {{"a", "!Stage/missing"}, {"b"}},
       {"level[0].stageData[1]: \"Stage/missing\" has no stage file Stage/missing.asset..."}},
      {"not a path", R"({"level": [{"stageData": [7, "Stage/a", null]}]})",
       {{"!", "a", "!"}},
       {"level[0].stageData[0]: expected a string, found a number...",
        "level[0].stageData[2]: expected a string, found null..."}},
      {"broken level keeps its place", R"({"level": [{"stages": []}, 5, {"stageData": null}, {"stageData": ["Stage/b"]}]})",
       {{}, {}, {}, {"b"}},
       {"level[0].stages: unknown field, ignored...", "level[0].stageData: field is missing...",
        "level[1]: expected a record...", "level[2].stageData: expected a list, found null..."}},
      // One stray field costs itself, not the table.
      {"unknown fields", R"({"levels": 1, "level": [{"stageData": ["Stage/a"], "name": "x"}, {"stageData": ["Stage/b"]}]})",
       {{"a"}, {"b"}},
       {"levels: unknown field, ignored...", "level[0].name: unknown field, ignored..."}},
      {"no level list", R"({})", {}, {"level: field is missing..."}},
      {"level list of the wrong type", R"({"level": {}})", {}, {"level: expected a list, found a record..."}},
      {"not JSON", "level: lv1", {}, {"JSON syntax error at line 1, column 1: syntax error while parsing value - invalid literal; last read: 'l'..."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchAssets assets;
    assets.Put("Stage/a", SmallStage("a"));
    assets.Put("Stage/b", SmallStage("b"));
    // A real stage file outside Resources/, to be sure escaping is refused
    // and not merely missing.
    stage_test::WriteAll(assets.dir() / "outside.asset", SmallStage("outside"));
    assets.PutTable(c.table);
    engine::LogCapture log;
    const auto table = StageLoader::LoadTable(assets.dir());
    // The loader returns a table even when the text is not JSON at all, so callers test for levels
    // and not for null.
    ASSERT_NE(table, nullptr);
    // The loop below indexes the levels by the expected count, so a difference has to stop the
    // test here.
    ASSERT_EQ(table->level.size(), c.keys.size());
    for (std::size_t i = 0; i < c.keys.size(); ++i) EXPECT_EQ(KeysOf(table->level[i]), c.keys[i]) << i;
    std::vector<std::string> expected;
    for (const std::string& e : c.errors) expected.push_back(t + e);
    EXPECT_EQ(Texts(log), expected);
  }

  // With no table file at all the outcome is the same as for an unreadable one: an empty table and
  // one report.
  ScratchAssets empty;
  engine::LogCapture log;
  const auto table = StageLoader::LoadTable(empty.dir());
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->level.empty());
  EXPECT_EQ(Texts(log), (std::vector<std::string>{t + "cannot read the file: it does not exist..."}));
}

// Inputs a hostile or careless hand could make, each refused with its
// reason and the file named, the stage keeping its place in the table.
TEST(StageTableFile, OversizedAndReservedStagesAreRefusedInTheirPlace) {
  // The padding brings this stage to one byte over the limit, 1048577 against 1048576. Spaces
  // after the closing brace are valid JSON, so size is the only ground for refusing the padded
  // text.
  const std::string small = SmallStage("fine");
  // A valid stage padded past the byte bound.
  const std::string padded = small + std::string(StageLoader::kMaxStageFileBytes - small.size() + 1, ' ');
  auto withBlocks = [](std::size_t n) {
    // The saver does not apply the object limit, which is why a stage of 501 blocks can be written
    // here and then refused on loading.
    StageData s;
    for (std::size_t i = 0; i < n; ++i) s.blocks.push_back(std::make_shared<PlacementBlock>());
    s.saveKey = "crowded" + std::to_string(n);
    return StageLoader::SaveToString(s).value();
  };
  // Carried children count as well: 250 carriers carry 500 objects.
  auto withCarriers = [](std::size_t n) {
    StageData s;
    // Each carrier counts twice, once for itself and once for what it carries. With a limit of 500
    // the case below uses 251 carriers, which makes the 502 objects in its message.
    for (std::size_t i = 0; i < n; ++i) {
      auto m = std::make_shared<PlacementRotateContainer>();
      // A container without a child record would be refused by the saver, and value() below would
      // throw.
      m->childParam = std::make_shared<ObjectParam>();
      s.rotateContainers.push_back(m);
    }
    s.saveKey = "carriers" + std::to_string(n);
    return StageLoader::SaveToString(s).value();
  };
  // Stand-ins for the file itself rather than its text.
  const std::string kFifo = "<a FIFO>", kLink = "<a link to a stage>", kFolder = "<a folder>";
  const struct {
    const char* name;
    std::string text;
    std::string error;  // empty: loads
  } cases[] = {
      {"a FIFO", kFifo, "cannot read the file: it is not a regular file"},
      {"a folder", kFolder, "cannot read the file: it is not a regular file"},
      {"a link to a stage file", kLink, ""},
      {"at the object bound", withBlocks(StageLoader::kMaxObjectsPerStage), ""},
      {"over the object bound", withBlocks(StageLoader::kMaxObjectsPerStage + 1),
       "the stage holds 501 objects, more than the 500 a stage may hold"},
      {"carried objects counted", withCarriers(StageLoader::kMaxObjectsPerStage / 2 + 1),
       "the stage holds 502 objects, more than the 500 a stage may hold"},
      {"over the byte bound", padded, "cannot read the file: it is larger than 1048576 bytes"},
      {"the settings record's key", SmallStage("UserData"),
       "saveKey: \"UserData\" is reserved for the game's own save data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchAssets assets;
    // Comes before the special files because mkfifo does not create parent folders and the link
    // case points at this very stage.
    assets.Put("Stage/a", SmallStage("a"));
    const std::filesystem::path file = assets.resources() / "Stage/x.asset";
    // Opening a FIFO for reading normally blocks until something opens it for writing, so a loader
    // that opened it without looking at the kind of file would hang here instead of failing. The
    // link is the contrasting case: it leads to a regular file and loads.
    if (c.text == kFifo)
      ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    else if (c.text == kFolder)
      std::filesystem::create_directories(file / "inside");
    else if (c.text == kLink)
      std::filesystem::create_symlink(assets.resources() / "Stage/a.asset", file);
    else
      assets.Put("Stage/x", c.text);
    assets.Put("Stage/b", SmallStage("b"));
    assets.PutTable(R"({"level": [{"stageData": ["Stage/a", "Stage/x", "Stage/b"]}]})");
    engine::LogCapture log;
    const auto table = StageLoader::LoadTable(assets.dir());
    ASSERT_EQ(table->level.size(), 1u);
    ASSERT_EQ(table->level[0].stageData.size(), 3u);
    EXPECT_EQ(table->level[0].stageData[2]->saveKey, "b") << "the stage after it keeps its place";
    // The middle slot holds the file under test, and the stages around it are good ones.
    const StageData& x = *table->level[0].stageData[1];
    if (c.error.empty()) {
      EXPECT_TRUE(x.Loaded()) << x.loadError;
      EXPECT_TRUE(log.lines().empty());
    } else {
      EXPECT_FALSE(x.Loaded());
      // The name in the reason is relative to the Resources folder, the same as in the log line
      // checked next.
      EXPECT_EQ(x.loadError, "Stage/x.asset: " + c.error);
      EXPECT_EQ(Texts(log), (std::vector<std::string>{"Error - StageLoader::Load() - Stage/x.asset: " + c.error + "..."}));
    }
  }
}

TEST(StageTableFile, ATableOverItsBoundsIsRefusedWhole) {
  // Builds a table whose entries all name the same stage, so one small file is enough for a
  // thousand entries. The limit counts entries, not different stages.
  auto table = [](std::size_t levels, std::size_t perLevel) {
    std::string t = R"({"level": [)";
    for (std::size_t l = 0; l < levels; ++l) {
      t += l ? ", " : "";
      t += R"({"stageData": [)";
      for (std::size_t s = 0; s < perLevel; ++s) t += s ? ", \"Stage/a\"" : "\"Stage/a\"";
      t += "]}";
    }
    return t + "]}";
  };
  // The first case sits exactly on both limits, 100 levels of 10 stages making 1000. The other two
  // each pass one limit by one, 101 levels in one and 1001 stages in the other, so each limit is
  // tested alone.
  const struct {
    std::size_t levels, perLevel;
    bool loads;
  } cases[] = {
      {StageLoader::kMaxLevels, StageLoader::kMaxStages / StageLoader::kMaxLevels, true},
      {StageLoader::kMaxLevels + 1, 1, false},
      {1, StageLoader::kMaxStages + 1, false},
  };
  ScratchAssets assets;
  assets.Put("Stage/a", SmallStage("a"));
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.levels) + " x " + std::to_string(c.perLevel));
    engine::LogCapture log;
    const auto t = StageLoader::LoadTableFromString(table(c.levels, c.perLevel), assets.dir(), "big.asset");
    EXPECT_EQ(t->level.size(), c.loads ? c.levels : 0u);
    EXPECT_EQ(log.lines().size(), c.loads ? 0u : 1u);
    // The count above is only an EXPECT, so the test carries on after a failure and must not index
    // an empty log.
    if (!c.loads && !log.lines().empty()) {
      EXPECT_EQ(log.lines()[0].text, "Error - StageLoader::LoadTable() - big.asset: level: " + std::to_string(c.levels) +
                                         " levels of " + std::to_string(c.levels * c.perLevel) +
                                         " stages, more than the 100 levels and 1000 stages a table may hold...");
    }
  }
}

TEST(StageFile, ARepeatedFieldIsFoundInALargeRecord) {
  // Large enough to take the sorted path; the first repeat is reported.
  std::string text = "{";
  for (int i = 0; i < 5000; ++i) text += "\"k" + std::to_string(i) + "\": 0, ";
  // Both k17 and k3 occur a second time. The repeat of k17 comes first in the text and is the one
  // to be named, even though k3 was first defined earlier and would win in a search by original
  // position.
  text += "\"k17\": 1, \"k3\": 2}";
  json_io::Node root;
  std::string error;
  EXPECT_FALSE(json_io::Parse(text, root, error));
  EXPECT_EQ(error, "k17: the field appears twice");
  text = "{";
  // The same 5000 names without a repeat must parse, which shows that the check does not mistake
  // similar names such as k1 and k10 for one another.
  for (int i = 0; i < 5000; ++i) text += std::string(i ? ", " : "") + "\"k" + std::to_string(i) + "\": 0";
  EXPECT_TRUE(json_io::Parse(text + "}", root, error)) << error;
  EXPECT_EQ(root.keys.size(), 5000u);
}

TEST(StageTableFile, APathListedTwiceIsOneStage) {
  ScratchAssets assets;
  assets.Put("Stage/Data/lv1/a", SmallStage("a"));
  // The second entry spells the path with "./" in the middle, so the paths match only after they
  // have been normalised.
  assets.PutTable(R"({"level": [{"stageData": ["Stage/Data/lv1/a"]}, {"stageData": ["Stage/Data/./lv1/a"]}]})");
  const auto table = StageLoader::LoadTable(assets.dir());
  ASSERT_EQ(table->level.size(), 2u);
  ASSERT_EQ(table->level[1].stageData.size(), 1u);
  // Compares the pointers, not the contents. Both levels hold the same stage object, so a change
  // made through one is seen through the other.
  EXPECT_EQ(table->level[0].stageData[0], table->level[1].stageData[0]);
  EXPECT_EQ(table->level[0].stageData[0]->resourcePath, "Stage/Data/lv1/a");
}

TEST(StageTableFile, SavedTableAndStagesLoadBackTheSame) {
  ScratchAssets assets;
  StageTable table;
  table.Initialize();
  for (int l = 0; l < 2; ++l) {
    LevelData& level = table.level.emplace_back();
    // The first level gets two stages and the second three, so levels that were swapped or merged
    // would show in the sizes.
    for (int s = 0; s < 2 + l; ++s) {
      const std::string name = "Stage/Data/lv" + std::to_string(l + 1) + "/stage_0" + std::to_string(s + 1);
      auto stage = StageLoader::LoadFromString(SmallStage(name), "mem");
      ASSERT_NE(stage, nullptr);
      // A stage loaded from text has no place in the assets yet. Both SaveResource and SaveTable
      // take it from this path, so it must be set before either is called.
      stage->resourcePath = name;
      // Gives each stage its own height, 10 * l + s. The third stage of the second level gets 10 +
      // 2 = 12, the value looked up after loading.
      stage->focuses[0]->position.y = static_cast<float>(10 * l + s);
      level.stageData.push_back(stage);
      ASSERT_TRUE(StageLoader::SaveResource(*stage, assets.dir()));
    }
  }
  table.level.emplace_back();  // an empty level is kept as well
  engine::LogCapture log;
  ASSERT_TRUE(StageLoader::SaveTable(table, assets.dir()));
  const std::string tableText = ReadAll(assets.resources() / "Stage/StageTable.asset");
  // The table stores the path of each stage and not its contents, which is why the stages were
  // saved separately above.
  EXPECT_NE(tableText.find("\"Stage/Data/lv2/stage_03\""), std::string::npos);

  const auto back = StageLoader::LoadTable(assets.dir());
  EXPECT_TRUE(log.lines().empty());
  ASSERT_EQ(back->level.size(), 3u);
  EXPECT_EQ(KeysOf(back->level[0]), (std::vector<std::string>{"Stage/Data/lv1/stage_01", "Stage/Data/lv1/stage_02"}));
  EXPECT_EQ(back->level[1].stageData.size(), 3u);
  EXPECT_TRUE(back->level[2].stageData.empty());
  EXPECT_EQ(back->level[1].stageData[2]->focuses[0]->position.y, 12.f);
  EXPECT_EQ(back->level[1].stageData[2]->resourcePath, "Stage/Data/lv2/stage_03");
  EXPECT_EQ(StageLoader::SaveTableToString(*back).value(), tableText);
}

TEST(StageFile, SavingRefusesWhatCouldNotBeReadBack) {
  // The spoil functions are lambdas without captures, so they convert to plain function pointers.
  // Each damages a freshly loaded fixture in one spot.
  struct Case {
    const char* name;
    void (*spoil)(StageData&);
    std::string error;
  };
  // Indices in the messages follow the fixture's contents. It has a single focus, so the null
  // added to that list is reported as focuses[1].
  const Case cases[] = {
      {"nan", [](StageData& s) { s.reflectors[0]->position.y = std::nanf(""); },
       "reflectors[0].position.y: nan cannot be stored"},
      {"infinity", [](StageData& s) { s.offsetPosition.z = -std::numeric_limits<float>::infinity(); },
       "offsetPosition.z: -inf cannot be stored"},
      {"container without its child's record", [](StageData& s) { s.rotateContainers[0]->childParam = nullptr; },
       "rotateContainers[0].childParam: a container must carry its child's record, found none"},
      {"turntable child without its record",
       [](StageData& s) { s.rotateTableContainers[0]->childObjectParams[1]->childParam = nullptr; },
       "rotateTableContainers[0].childObjectParams[1].childParam: a container must carry its child's record, found none"},
      {"empty list slot", [](StageData& s) { s.focuses.push_back(nullptr); },
       "focuses[1]: the list holds no record here"},
      {"key that is not UTF-8", [](StageData& s) { s.saveKey = "abc\xff"; }, "saveKey: the text is not valid UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchAssets assets;
    const auto s = StageLoader::LoadFromString(FixtureText(), "fixture");
    ASSERT_NE(s, nullptr);
    s->resourcePath = "Stage/Data/lv1/kept";
    // Stores the intact stage first, so there is a good file that a later refused save could
    // damage.
    ASSERT_TRUE(StageLoader::SaveResource(*s, assets.dir()));
    const std::string before = ReadAll(assets.resources() / "Stage/Data/lv1/kept.asset");

    c.spoil(*s);
    engine::LogCapture log;
    EXPECT_FALSE(StageLoader::SaveToString(*s, "dest").has_value());
    // Checked before the next save, which is refused as well and may add to the log.
    EXPECT_EQ(Texts(log), (std::vector<std::string>{"Error - StageLoader::Save() - dest: " + c.error + "..."}));
    // A refused save leaves the file on disk as it was.
    EXPECT_FALSE(StageLoader::SaveResource(*s, assets.dir()));
    EXPECT_EQ(ReadAll(assets.resources() / "Stage/Data/lv1/kept.asset"), before);
  }
}

TEST(StageTableFile, SavingRefusesStagesWithoutAUsablePath) {
  ScratchAssets assets;
  // This text is not a valid table and serves only as a mark: if it is still there at the end,
  // nothing was written over it.
  assets.PutTable("old");
  StageTable table;
  table.Initialize();
  // A newly made stage has no resource path, and the slot after it holds no stage at all.
  table.level.emplace_back().stageData.push_back(std::make_shared<StageData>());
  table.level[0].stageData.push_back(nullptr);
  engine::LogCapture log;
  EXPECT_FALSE(StageLoader::SaveTable(table, assets.dir()));
  // Both slots are reported in one attempt, so saving a table does not stop at its first problem.
  EXPECT_EQ(Texts(log), (std::vector<std::string>{
                            "Error - StageLoader::SaveTable() - Stage/StageTable.asset: level[0].stageData[0]: the "
                            "stage has no usable resource path: the resource path is empty...",
                            "Error - StageLoader::SaveTable() - Stage/StageTable.asset: level[0].stageData[1]: the "
                            "level holds no stage here...",
                        }));
  EXPECT_EQ(ReadAll(assets.resources() / "Stage/StageTable.asset"), "old");
}

TEST(AssetsDirectory, EnvironmentComesFirstThenTheSourceTree) {
  const char* old = std::getenv("GLINTMAZE_ASSETS_DIR");
  // Copied into a string because the pointer from getenv may no longer be valid once setenv
  // changes the variable.
  const std::string saved = old ? old : "";
  ::setenv("GLINTMAZE_ASSETS_DIR", "/somewhere/else", 1);
  EXPECT_EQ(AssetsDirectory(), std::filesystem::path("/somewhere/else"));
  ::setenv("GLINTMAZE_ASSETS_DIR", "", 1);
  EXPECT_EQ(AssetsDirectory(), std::filesystem::path(GLINTMAZE_SOURCE_ASSETS_DIR));
  ::unsetenv("GLINTMAZE_ASSETS_DIR");
  EXPECT_EQ(AssetsDirectory(), std::filesystem::path(GLINTMAZE_SOURCE_ASSETS_DIR));
  // Puts the caller's value back for tests that run later in the same process. If the variable was
  // not set before, the unsetenv above has already restored that state.
  if (old) ::setenv("GLINTMAZE_ASSETS_DIR", saved.c_str(), 1);
}

}  // namespace

namespace {

// The decoy mark is optional: stages without one keep their old text, a
// marked stage keeps its mark through a save, and a nonsense mark is an
// error naming the field.
TEST(StageFile, TheDecoyMarkIsOptionalAndRoundTrips) {
  // A new stage has a decoyCarrier of -1, meaning no mark. The saver then leaves the field out,
  // and the loader turns its absence back into -1.
  StageData s;
  s.saveKey = "decoy";
  const std::string plain = StageLoader::SaveToString(s).value();
  EXPECT_EQ(plain.find("decoyCarrier"), std::string::npos);
  EXPECT_EQ(StageLoader::LoadFromString(plain, "plain")->decoyCarrier, -1);

  s.decoyCarrier = 2;
  const std::string marked = StageLoader::SaveToString(s).value();
  EXPECT_NE(marked.find("\"decoyCarrier\": 2"), std::string::npos) << marked;
  const auto back = StageLoader::LoadFromString(marked, "marked");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->decoyCarrier, 2);
  EXPECT_EQ(StageLoader::SaveToString(*back).value(), marked);

  // One value is a number below the unmarked -1, the other is of the wrong type.
  for (const char* bad : {"-3", "\"one\""}) {
    SCOPED_TRACE(bad);
    std::string text = marked;
    // The offset 16 skips the quoted name (14 characters), the colon and the space, so that only
    // the digit 2 is replaced. The first case then reads "decoyCarrier": -3.
    text.replace(text.find("\"decoyCarrier\": 2") + 16, 1, bad);
    engine::LogCapture log;
    EXPECT_EQ(StageLoader::LoadFromString(text, "bad"), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    // Only the field's name is required in the report, so the two faults may be worded
    // differently.
    EXPECT_NE(log.lines()[0].text.find("decoyCarrier"), std::string::npos) << log.lines()[0].text;
  }
}

}  // namespace
