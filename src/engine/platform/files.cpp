/*
 * Reads, replaces and renames whole files through POSIX calls, behind free functions that forward
 * each request to the installed handler or, without one, to the POSIX one. A batch write moves
 * through phases, each finished for the whole batch before the next starts: write temporaries,
 * flush them, rename them into place, flush the folders. The free functions run the change
 * callback themselves after a success, so it also runs when another handler did the work. The
 * counters, by contrast, are raised inside the POSIX code. All of this state is global and has no
 * lock.
 */
#include "engine/platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

namespace engine::Files {

namespace fs = std::filesystem;

namespace {

// Renaming aside gives up after this many copies: a folder with that many
// is being attacked, not damaged.
constexpr int kMaxAsideCopies = 100000;

Counters g_counters;
// Null stands for the POSIX handler; Current() looks at it again on each call, so a swap takes
// effect with the next one.
std::unique_ptr<Handler> g_installed;
AfterChange g_afterChange;

Result Fail(Status status, const std::string& path, const std::string& what) {
  return Result{status, path + ": " + what};
}

Result FailErrno(const std::string& path, const std::string& what, int err) {
  // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist either and
  // counts as missing.
  if (err == ENOENT || err == ENOTDIR) return Fail(Status::Missing, path, "it does not exist");
  return Fail(Status::Failed, path, what + ": " + std::strerror(err));
}

// Closes on every way out.
struct Fd {
  int fd = -1;
  Fd() = default;
  explicit Fd(int f) : fd(f) {}
  // The source is left at -1, so just one of the two objects closes the descriptor.
  Fd(Fd&& o) noexcept : fd(o.fd) { o.fd = -1; }
  Fd& operator=(Fd&&) = delete;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  // Gives up ownership so the caller can close the descriptor itself and see whether that failed;
  // the destructor ignores the answer.
  int Release() {
    const int f = fd;
    fd = -1;
    return f;
  }
};

// write() may take only part of the bytes: if 4 of 10 go out, data moves on by 4 and the loop
// tries the remaining 6. A call interrupted by a signal is repeated. On false, errno still holds
// the cause for the caller. Empty input succeeds without a call.
bool WriteFully(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// A bare name such as "a.txt" has an empty parent, which open() would refuse, so it becomes ".".
std::string ParentOf(const std::string& path) {
  const std::string parent = fs::path(path).parent_path().string();
  return parent.empty() ? std::string(".") : parent;
}

// Some file systems cannot flush a folder; the rename itself is done then.
Result FlushDirectory(const std::string& dir) {
  Fd d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (d.fd < 0) return FailErrno(dir, "cannot open the folder", errno);
  // Counted before the call, so a flush that fails counts too.
  ++g_counters.flushes;
  if (::fsync(d.fd) != 0 && errno != EINVAL && errno != EROFS)
    return Fail(Status::Failed, dir, std::string("cannot flush the folder: ") + std::strerror(errno));
  return {};
}

// A temporary left by a killed run is removed whatever it is; a directory
// or FIFO planted under the name must not block saving for good.
Result RemoveStale(const std::string& temp) {
  struct stat st;
  // lstat looks at the name itself: a symbolic link is unlinked below and its target is left
  // alone.
  if (::lstat(temp.c_str(), &st) != 0) {
    if (errno == ENOENT) return {};
    return FailErrno(temp, "cannot inspect the temporary file", errno);
  }
  if (S_ISDIR(st.st_mode)) {
    std::error_code ec;
    fs::remove_all(temp, ec);  // does not follow links inside
    if (ec) return Fail(Status::Failed, temp, "cannot remove the stale temporary folder: " + ec.message());
    return {};
  }
  if (::unlink(temp.c_str()) != 0 && errno != ENOENT)
    return FailErrno(temp, "cannot remove the stale temporary file", errno);
  return {};
}

// rename() that refuses to replace an existing file.
bool RenameNoReplace(const std::string& from, const std::string& to, int& err) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  // The kernel checks and renames in one step, so no file can appear under the new name in
  // between. EINVAL and ENOSYS mean the flag or the call is not supported and lead to the
  // fallback; other errors, EEXIST among them, go back to the caller.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  err = errno;
  if (err != EINVAL && err != ENOSYS) return false;
#endif
  // No RENAME_NOREPLACE here; with one thread writing, a check will do.
  struct stat st;
  // lstat also finds a dangling link, which stat would report as a free name.
  if (::lstat(to.c_str(), &st) == 0) {
    err = EEXIST;
    return false;
  }
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  err = errno;
  return false;
}

class Posix final : public Handler {
 public:
  Result Read(const std::string& path, std::string& out, std::size_t maxBytes) override {
    // O_NONBLOCK: opening a FIFO planted under the name must not hang.
    Fd in(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (in.fd < 0) return FailErrno(path, "cannot open the file", errno);
    struct stat st;
    // Asks about the open descriptor, not the path, so the checks and the reads concern the same
    // file even if the name is replaced meanwhile.
    if (::fstat(in.fd, &st) != 0) return FailErrno(path, "cannot inspect the file", errno);
    if (!S_ISREG(st.st_mode)) return Fail(Status::NotRegular, path, "it is not a regular file");
    const std::string tooLarge = "it is larger than " + std::to_string(maxBytes) + " bytes";
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return Fail(Status::TooLarge, path, tooLarge);

    // Read one byte past the bound: the file may grow while it is read.
    std::string text(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t got = 0;
    for (;;) {
      // The spare byte lets an unchanged file reach its end without growing the buffer. With a
      // size of 4 and a bound of 6 the buffer starts at 5; if the file has grown and fills it, it
      // becomes min(7, 10) = 7, and filling those 7 proves the file is over the bound.
      if (got == text.size()) {
        if (text.size() > maxBytes) return Fail(Status::TooLarge, path, tooLarge);
        text.resize(std::min(maxBytes + 1, text.size() * 2));
      }
      const ssize_t n = ::read(in.fd, text.data() + got, text.size() - got);
      if (n < 0) {
        if (errno == EINTR) continue;
        return FailErrno(path, "cannot read the file", errno);
      }
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    if (got > maxBytes) return Fail(Status::TooLarge, path, tooLarge);
    text.resize(got);
    // `out` is set only here, so a failed read leaves the caller's string as it was.
    out = std::move(text);
    return {};
  }

  Result WriteAll(std::span<const FileWrite> files) override {
    struct Temp {
      std::string path;
      Fd fd;
    };
    // Declared before `cleanup`, which refers to it and so must be destroyed first. An entry with
    // an empty path has been renamed and no longer needs removing.
    std::vector<Temp> temps;
    temps.reserve(files.size());
    // Temporaries not renamed into place go on every way out.
    struct Cleanup {
      std::vector<Temp>& temps;
      ~Cleanup() {
        for (Temp& t : temps)
          if (!t.path.empty()) ::unlink(t.path.c_str());
      }
    } cleanup{temps};

    // Two entries for one path would share one temporary name, and the second would remove the
    // first one's temporary as stale.
    std::set<std::string> seen;
    for (const FileWrite& f : files)
      if (!seen.insert(f.path).second) return Fail(Status::Failed, f.path, "it is written twice in one batch");

    for (const FileWrite& f : files) {
      if (Result r = MakeDirectories(ParentOf(f.path)); !r) return r;
      struct stat st;
      if (::lstat(f.path.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) return Fail(Status::NotRegular, f.path, "it is a symbolic link, not written through");
        if (!S_ISREG(st.st_mode)) return Fail(Status::NotRegular, f.path, "it is not a regular file");
      } else if (errno != ENOENT) {
        return FailErrno(f.path, "cannot inspect the file", errno);
      }
      // The temporary sits beside its target because rename() cannot cross file systems.
      const std::string temp = f.path + ".tmp";
      if (Result r = RemoveStale(temp); !r) return r;
      Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
      if (fd.fd < 0) return FailErrno(temp, "cannot create the temporary file", errno);
      // Stored before the first byte is written, so a write that fails halfway still has its
      // temporary removed.
      temps.push_back(Temp{temp, std::move(fd)});
      if (!WriteFully(temps.back().fd.fd, f.bytes))
        return Fail(Status::Failed, temp, std::string("cannot write the file: ") + std::strerror(errno));
    }
    if (temps.empty()) return {};

    // One file: its own flush. Several: one flush of the file system holding
    // them, when the system has one.
    bool flushed = false;
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    // Three files in one folder cost two flushes this way, one here and one for the folder. If
    // syncfs fails, `flushed` stays false and each file gets its own fsync below.
    if (temps.size() > 1) {
      ++g_counters.flushes;
      flushed = ::syncfs(temps.front().fd.fd) == 0;
    }
#endif
    for (Temp& t : temps) {
      if (!flushed) {
        ++g_counters.flushes;
        if (::fsync(t.fd.fd) != 0)
          return Fail(Status::Failed, t.path, std::string("cannot flush the file: ") + std::strerror(errno));
      }
      // Released first, so that the destructor does not close the same number again, even when
      // close() reports an error.
      if (::close(t.fd.Release()) != 0)
        return Fail(Status::Failed, t.path, std::string("cannot close the file: ") + std::strerror(errno));
    }

    std::set<std::string> folders;
    // temps[i] belongs to files[i]: the loop above added one temporary per file in order, or
    // returned. A rename that fails here ends the batch with the earlier files already replaced.
    for (std::size_t i = 0; i < temps.size(); ++i) {
      if (::rename(temps[i].path.c_str(), files[i].path.c_str()) != 0)
        return FailErrno(files[i].path, "cannot replace the file", errno);
      // Tells the cleanup that this temporary is now the real file.
      temps[i].path.clear();
      ++g_counters.filesWritten;
      folders.insert(ParentOf(files[i].path));
    }
    for (const std::string& dir : folders)
      if (Result r = FlushDirectory(dir); !r) return r;
    return {};
  }

  Result SetAside(const std::string& path, const std::string& suffix, std::string& aside) override {
    aside.clear();
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno == ENOENT || errno == ENOTDIR) return {};
      return FailErrno(path, "cannot inspect the file", errno);
    }
    for (int n = 1; n <= kMaxAsideCopies; ++n) {
      // With "a.sav" and the suffix ".bad", "a.sav.bad-1" is tried first; if that is taken, EEXIST
      // leads on to "a.sav.bad-2". Another error would not go away with a new number, so it ends
      // the search.
      const std::string candidate = path + suffix + "-" + std::to_string(n);
      int err = 0;
      if (RenameNoReplace(path, candidate, err)) {
        aside = candidate;
        return FlushDirectory(ParentOf(path));
      }
      if (err != EEXIST) return FailErrno(path, "cannot rename the file aside", err);
    }
    return Fail(Status::Failed, path, "too many set-aside copies");
  }

  Result MakeDirectories(const std::string& dir) override {
    std::error_code ec;
    // This check follows links, so a link to a folder is accepted. The next one does not, so a
    // dangling link is reported as no folder instead of being passed to create_directories.
    if (fs::is_directory(dir, ec)) return {};
    if (fs::exists(fs::symlink_status(dir, ec))) return Fail(Status::NotRegular, dir, "it is not a folder");
    fs::create_directories(dir, ec);
    if (ec) return Fail(Status::Failed, dir, "cannot create the folder: " + ec.message());
    return {};
  }

  bool GetVersion(const std::string& path, Version& out) override {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    out.device = static_cast<std::uint64_t>(st.st_dev);
    out.inode = static_cast<std::uint64_t>(st.st_ino);
    out.size = static_cast<std::uint64_t>(st.st_size);
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
    out.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
  }
};

Handler& Current() { return g_installed ? *g_installed : PosixHandler(); }

void Changed(const std::vector<std::string>& paths) {
  if (g_afterChange) g_afterChange(paths);
}

}  // namespace

Handler& PosixHandler() {
  static Posix posix;
  return posix;
}

// The previous handler is destroyed here, so references to it end with this call.
void SetHandler(std::unique_ptr<Handler> handler) { g_installed = std::move(handler); }

void SetAfterChange(AfterChange callback) { g_afterChange = std::move(callback); }

Result Read(const std::string& path, std::string& out, std::size_t maxBytes) {
  return Current().Read(path, out, maxBytes);
}

Result Write(const std::string& path, std::string_view bytes) {
  const FileWrite one{path, bytes};
  // Goes through the free WriteAll, which runs the callback.
  return WriteAll(std::span<const FileWrite>(&one, 1));
}

Result WriteAll(std::span<const FileWrite> files) {
  Result r = Current().WriteAll(files);
  if (r && !files.empty()) {
    std::vector<std::string> paths;
    paths.reserve(files.size());
    for (const FileWrite& f : files) paths.push_back(f.path);
    Changed(paths);
  }
  return r;
}

Result SetAside(const std::string& path, const std::string& suffix, std::string& aside) {
  Result r = Current().SetAside(path, suffix, aside);
  // An empty `aside` means there was no file to move, so nothing changed.
  if (r && !aside.empty()) Changed({path, aside});
  return r;
}

Result MakeDirectories(const std::string& dir) { return Current().MakeDirectories(dir); }

bool GetVersion(const std::string& path, Version& out) { return Current().GetVersion(path, out); }

Counters GetCounters() { return g_counters; }

void ResetCounters() { g_counters = Counters{}; }

}  // namespace engine::Files
