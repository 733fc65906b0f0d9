/*
 * Converts the two save records to and from JSON objects. The writers add members in a fixed
 * order, so equal records give equal text, which the bank relies on when it compares a record with
 * its file. The readers overwrite only the fields whose members are present, so the others keep
 * what the record held before the call.
 */
#include "game/save/save_records.h"

namespace Veltrane {

namespace {

using Json = nlohmann::ordered_json;

// Looking up a member in a non-object finds nothing, so without this check a file holding 5 or []
// would load as a record of defaults.
void RequireObject(const Json& j) {
  if (!j.is_object()) throw Json::type_error::create(302, "save record is not a JSON object", &j);
}

void Read(const Json& j, const char* name, bool& field) {
  auto it = j.find(name);
  if (it != j.end()) field = it->get<bool>();  // throws type_error when not a boolean
}

}  // namespace

void to_json(Json& j, const UserData& d) {
  j = Json::object();
  j["existUserData"] = d.existUserData;
  j["isPlaySE"] = d.isPlaySE;
  j["isPlayBGM"] = d.isPlayBGM;
  j["isCameraXReverse"] = d.isCameraXReverse;
  j["isCameraYReverse"] = d.isCameraYReverse;
  j["isVibrationEnabled"] = d.isVibrationEnabled;
}

void from_json(const Json& j, UserData& d) {
  RequireObject(j);
  Read(j, "existUserData", d.existUserData);
  Read(j, "isPlaySE", d.isPlaySE);
  Read(j, "isPlayBGM", d.isPlayBGM);
  Read(j, "isCameraXReverse", d.isCameraXReverse);
  Read(j, "isCameraYReverse", d.isCameraYReverse);
  Read(j, "isVibrationEnabled", d.isVibrationEnabled);
}

void to_json(Json& j, const StageInfo& s) {
  j = Json::object();
  j["isPlay"] = s.isPlay;
  j["isClear"] = s.isClear;
  j["isLock"] = s.isLock;
  j["haveHeartConfetti"] = s.haveHeartConfetti;
  j["haveStarConfetti"] = s.haveStarConfetti;
  j["haveLightningConfetti"] = s.haveLightningConfetti;
}

void from_json(const Json& j, StageInfo& s) {
  RequireObject(j);
  Read(j, "isPlay", s.isPlay);
  Read(j, "isClear", s.isClear);
  Read(j, "isLock", s.isLock);
  Read(j, "haveHeartConfetti", s.haveHeartConfetti);
  Read(j, "haveStarConfetti", s.haveStarConfetti);
  Read(j, "haveLightningConfetti", s.haveLightningConfetti);
}

}  // namespace Veltrane
