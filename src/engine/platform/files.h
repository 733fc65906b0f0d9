// The game's one door to whole files: every file it reads (stage files, the
// stage table, the hint table, scripts, saves, the assist record) and every
// file it writes goes through here, so the rules below hold everywhere and a
// new platform replaces one handler instead of eleven call sites.
//
// Reading takes regular files only (a FIFO, a device or a directory is
// refused without blocking on it) and never more than the caller's bound.
// Writing is durable: the bytes go to "<file>.tmp", created fresh with
// O_CREAT|O_EXCL|O_NOFOLLOW (a stale temporary of any type is removed
// first), are flushed, and the temporary is renamed over the file; then the
// folder is flushed. After a crash the file is its old self or its new self,
// never a mix. A file that is a symbolic link (or anything but a regular
// file) is never written through. Missing parent folders are created.
//
// The POSIX handler does the work. A backend may install its own handler
// (packaged assets, browser storage), usually wrapping PosixHandler(), and
// may register a callback that runs after every change on disk (a browser
// build flushes its storage there). All calls come from the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::Files {

enum class Status {
  Ok,
  Missing,     // no such file (or a parent is missing)
  NotRegular,  // a directory, FIFO, device, socket, or a symbolic link where one is refused
  TooLarge,    // over the reader's bound
  Failed,      // any other error of the system
};

struct Result {
  Status status = Status::Ok;
  // What went wrong, in words that follow the file's name:
  // "<path>: it is not a regular file". Empty when ok.
  std::string why;

  bool ok() const { return status == Status::Ok; }
  explicit operator bool() const { return ok(); }
  // `why` without its leading "<path>: ", for callers that name the file
  // themselves.
  std::string WhyAfter(std::string_view path) const {
    if (why.size() > path.size() + 1 && why.compare(0, path.size(), path) == 0 && why.compare(path.size(), 2, ": ") == 0)
      return why.substr(path.size() + 2);
    return why;
  }
};

// Stage files, tables and scripts are far smaller; this bounds a read whose
// caller has no tighter bound of its own.
inline constexpr std::size_t kDefaultMaxBytes = std::size_t{16} << 20;

struct FileWrite {
  std::string path;
  std::string_view bytes;  // must outlive the call
};

// The whole of the regular file `path`, at most `maxBytes` long.
Result Read(const std::string& path, std::string& out, std::size_t maxBytes = kDefaultMaxBytes);

// Replaces `path` with `bytes`, durably (see above).
Result Write(const std::string& path, std::string_view bytes);

// Several files at once, with one flush of their data and one flush per
// folder instead of two flushes each. Nothing is renamed into place unless
// every temporary was written and flushed, so a failure to write leaves
// every file as it was.
Result WriteAll(std::span<const FileWrite> files);

// Renames a damaged file out of the way as "<path><suffix>-<n>" (the lowest
// free n, never replacing a file) so the name can start afresh while the old
// bytes stay on disk. `aside` is the new path, or empty when there was no
// file (which is ok).
Result SetAside(const std::string& path, const std::string& suffix, std::string& aside);

// Creates `dir` and its missing parents; ok when it already is a folder.
Result MakeDirectories(const std::string& dir);

// Which version of a file is on disk: any rewrite or replacement changes
// it. Lets a writer skip rewriting bytes it knows are already there.
struct Version {
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t modifiedNs = 0;
  bool operator==(const Version&) const = default;
};
// False when `path` is not a regular file (a link is not followed).
bool GetVersion(const std::string& path, Version& out);

// What a backend replaces. Each call has the meaning of the free function
// of the same name.
class Handler {
 public:
  virtual ~Handler() = default;
  virtual Result Read(const std::string& path, std::string& out, std::size_t maxBytes) = 0;
  virtual Result WriteAll(std::span<const FileWrite> files) = 0;
  virtual Result SetAside(const std::string& path, const std::string& suffix, std::string& aside) = 0;
  virtual Result MakeDirectories(const std::string& dir) = 0;
  virtual bool GetVersion(const std::string& path, Version& out) = 0;
};

// The local file system; always there, for handlers that forward to it.
Handler& PosixHandler();

// Installs `handler`; null puts the POSIX handler back.
void SetHandler(std::unique_ptr<Handler> handler);

// Runs after every successful Write, WriteAll and SetAside, with the paths
// that changed (for SetAside: the old and the new name). Empty removes it.
using AfterChange = std::function<void(const std::vector<std::string>& paths)>;
void SetAfterChange(AfterChange callback);

// What the POSIX handler has done since the last reset: files written and
// flushes asked of the system (file, folder and file-system flushes alike).
struct Counters {
  std::uint64_t filesWritten = 0;
  std::uint64_t flushes = 0;
};
Counters GetCounters();
void ResetCounters();

}  // namespace engine::Files
