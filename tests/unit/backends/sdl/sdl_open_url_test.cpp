// Web pages through SDL on the desktop: a stand-in xdg-open on the PATH
// writes down the arguments it was given, so no browser starts.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "backends/sdl/sdl_open_url.h"
#include "engine/core/log.h"

namespace {

namespace fs = std::filesystem;

struct SdlOpenUrlTest : ::testing::Test {
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "glintmaze-url-XXXXXX").string();
    // mkdtemp replaces the X's in the buffer itself, so tmpl names the new directory only after
    // this call.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root = tmpl;
    fs::create_directories(root / "bin");
    {
      std::ofstream script(root / "bin" / "xdg-open");
      // The script writes the argument count and the first argument to args.txt.part, then renames
      // it. WaitForArgs looks only for args.txt, so it can't catch a half-written file.
      script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << args().string() << ".part'\nmv '"
             << args().string() << ".part' '" << args().string() << "'\n";
    }
    ::chmod((root / "bin" / "xdg-open").c_str(), 0755);
    if (const char* p = std::getenv("PATH")) oldPath = p;
    ::setenv("PATH", (root / "bin").string().append(":/usr/bin:/bin").c_str(), 1);
  }
  void TearDown() override {
    if (oldPath)
      ::setenv("PATH", oldPath->c_str(), 1);
    else
      ::unsetenv("PATH");
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  fs::path args() const { return root / "args.txt"; }

  // The stand-in runs on its own once SDL has started it.
  bool WaitForArgs() const {
    // Up to 500 waits of 10 ms, about five seconds, cut short as soon as the file is there.
    for (int i = 0; i < 500 && !fs::exists(args()); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(args());
  }

  fs::path root;
  // Empty when PATH was unset, in which case TearDown unsets it again instead of leaving an empty
  // value.
  std::optional<std::string> oldPath;
};

TEST_F(SdlOpenUrlTest, TheBrowserGetsTheAddressAsOneArgumentWithoutAShell) {
  const fs::path pwned = root / "pwned";
  // A shell given this unquoted would act on the $( ), the &, the backquotes and the semicolon,
  // and the script would no longer see the address unchanged.
  const std::string url = "https://host.example/?q=$(touch%20" + pwned.string() + ")&r=`id`;x";
  ASSERT_TRUE(engine::sdl::OpenUrl(url));
  ASSERT_TRUE(WaitForArgs());
  std::ifstream in(args());
  std::string count, first;
  std::getline(in, count);
  std::getline(in, first);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(first, url);
  EXPECT_FALSE(fs::exists(pwned));
}

TEST_F(SdlOpenUrlTest, AnythingButAWebAddressStartsNothing) {
  // Covers an option-like start, other schemes, a missing host, a space and nothing at all. A new
  // capture per address holds each one to its own single warning.
  for (const char* url : {"-n https://x.example/", "file:///etc/passwd", "https://", "javascript:alert(1)",
                          "https://host.example/a b", ""}) {
    engine::LogCapture log;
    EXPECT_FALSE(engine::sdl::OpenUrl(url)) << url;
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << url;
  }
  // Long enough for a stand-in that had been started to have written.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(fs::exists(args()));
}

}  // namespace
