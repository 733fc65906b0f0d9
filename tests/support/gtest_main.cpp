#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

// Every test process keeps its saves in a folder of its own, so tests never
// touch the player's real saves and parallel test processes never share a
// file. Tests that want another folder still set GLINTMAZE_DATA_DIR
// themselves; XDG_DATA_HOME covers the ones that unset it.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  std::string root = (std::filesystem::temp_directory_path() / "glintmaze-test-XXXXXX").string();
  const bool own = mkdtemp(root.data()) != nullptr;
  if (own) {
    setenv("XDG_DATA_HOME", root.c_str(), 1);
    if (!getenv("GLINTMAZE_DATA_DIR")) setenv("GLINTMAZE_DATA_DIR", (root + "/data").c_str(), 1);
  }
  const int result = RUN_ALL_TESTS();
  if (own) {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  return result;
}
