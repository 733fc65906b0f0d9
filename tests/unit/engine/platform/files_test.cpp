/*
 * Checks reading, whole-file writing, batches and moving damaged files aside, first against real
 * files in a temporary folder and finally against a handler held in memory. Results carry a status
 * and a reason, and the disk tests compare both the status and what is left on disk afterwards.
 * Writes go through a ".tmp" name beside the target, so several tests look for leftovers there.
 * The handler and the change callback are shared by the whole process, which is why the last test
 * puts them back before it ends.
 */
#include "engine/platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
namespace Files = engine::Files;
using testing_support::ReadAll;
using testing_support::TempDir;

// The assertion ends this helper alone; the calling test is marked as failed but carries on. It
// writes through the same Files::Write that is being tested.
void Put(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  ASSERT_TRUE(Files::Write(p.string(), text)) << p;
}

// The bound is inclusive: with a limit of 64, the 64-byte file is read and the 65-byte one is
// TooLarge.
TEST(Files, ReadTakesRegularFilesWithinTheBoundAndNothingElse) {
  TempDir dir("glintmaze-files-");
  ASSERT_TRUE(dir.ok());
  const fs::path d = dir.path();
  Put(d / "small", "hello");
  Put(d / "exact", std::string(64, 'x'));
  Put(d / "big", std::string(65, 'x'));
  Put(d / "empty", "");
  // Opening a FIFO for reading normally blocks until a writer appears, so a reader that opened it
  // plainly would hang the test here.
  ASSERT_EQ(::mkfifo((d / "fifo").c_str(), 0600), 0);
  fs::create_directory(d / "folder");
  fs::create_symlink(d / "small", d / "link");
  fs::create_symlink(d / "nowhere", d / "dangling");
  // A path that runs through a regular file, such as "small/below", counts as Missing just like an
  // absent name or a link to nowhere.
  const struct {
    std::string path;
    Files::Status want;
    std::string text;
  } cases[] = {
      {(d / "small").string(), Files::Status::Ok, "hello"},
      {(d / "exact").string(), Files::Status::Ok, std::string(64, 'x')},
      {(d / "empty").string(), Files::Status::Ok, ""},
      {(d / "link").string(), Files::Status::Ok, "hello"},  // links are followed to a regular file
      {(d / "big").string(), Files::Status::TooLarge, ""},
      {(d / "fifo").string(), Files::Status::NotRegular, ""},  // and returns at once
      {(d / "folder").string(), Files::Status::NotRegular, ""},
      {"/dev/zero", Files::Status::NotRegular, ""},
      {"/dev/null", Files::Status::NotRegular, ""},
      {(d / "missing").string(), Files::Status::Missing, ""},
      {(d / "small" / "below").string(), Files::Status::Missing, ""},
      {(d / "dangling").string(), Files::Status::Missing, ""},
  };
  for (const auto& c : cases) {
    // Filled beforehand so that both outcomes show: a failed read must leave this text alone,
    // while reading the empty file must replace it with "".
    std::string out = "untouched";
    const Files::Result r = Files::Read(c.path, out, 64);
    EXPECT_EQ(r.status, c.want) << c.path << ": " << r.why;
    if (c.want == Files::Status::Ok) {
      EXPECT_EQ(out, c.text) << c.path;
      EXPECT_TRUE(r.why.empty());
    } else {
      EXPECT_EQ(out, "untouched") << c.path;
      // Searching backwards from position 0 can match at the very start only, so this tests that
      // the reason begins with the path.
      EXPECT_EQ(r.why.rfind(c.path + ": ", 0), 0u) << "names the file: " << r.why;
    }
  }
}

TEST(Files, WriteReplacesWholeFilesAndCreatesTheFolder) {
  TempDir dir("glintmaze-files-");
  const fs::path file = dir.path() / "a" / "b" / "f.txt";
  ASSERT_TRUE(Files::Write(file.string(), "first version, longer"));
  // The second text is shorter on purpose: overwriting in place without truncating would leave
  // "secondversion, longer".
  ASSERT_TRUE(Files::Write(file.string(), "second"));
  EXPECT_EQ(ReadAll(file), "second");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::owner_write, fs::perms::owner_write);
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(file.parent_path()), {}), std::vector<fs::path>{file})
      << "no temporary left beside it";
}

TEST(Files, WriteNeverGoesThroughALinkNorHangsOnAPlantedTemporary) {
  TempDir dir("glintmaze-files-");
  const fs::path d = dir.path();
  const fs::path outside = d / "outside";
  const fs::path file = d / "data" / "f";
  const fs::path temp = d / "data" / "f.tmp";
  // Whatever sits at the temporary name is cleared away and the write succeeds, but a target that
  // exists and is not a regular file is refused, links included.
  const struct {
    const char* name;
    std::function<void()> plant;
    Files::Status want;
  } cases[] = {
      {"nothing there", [] {}, Files::Status::Ok},
      {"stale temporary", [&] { Put(temp, "torn"); }, Files::Status::Ok},
      {"FIFO as temporary", [&] { ASSERT_EQ(::mkfifo(temp.c_str(), 0600), 0); }, Files::Status::Ok},
      {"folder as temporary", [&] { fs::create_directories(temp / "x" / "y"); }, Files::Status::Ok},
      {"link to a file as temporary", [&] { fs::create_symlink(outside, temp); }, Files::Status::Ok},
      {"link to a folder as temporary", [&] { fs::create_directory_symlink(d, temp); }, Files::Status::Ok},
      {"link as the file", [&] { fs::create_symlink(outside, file); }, Files::Status::NotRegular},
      {"dangling link as the file", [&] { fs::create_symlink(d / "nowhere", file); }, Files::Status::NotRegular},
      {"FIFO as the file", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, Files::Status::NotRegular},
      {"folder as the file", [&] { fs::create_directories(file / "inside"); }, Files::Status::NotRegular},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    // Each case starts from an empty data folder. Removal deletes a link itself and not what it
    // points to, so the linked folder, which is the test's own root, survives.
    fs::remove_all(d / "data", ec);
    fs::create_directories(d / "data");
    Put(outside, "keep me");
    c.plant();
    const Files::Result r = Files::Write(file.string(), "new");
    EXPECT_EQ(r.status, c.want) << r.why;
    // The file is written afresh before each case, so changed text here would mean this write went
    // through a link.
    EXPECT_EQ(ReadAll(outside), "keep me");
    EXPECT_TRUE(fs::is_directory(d)) << "a linked folder is not emptied";
    // Looks at the name itself without following it; a plain exists would call a leftover dangling
    // link absent.
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp))) << "no temporary left";
    if (c.want == Files::Status::Ok) {
      EXPECT_EQ(ReadAll(file), "new");
      // Again without following links: the result must be a regular file and not a link that leads
      // to one.
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
    } else {
      EXPECT_EQ(r.why.rfind(file.string() + ": ", 0), 0u) << r.why;
    }
  }
}

TEST(Files, ABatchFlushesOnceAndChangesNothingWhenOneFileCannotBeWritten) {
  TempDir dir("glintmaze-files-");
  const fs::path d = dir.path();
  std::vector<std::string> names, texts;
  for (int i = 0; i < 50; ++i) {
    names.push_back((d / ("f" + std::to_string(i))).string());
    texts.push_back("text " + std::to_string(i));
  }
  std::vector<Files::FileWrite> batch;
  for (std::size_t i = 0; i < names.size(); ++i) batch.push_back({names[i], texts[i]});

  // Zeroed so that the figures below come from this batch alone.
  Files::ResetCounters();
  ASSERT_TRUE(Files::WriteAll(batch));
  EXPECT_EQ(Files::GetCounters().filesWritten, 50u);
  // The number of flushes must not grow with the batch: 50 files may cost 2 at most.
  EXPECT_LE(Files::GetCounters().flushes, 2u) << "one for the data, one for the folder";
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(ReadAll(names[i]), texts[i]);

  // One name in the batch cannot be replaced: none of them changes.
  fs::remove(names[7]);
  // The obstacle is at index 7, so seven names come before it. Writing files one after another
  // would already have changed f0 to f6 when the refusal came.
  fs::create_directory(names[7]);
  for (auto& w : batch) w.bytes = "changed";
  EXPECT_EQ(Files::WriteAll(batch).status, Files::Status::NotRegular);
  // Index 7 is now a folder and has no text to compare, but its temporary must be gone like the
  // others.
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i != 7) {
      EXPECT_EQ(ReadAll(names[i]), texts[i]) << i;
    }
    EXPECT_FALSE(fs::exists(names[i] + ".tmp")) << i;
  }
  // A name twice in one batch is refused rather than raced.
  const std::vector<Files::FileWrite> twice = {{names[0], "a"}, {names[0], "b"}};
  EXPECT_FALSE(Files::WriteAll(twice));
  EXPECT_EQ(ReadAll(names[0]), texts[0]);
}

TEST(Files, SetAsideKeepsEveryDamagedCopy) {
  TempDir dir("glintmaze-files-");
  const std::string file = (dir.path() / "Assist.json").string();
  std::string aside;
  // A missing file is a success with an empty new name, so callers need not check for it first.
  ASSERT_TRUE(Files::SetAside(file, ".corrupt", aside));
  EXPECT_EQ(aside, "") << "no file, nothing to move";
  // Each pass recreates the file and moves it to the next free number: -1, then -2, then -3.
  for (int n = 1; n <= 3; ++n) {
    Put(file, "damage " + std::to_string(n));
    ASSERT_TRUE(Files::SetAside(file, ".corrupt", aside));
    EXPECT_EQ(aside, file + ".corrupt-" + std::to_string(n));
    EXPECT_FALSE(fs::exists(file));
  }
  // Read after all three moves, to show that a later one did not overwrite an earlier copy.
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(ReadAll(file + ".corrupt-" + std::to_string(n)), "damage " + std::to_string(n));
}

// A backend's replacement sees every access, and the change callback sees
// every path that changed.
TEST(Files, AnInstalledHandlerAndTheChangeCallbackSeeEveryAccess) {
  // Keeps files in a map from path to text, with just enough behaviour for this test. It has no
  // single-file write, so Files::Write has to arrive as a batch.
  struct Memory final : Files::Handler {
    std::map<std::string, std::string> files;
    Files::Result Read(const std::string& path, std::string& out, std::size_t max) override {
      auto it = files.find(path);
      if (it == files.end()) return {Files::Status::Missing, path + ": it does not exist"};
      // The size is checked before the output is touched, matching the disk rule that a failed
      // read leaves it unchanged.
      if (it->second.size() > max) return {Files::Status::TooLarge, path + ": too large"};
      out = it->second;
      return {};
    }
    Files::Result WriteAll(std::span<const Files::FileWrite> batch) override {
      // A path given twice would simply keep its last text here, unlike on disk, where such a
      // batch is refused.
      for (const auto& w : batch) files[w.path] = std::string(w.bytes);
      return {};
    }
    Files::Result SetAside(const std::string& path, const std::string& suffix, std::string& aside) override {
      // The number is fixed at 1, so a second move of the same path would replace the first copy.
      aside = path + suffix + "-1";
      files[aside] = files[path];
      files.erase(path);
      return {};
    }
    Files::Result MakeDirectories(const std::string&) override { return {}; }
    bool GetVersion(const std::string&, Files::Version&) override { return false; }
  };
  auto memory = std::make_unique<Memory>();
  // Ownership passes to Files below; this pointer is for looking inside and is valid until the
  // handler is replaced.
  Memory* m = memory.get();
  std::vector<std::string> changed;
  Files::SetHandler(std::move(memory));
  Files::SetAfterChange([&](const std::vector<std::string>& paths) {
    changed.insert(changed.end(), paths.begin(), paths.end());
  });

  ASSERT_TRUE(Files::Write("saves/a", "A"));
  std::string out;
  ASSERT_TRUE(Files::Read("saves/a", out));
  EXPECT_EQ(out, "A");
  std::string aside;
  ASSERT_TRUE(Files::SetAside("saves/a", ".bad", aside));
  EXPECT_EQ(m->files, (std::map<std::string, std::string>{{"saves/a.bad-1", "A"}}));
  // The write reports one path and the move reports two, the old name and then the new one. The
  // read adds nothing.
  EXPECT_EQ(changed, (std::vector<std::string>{"saves/a", "saves/a", "saves/a.bad-1"}));

  Files::SetHandler(nullptr);
  // The callback refers to a local vector, so it must be removed before the test returns.
  Files::SetAfterChange({});
  EXPECT_EQ(Files::Read("saves/a.bad-1", out).status, Files::Status::Missing) << "the disk again";
}

}  // namespace
