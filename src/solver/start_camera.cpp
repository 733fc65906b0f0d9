/*
 * Picks a starting camera that passes the view checks while staying near the stage's own angles,
 * and can write it into the stage's JSON file. FrameStages loads and solves each stage, then calls
 * FitStartCamera, which tries candidates through SetStartCamera and the checks. The stage data in
 * memory is the shared state: SetStartCamera overwrites it and CurrentStartCamera reads the
 * outcome back, so the stage's own camera must be read before fitting.
 */
#include "solver/start_camera.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>
#include <ostream>
#include <regex>

#include "engine/core/log.h"
#include "game/camera/camera_manager.h"
#include "game/play/stage_manager.h"
#include "game/stage/json_document.h"
#include "game/stage/stage_io.h"
#include "solver/stage_checks.h"
#include "solver/stage_solver.h"
#include "solver/stage_world.h"

namespace solver {

namespace {

using Veltrane::PlayerCameraTypes;

// The angles tried: pitches the designers use, yaws in steps of this round
// the stage's own.
constexpr float kYawStep = 5.f;
// Listed in order of preference, since the stable sort in FitStartCamera keeps this order between
// candidates that are otherwise equal.
constexpr float kPitches[] = {30.f, 45.f, 20.f, 60.f, 35.f, 40.f, 25.f, 50.f, 15.f};
// Angle changes within one band count as equally near: among them the
// nearer distance class goes first.
constexpr float kAngleBand = 15.f;
// The tap areas are the costly check: at most this many candidates of a
// distance class and pitch get that far.
constexpr int kTapTrialsPerPitch = 8;

// Brings a yaw into 0 up to but not including 360: -30 becomes 330. A tiny negative yaw can round
// to 360 itself when 360 is added, so values that close are turned into 0.
float WrapYaw(float yaw) {
  float y = std::fmod(yaw, 360.f);
  if (y < 0.f) y += 360.f;
  return std::abs(y - 360.f) < 1e-3f ? 0.f : y;
}

// Angular distance between yaws, 0-180.
float YawChange(float a, float b) {
  // The shorter way round: 350 and 10 differ by 340 here, which gives 20.
  const float d = std::abs(WrapYaw(a) - WrapYaw(b));
  return std::min(d, 360.f - d);
}

struct Candidate {
  StartCamera camera;
  float change;  // degrees of pitch and yaw away from the stage's own
};

// Whole numbers keep one decimal, so 45 is written as 45.0; others use the short form, such as
// 22.5.
std::string Number(float v) {
  char buf[32];
  if (std::abs(v - std::round(v)) < 1e-4f)
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(std::round(v)));
  else
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

std::string Describe(const StartCamera& c) {
  static const char* const kNames[] = {"NEAR", "MIDDLE", "FAR", "VERY_FAR"};
  const int t = static_cast<int>(c.type);
  return std::string(t >= 0 && t < 4 ? kNames[t] : "?") + " pitch " + Number(c.rotate.x) + " yaw " +
         Number(c.rotate.y);
}

// The checks but the tap areas, which cost the most.
std::vector<std::string> CheapChecks(StageWorld& world, StageSolver& solver, const std::vector<int>& solution,
                                     const ViewRules& rules) {
  // An empty solution means there is no tap sequence to test, so the tappable check is skipped and
  // the others still apply.
  std::vector<std::string> problems = CheckInView(world, solver);
  for (std::string& p : CheckFraming(world, rules)) problems.push_back(std::move(p));
  for (std::string& p : CheckCentreSpacing(world, rules)) problems.push_back(std::move(p));
  if (!solution.empty())
    for (std::string& p : CheckTappable(world, solver, solution)) problems.push_back(std::move(p));
  return problems;
}

}  // namespace

StartCamera CurrentStartCamera(const StageWorld& world) {
  StartCamera c;
  if (const auto& stage = world.stage()) {
    c.type = stage->cameraType;
    // Roll is dropped here, and the candidates are built with none either, so a fitted camera has
    // z at 0.
    c.rotate = engine::Vector3(stage->rotate.x, stage->rotate.y, 0.f);
  }
  return c;
}

// Changes both the stage data and the live camera manager, because the checks look at the world
// while later reads and comparisons use the data. Without a camera manager only the data changes.
void SetStartCamera(StageWorld& world, const StartCamera& camera) {
  world.engine().MakeCurrent();
  const auto& stage = world.stage();
  if (!stage) return;
  stage->cameraType = camera.type;
  stage->rotate = camera.rotate;
  if (auto* cameras = world.engine().FindObjectOfType<Veltrane::CameraManager>()) {
    Veltrane::SetupPlaerCameraParam param;
    param.distanceType = camera.type;
    param.rotate = camera.rotate;
    engine::LogCapture quiet;  // a tool's world has no save data to read the reverse settings from
    cameras->SetupStageParam(param);
  }
}

std::vector<std::string> CheckStartCamera(StageWorld& world, StageSolver& solver, const std::vector<int>& solution,
                                          const ViewRules& rules) {
  std::vector<std::string> problems = CheapChecks(world, solver, solution, rules);
  for (std::string& p : CheckTapAreas(world, solver, rules)) problems.push_back(std::move(p));
  return problems;
}

// Leaves the chosen camera set in the world and returns the problems it still has. If no candidate
// passes, that is the one with the fewest problems, which may be the stage's own.
std::vector<std::string> FitStartCamera(StageWorld& world, StageSolver& solver, const std::vector<int>& solution,
                                        const ViewRules& rules) {
  const StartCamera own = CurrentStartCamera(world);
  // The stage's own pitch goes first and is left out of the list that follows, so no pitch is
  // tried twice.
  std::vector<float> pitches = {own.rotate.x};
  for (float p : kPitches)
    if (std::abs(p - own.rotate.x) > 1e-3f) pitches.push_back(p);
  std::vector<Candidate> candidates;
  for (int t = PlayerCameraTypes::NEAR; t <= PlayerCameraTypes::VERY_FAR; ++t)
    for (float pitch : pitches)
      for (int k = 0; k < static_cast<int>(360.f / kYawStep); ++k) {
        // Round the stage's own yaw, alternately either side.
        const float offset = kYawStep * static_cast<float>((k + 1) / 2) * (k % 2 ? 1.f : -1.f);
        StartCamera c;
        c.type = static_cast<PlayerCameraTypes::CAMERA_DISTANCE_TYPE>(t);
        c.rotate = engine::Vector3(pitch, WrapYaw(own.rotate.y + offset), 0.f);
        candidates.push_back({c, std::abs(pitch - own.rotate.x) + YawChange(c.rotate.y, own.rotate.y)});
      }
  std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    // With bands of 15 degrees, a change of 14 at a nearer distance class goes before a change of
    // 10 at a farther one, but a change of 16 falls into the next band and goes after both.
    const int bandA = static_cast<int>(a.change / kAngleBand);
    const int bandB = static_cast<int>(b.change / kAngleBand);
    if (bandA != bandB) return bandA < bandB;
    if (a.camera.type != b.camera.type) return a.camera.type < b.camera.type;
    return a.change < b.change;
  });

  StartCamera best = own;
  SetStartCamera(world, own);
  std::vector<std::string> bestProblems = CheckStartCamera(world, solver, solution, rules);
  // A stage whose own camera passes keeps it; no candidate is tried.
  if (bestProblems.empty()) return bestProblems;
  std::map<std::pair<int, float>, int> trials;  // per distance class and pitch
  for (const Candidate& c : candidates) {
    // The float key is dependable because pitches are copied unchanged from the list above. A new
    // entry starts at 0.
    int& tried = trials[{static_cast<int>(c.camera.type), c.camera.rotate.x}];
    if (tried >= kTapTrialsPerPitch) continue;
    SetStartCamera(world, c.camera);
    std::vector<std::string> problems = CheapChecks(world, solver, solution, rules);
    if (!problems.empty()) continue;
    // Only candidates that passed the cheap checks use up a trial, so views rejected early do not
    // exhaust the limit.
    ++tried;
    problems = CheckTapAreas(world, solver, rules);
    // The cheap checks found nothing here, so the tap area problems are the candidate's full
    // count. Strictly fewer is required, so on a tie the earlier candidate, or the stage's own
    // camera, stays.
    if (problems.size() < bestProblems.size()) {
      best = c.camera;
      bestProblems = problems;
    }
    if (problems.empty()) break;
  }
  SetStartCamera(world, best);
  PlaceStartViewOn(world, kPortraitScreen);
  return bestProblems;
}

// Edits the text in place instead of rewriting the document, so everything outside the two fields
// keeps its formatting. If either field is missing, the file is left alone and `why` says so.
bool WriteStartCamera(const std::filesystem::path& file, const StartCamera& camera, std::string& why) {
  std::string text;
  if (!Veltrane::json_io::ReadTextFile(file, text, why)) return false;
  // The first of each: the stage's own fields come before any record's.
  static const std::regex kType(R"re("cameraType"\s*:\s*-?\d+)re");
  static const std::regex kRotate(R"re("rotate"\s*:\s*\{[^}]*\})re");
  // The matches hold iterators into `text`, which the first replace may invalidate; positions and
  // lengths are therefore copied out beforehand.
  std::smatch type, rotate;
  if (!std::regex_search(text, type, kType) || !std::regex_search(text, rotate, kRotate)) {
    why = "no camera fields";
    return false;
  }
  const std::string newRotate = "\"rotate\": {\"x\": " + Number(camera.rotate.x) + ", \"y\": " +
                                Number(camera.rotate.y) + ", \"z\": " + Number(camera.rotate.z) + "}";
  const std::string newType = "\"cameraType\": " + std::to_string(static_cast<int>(camera.type));
  // Replace the later match first so the earlier one's position holds.
  const auto typePos = static_cast<size_t>(type.position(0));
  const auto typeLen = static_cast<size_t>(type.length(0));
  const auto rotatePos = static_cast<size_t>(rotate.position(0));
  const auto rotateLen = static_cast<size_t>(rotate.length(0));
  // With the type at 40 and the rotation at 120, replacing the type first could change its length
  // and shift the rotation away from 120.
  if (rotatePos > typePos) {
    text.replace(rotatePos, rotateLen, newRotate);
    text.replace(typePos, typeLen, newType);
  } else {
    text.replace(typePos, typeLen, newType);
    text.replace(rotatePos, rotateLen, newRotate);
  }
  return Veltrane::json_io::WriteTextFile(file, text, why);
}

// Without `write` it only reports, though the stages in memory still take on the fitted cameras.
// The result is false when a stage does not build, a file cannot be written or a camera still has
// problems; a pending change alone is no failure.
bool FrameStages(const std::filesystem::path& assetsDir, bool write, std::ostream& out) {
  const std::shared_ptr<Veltrane::StageTable> table = LoadTableQuietly(assetsDir, out);
  if (!table) return false;
  bool ok = true;
  int changed = 0;
  StageWorld world;
  for (size_t l = 0; l < table->level.size(); ++l) {
    const auto& stages = table->level[l].stageData;
    for (size_t s = 0; s < stages.size(); ++s) {
      const std::string place = std::to_string(l + 1) + "-" + std::to_string(s + 1);
      if (!stages[s] || !world.Load(stages[s], static_cast<int>(l), static_cast<int>(s))) {
        out << place << " does not build\n";
        ok = false;
        continue;
      }
      // Made per stage because Load has just replaced the scene the previous solver pointed into.
      StageSolver solver(world);
      const Solution solution = solver.Solve();
      const std::vector<int> taps = solution.solvable ? StageSolver::TapOrder(solution) : std::vector<int>();
      const StartCamera own = CurrentStartCamera(world);
      const std::vector<std::string> problems = FitStartCamera(world, solver, taps);
      const StartCamera fitted = CurrentStartCamera(world);
      if (!(fitted == own)) {
        ++changed;
        out << place << ": " << Describe(own) << " -> " << Describe(fitted) << '\n';
        std::string why;
        const auto file = Veltrane::StageLoader::ResourceFile(assetsDir, stages[s]->resourcePath);
        // A camera that improves the stage without passing every check is written too, and its
        // remaining problems are reported below.
        if (write && !WriteStartCamera(file, fitted, why)) {
          out << place << ": " << file.string() << ": " << why << '\n';
          ok = false;
        }
      }
      for (const std::string& p : problems) out << place << " still fails: " << p << '\n';
      if (!problems.empty()) ok = false;
    }
  }
  out << changed << " starting cameras " << (write ? "changed" : "to change") << '\n';
  return ok;
}

}  // namespace solver
