// Helpers for the stage-file tests: a scratch assets folder that removes
// itself, and the path of the checked-in fixtures.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace stage_test {

inline std::filesystem::path FixtureDir() {
  // Set by the build: __FILE__ may be relative when a compiler cache rewrites paths.
  return std::filesystem::path(GLINTMAZE_TEST_FIXTURES_DIR) / "stage";
}

inline std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::filesystem::path& file, std::string_view text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// An empty assets folder (with Resources/ inside) for one test.
class ScratchAssets {
 public:
  ScratchAssets() {
    static std::atomic<int> counter{0};
    m_dir = std::filesystem::temp_directory_path() /
            ("glintmaze_stage_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir / "Resources");
  }
  ~ScratchAssets() {
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
  }
  ScratchAssets(const ScratchAssets&) = delete;
  ScratchAssets& operator=(const ScratchAssets&) = delete;

  const std::filesystem::path& dir() const { return m_dir; }
  std::filesystem::path resources() const { return m_dir / "Resources"; }
  // Writes <Resources>/<resourcePath>.asset.
  void Put(std::string_view resourcePath, std::string_view text) const {
    WriteAll(resources() / (std::string(resourcePath) + ".asset"), text);
  }
  void PutTable(std::string_view text) const { Put("Stage/StageTable", text); }

 private:
  std::filesystem::path m_dir;
};

}  // namespace stage_test
