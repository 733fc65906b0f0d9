// Where the game keeps what must outlive a run (the save files). Resolved
// on every call, in this order (the command line beats the environment):
//   1. the directory the app was given with --data-dir (SetDirectory);
//   2. $GLINTMAZE_DATA_DIR, when set and not empty;
//   3. $XDG_DATA_HOME/glintmaze, when that is an absolute path;
//   4. ~/.local/share/glintmaze.
// The directory is created (with its parents) when it is missing. Resolving
// each time keeps tests and tools free to point the game elsewhere at any
// moment; it costs a getenv and a stat, far less than the writes it serves.
//
// The first two are the user's explicit choice: the app checks them with
// ChosenProblem() before it starts and refuses to run with a bad one. The other
// two are the platform's default: when that folder cannot be made the game
// warns once and plays without saving (Saving() is false).
#pragma once

#include <string>

namespace engine::PersistentData {

// The persistent-data directory as an absolute path, without a trailing "/".
// When it cannot be created a warning is logged (once per directory) and
// the path is still returned.
std::string Path();

// Whether files can be kept: the directory of Path() is (or could be made)
// a folder this process can write in. Writers skip their writes when it is
// false, so a game that cannot save says so once instead of at each write.
bool Saving();

// When the user chose the directory (--data-dir, or $GLINTMAZE_DATA_DIR)
// and it cannot serve: "--data-dir DIR: <why>". Empty otherwise.
std::string ChosenProblem();

// Empty when `dir` is a folder this process can write in (it is made when
// missing), otherwise why not, in a few words ("it is not a folder").
std::string Problem(const std::string& dir);

// The app's --data-dir. A relative directory is taken from the current
// working directory at the time of the call; an empty string forgets it.
void SetDirectory(const std::string& dir);

}  // namespace engine::PersistentData
