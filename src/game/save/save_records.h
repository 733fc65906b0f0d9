// The two records the game saves: the player's settings (UserData, key
// "UserData") and the progress of one stage (StageInfo, key = the stage's
// saveKey). Each is written as a compact JSON object with one boolean member
// per field, in the order declared here. Reading is lenient where it is
// safe: a missing member keeps its default, an unknown member is ignored;
// a member that is not a boolean, or text that is not an object, is damage.
#pragma once

#include <nlohmann/json.hpp>

namespace Veltrane {

class UserData {
 public:
  bool existUserData = false;  // the first-start set-up has run
  bool isPlaySE = true;
  bool isPlayBGM = true;
  bool isCameraXReverse = false;
  bool isCameraYReverse = false;
  bool isVibrationEnabled = true;

  bool operator==(const UserData&) const = default;
};

class StageInfo {
 public:
  bool isPlay = false;
  bool isClear = false;
  bool isLock = true;
  bool haveHeartConfetti = false;
  bool haveStarConfetti = false;
  bool haveLightningConfetti = false;

  bool operator==(const StageInfo&) const = default;
};

// nlohmann-json hooks; ordered_json keeps the declaration order on output.
// from_json throws nlohmann::json::type_error for a non-object or a member
// that is not a boolean; the bank turns that into SaveDataError.
void to_json(nlohmann::ordered_json& j, const UserData& d);
void from_json(const nlohmann::ordered_json& j, UserData& d);
void to_json(nlohmann::ordered_json& j, const StageInfo& s);
void from_json(const nlohmann::ordered_json& j, StageInfo& s);

}  // namespace Veltrane
