// What the play aids keep across runs, in a file of their own beside the
// save files (<persistent-data>/SaveData/Assist.json, plain JSON): the
// colour-blind palette setting and the fewest taps each stage was cleared
// in, keyed by the stage's save key. The save records never learn of it.
//
// Every change is written at once through the durable writer
// (engine/platform/files.h). The file is read again whenever the data
// directory points elsewhere, so tests and --data-dir see their own. A file
// that is damaged (not a regular file, too large, not a JSON record) is
// logged and renamed aside as "Assist.json.corrupt-<n>", like a damaged
// save, and the records start afresh.
#pragma once

#include <string>

namespace Veltrane {

class AssistRecords {
 public:
  static std::string FilePath();

  static bool ColourBlindPalette();
  // Answers whether the setting reached the file.
  static bool SetColourBlindPalette(bool enabled);

  // The fewest taps `saveKey` was cleared in; -1 before its first clear.
  static int BestTaps(const std::string& saveKey);
  // Keeps `taps` when it beats the best so far (or is the first); answers
  // whether it did. Negative counts are refused.
  static bool RecordTaps(const std::string& saveKey, int taps);

  // Forgets what was read, so the next call reads the file again.
  static void ResetCacheForTesting();
};

}  // namespace Veltrane
