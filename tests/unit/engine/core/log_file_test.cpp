/*
 * Runs engine::LogFile against real files: each LogFileTest case gets its own temporary folder,
 * prepares files with Fill, drives a LogFile and reads the result back with ReadAll. Where the
 * content matters, the LogFile is closed or leaves its scope before the file is read. A LogCapture
 * stands behind it as the sink of the global log, which shows where a line went. The last test
 * touches no files: it changes environment variables through ScopedEnv and compares the path that
 * comes back.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>

#include "engine/core/log.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadAll;

class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_tmp.ok()) << "no temporary folder"; }
  // The temporary stream is closed at the end of the statement, so the text is written out before
  // a test opens the file. An existing file is replaced, and binary mode keeps the byte count
  // exact, which the size limits below depend on.
  void Fill(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

 private:
  // Must stay declared before dir: members are initialised in declaration order, and dir is read
  // from m_tmp.path().
  testing_support::TempDir m_tmp{"glintmaze-log-"};

 protected:
  const fs::path dir = m_tmp.path();
};

TEST_F(LogFileTest, LinesCarryTimestampAndLevelAndAppendAcrossRuns) {
  Fill(dir / "game.log", "2000-01-01 00:00:00.000 [info] an earlier run\n");
  {
    engine::LogFile file;
    EXPECT_TRUE(file.Open(dir / "state" / "deeper", "game.log")) << "a missing folder is made";
    // The same object is opened a second time; the lines written next must land in this folder.
    ASSERT_TRUE(file.Open(dir, "game.log"));
    file.Write(engine::LogLevel::Warning, "Warning - Thing::Do() - Part is null...");
    file.Write(engine::LogLevel::Error, "Error - Thing::Do() - broken...");
  }
  EXPECT_TRUE(fs::is_directory(dir / "state" / "deeper"));
  const std::string text = ReadAll(dir / "game.log");
  // regex_match has to cover the whole text, so a lost earlier line, a wrong order or one extra
  // line fails here.
  EXPECT_TRUE(std::regex_match(text, std::regex("2000-01-01 00:00:00.000 \\[info\\] an earlier run\n"
                                                "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} \\[warning\\] "
                                                "Warning - Thing::Do\\(\\) - Part is null\\.\\.\\.\n"
                                                "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} \\[error\\] "
                                                "Error - Thing::Do\\(\\) - broken\\.\\.\\.\n")))
      << text;
}

// Opening over the limit shifts the old files one along and drops the oldest.
TEST_F(LogFileTest, AFileOverTheLimitIsRotatedWhenOpened) {
  Fill(dir / "game.log", std::string(200, 'a'));
  Fill(dir / "game.log.1", "one");
  Fill(dir / "game.log.2", "two");
  Fill(dir / "game.log.3", "three");
  engine::LogFile file(100, 3);
  ASSERT_TRUE(file.Open(dir, "game.log"));
  file.Write(engine::LogLevel::Info, "fresh");
  file.Close();
  EXPECT_NE(ReadAll(dir / "game.log").find("fresh"), std::string::npos);
  // Neither the timestamp, "[info]" nor "fresh" contains an 'a', so one found here could only come
  // from the old content.
  EXPECT_EQ(ReadAll(dir / "game.log").find('a'), std::string::npos);
  EXPECT_EQ(ReadAll(dir / "game.log.1"), std::string(200, 'a'));
  EXPECT_EQ(ReadAll(dir / "game.log.2"), "one");
  EXPECT_EQ(ReadAll(dir / "game.log.3"), "two");
  EXPECT_FALSE(fs::exists(dir / "game.log.4"));

  // At the limit exactly nothing moves.
  Fill(dir / "small.log", std::string(100, 'b'));
  engine::LogFile small(100, 3);
  ASSERT_TRUE(small.Open(dir, "small.log"));
  EXPECT_FALSE(fs::exists(dir / "small.log.1"));
}

TEST_F(LogFileTest, ALongRunRotatesInsteadOfGrowingWithoutEnd) {
  engine::LogFile file(1000, 2);
  ASSERT_TRUE(file.Open(dir, "game.log"));
  // Each line takes 41 to 43 bytes: 34 for timestamp, level and spaces, then the text and a
  // newline. All 200 make about 8,490 bytes, more than one live and two old files of some 1000
  // bytes can hold, so the earliest lines have to go.
  for (int i = 0; i < 200; ++i) file.Write(engine::LogLevel::Warning, "line " + std::to_string(i));
  file.Close();
  EXPECT_TRUE(fs::exists(dir / "game.log.1"));
  EXPECT_TRUE(fs::exists(dir / "game.log.2"));
  EXPECT_FALSE(fs::exists(dir / "game.log.3"));
  // The bound leaves room for one line that crosses the limit: 1000 + 43 is still below 1100.
  for (const char* name : {"game.log", "game.log.1", "game.log.2"})
    EXPECT_LT(fs::file_size(dir / name), 1100u) << name;
  EXPECT_NE(ReadAll(dir / "game.log").find("line 199\n"), std::string::npos) << "the newest line is in the live file";
}

TEST_F(LogFileTest, AttachedTheFileGetsEveryLevelAndDetachingRestoresTheSink) {
  // Installed before the file is attached, so this is the sink that must come back afterwards.
  engine::LogCapture outer;
  {
    engine::LogFile file;
    ASSERT_TRUE(file.Open(dir, "game.log"));
    file.Attach();
    engine::Log::Write(engine::LogLevel::Info, "quiet on stderr");
    engine::Log::Write(engine::LogLevel::Warning, "loud");
  }
  engine::Log::Write(engine::LogLevel::Warning, "after");
  const std::string text = ReadAll(dir / "game.log");
  EXPECT_NE(text.find("[info] quiet on stderr\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[warning] loud\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("after"), std::string::npos);
  ASSERT_EQ(outer.lines().size(), 1u) << "the capture is back once the file is gone";
  EXPECT_EQ(outer.lines()[0].text, "after");
}

TEST_F(LogFileTest, AFolderThatCannotBeMadeIsOneWarningAndNoFile) {
  Fill(dir / "blocker", "a file where the folder should be");
  engine::LogCapture capture;
  engine::LogFile file;
  EXPECT_FALSE(file.Open(dir / "blocker" / "glintmaze", "game.log"));
  EXPECT_FALSE(file.isOpen());
  file.Attach();  // nothing to attach: the capture keeps the lines
  file.Write(engine::LogLevel::Warning, "goes nowhere");
  engine::Log::Write(engine::LogLevel::Warning, "still captured");
  // One warning comes from the failed Open and one from Log::Write; writing to the file that never
  // opened adds none.
  ASSERT_EQ(capture.Count(engine::LogLevel::Warning), 2);
  EXPECT_NE(capture.lines()[0].text.find("Warning - LogFile::Open() - Cannot create the log directory"),
            std::string::npos)
      << capture.lines()[0].text;
  EXPECT_EQ(capture.lines()[1].text, "still captured");

  // A folder that exists but cannot be written to.
  if (::geteuid() != 0) {
    // Root is not held back by permission bits, hence the check on the user id. Read and execute
    // let the owner enter the folder but not create a file in it.
    fs::create_directory(dir / "locked");
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    capture.Clear();
    EXPECT_FALSE(file.Open(dir / "locked", "game.log"));
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(capture.Contains("Cannot open the log file"));
  }
}

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    // Copied before the change, because setenv and unsetenv may invalidate the pointer from
    // getenv. If the variable was not set, m_old stays empty and the destructor unsets it again.
    if (const char* old = std::getenv(name)) m_old = old;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (m_old) ::setenv(m_name, m_old->c_str(), 1);
    else ::unsetenv(m_name);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object; the test passes string
  // literals.
  const char* m_name;
  std::optional<std::string> m_old;
};

TEST(LogFileStateDirectory, FollowsTheXdgRules) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/tmp/state", "/home/p", "/tmp/state/app"},
      {"relative/state", "/home/p", "/home/p/.local/state/app"},  // ignored, as the rules say
      {"", "/home/p", "/home/p/.local/state/app"},
      {nullptr, "/home/p", "/home/p/.local/state/app"},
  };
  for (const Case& c : cases) {
    // Both are destroyed at the end of each pass, so every case starts from the original
    // environment.
    ScopedEnv xdg("XDG_STATE_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(engine::LogFile::StateDirectory("app"), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
  }
}

}  // namespace
