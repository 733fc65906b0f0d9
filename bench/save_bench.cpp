// Cost of the save layer: one Save of a stage record (JSON, GZip, AES, a
// temporary file flushed to disk and renamed over the old one), and the
// menu's Initialize over 100 stage keys read from their files with an empty
// bank, as at every start of the menu.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "backends/headless/headless_backend.h"
#include "engine/core/engine.h"
#include "game/save/data_bank.h"
#include "game/save/user_data_manager.h"

namespace {

namespace fs = std::filesystem;

// A throw-away data directory for the life of one benchmark.
class BenchDataDir {
 public:
  BenchDataDir() {
    std::string tmpl = (fs::temp_directory_path() / "glintmaze-bench-XXXXXX").string();
    if (::mkdtemp(tmpl.data())) m_dir = tmpl;
    ::setenv("GLINTMAZE_DATA_DIR", m_dir.c_str(), 1);
    DataBank::Open()->Clear();
  }
  ~BenchDataDir() {
    DataBank::Open()->Clear();
    ::unsetenv("GLINTMAZE_DATA_DIR");
    std::error_code ec;
    if (!m_dir.empty()) fs::remove_all(m_dir, ec);
  }
  BenchDataDir(const BenchDataDir&) = delete;
  BenchDataDir& operator=(const BenchDataDir&) = delete;

 private:
  std::string m_dir;
};

void BM_SaveStageInfo(benchmark::State& state) {
  BenchDataDir dir;
  DataBank* bank = DataBank::Open();
  auto record = std::make_shared<Veltrane::StageInfo>();
  bank->Store("k3v9q1m0a7c2x5e", record);
  for (auto _ : state) {
    record->isPlay = !record->isPlay;
    benchmark::DoNotOptimize(bank->Save("k3v9q1m0a7c2x5e"));
  }
}
BENCHMARK(BM_SaveStageInfo)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_InitializeHundredStageKeys(benchmark::State& state) {
  BenchDataDir dir;
  engine::Engine eng;
  engine::headless::HeadlessBackend backend(eng);
  Veltrane::StageTable table;
  for (int l = 0; l < 10; ++l) {
    Veltrane::LevelData level;
    for (int s = 0; s < 10; ++s) {
      auto stage = std::make_shared<Veltrane::StageData>();
      stage->saveKey = "lv" + std::to_string(l) + "st" + std::to_string(s) + "benchkey000";
      level.stageData.push_back(stage);
    }
    table.level.push_back(level);
  }
  Veltrane::UserDataManager* manager = Veltrane::UserDataManager::Instance();
  manager->Initialize(table);  // the first start writes the 101 files
  for (auto _ : state) {
    DataBank::Open()->Clear();
    benchmark::DoNotOptimize(manager->Initialize(table));
  }
}
BENCHMARK(BM_InitializeHundredStageKeys)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
