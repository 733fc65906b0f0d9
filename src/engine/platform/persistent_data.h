// Where the game keeps what must outlive a run (the save files). Resolved
// on every call, in this order:
//   1. $GLINTMAZE_DATA_DIR, when set and not empty;
//   2. the directory the app was given with --data-dir (SetDirectory);
//   3. $XDG_DATA_HOME/glintmaze, when that is an absolute path;
//   4. ~/.local/share/glintmaze.
// The directory is created (with its parents) when it is missing. Resolving
// each time keeps tests and tools free to point the game elsewhere at any
// moment; it costs a getenv and a stat, far less than the writes it serves.
#pragma once

#include <string>

namespace engine::PersistentData {

// The persistent-data directory as an absolute path, without a trailing "/".
// When it cannot be created a warning is logged and the path is still
// returned, so the write that needed it fails with its own error.
std::string Path();

// The app's --data-dir. A relative directory is taken from the current
// working directory at the time of the call; an empty string forgets it.
void SetDirectory(const std::string& dir);

}  // namespace engine::PersistentData
