/*
 * Turns stage files and the stage table into StageData and StageTable objects and back, by way of
 * a json_io::Node tree. Loading goes from file to text to tree to records, with size limits and
 * field checks along the way; one bad field gives up the whole stage. A table load instead keeps a
 * placeholder for a stage it cannot load, so indices hold still. Saving builds the full tree first
 * and prints it if the Writer met no failure. ReadStage and WriteStage mirror each other, so a
 * stored field has to be added to both.
 */
#include "game/stage/stage_io.h"

#include <cstddef>
#include <map>
#include <system_error>
#include <utility>

#include "game/stage/json_document.h"
#include "game/util/debug_log.h"

namespace Veltrane {

namespace fs = std::filesystem;
using json_io::Item;
using json_io::Member;
using json_io::Node;
using json_io::Reader;
using json_io::Writer;

namespace {

// Method names put into the error messages. LoadFromString, LoadFromFile and LoadResource all
// report as kLoad, and so do the single stages a table load opens; kLoadTable marks faults in the
// table document itself.
constexpr const char* kLoad = "StageLoader::Load";
constexpr const char* kLoadTable = "StageLoader::LoadTable";
constexpr const char* kSave = "StageLoader::Save";
constexpr const char* kSaveTable = "StageLoader::SaveTable";

using ChildObjectParam = PlacementRotateTableContainer::ChildObjectParam;

// ---- reading ---------------------------------------------------------

bool ReadKind(const Reader& r, const Node& v, const std::string& field, OBJECT_KIND& out) {
  int32_t i = 0;
  if (!r.ReadInt(v, field, i)) return false;
  // Checked before the cast, because the cast itself would accept any int32_t. The range is -1 to
  // 9, so -1 (carries nothing) passes and 10 is refused. On failure `out` keeps its old value.
  if (!IsObjectKind(i)) return r.Fail(field, std::to_string(i) + " is not an object kind");
  out = static_cast<OBJECT_KIND>(i);
  return true;
}

bool ReadLaserType(const Reader& r, const Node& v, const std::string& field, LaserTypes::LASER_TYPE& out) {
  int32_t i = 0;
  if (!r.ReadInt(v, field, i)) return false;
  // The value later indexes the template lists, so it must be 0 to 5 before it becomes a
  // LASER_TYPE; 6 is refused here.
  if (!LaserTypes::IsLaserType(i)) return r.Fail(field, std::to_string(i) + " is not a laser type");
  out = static_cast<LaserTypes::LASER_TYPE>(i);
  return true;
}

bool ReadPositionDir(const Reader& r, const Node& v, const std::string& field,
                     PlacementRotateTableContainer::POSITION_DIR& out) {
  int32_t i = 0;
  if (!r.ReadInt(v, field, i)) return false;
  // Accepts 0 to 6. "None" is 0 for a side but -1 for an object kind, so -1 is an error here.
  if (!PlacementRotateTableContainer::IsPositionDir(i))
    return r.Fail(field, std::to_string(i) + " is not a position dir");
  out = static_cast<PlacementRotateTableContainer::POSITION_DIR>(i);
  return true;
}

bool ReadCameraType(const Reader& r, const Node& v, const std::string& field,
                    PlayerCameraTypes::CAMERA_DISTANCE_TYPE& out) {
  int32_t i = 0;
  if (!r.ReadInt(v, field, i)) return false;
  // The allowed range belongs to PlayerCameraTypes, so a new distance type needs no change here as
  // long as that check knows it.
  if (!PlayerCameraTypes::IsCameraDistanceType(i))
    return r.Fail(field, std::to_string(i) + " is not a camera distance type");
  out = static_cast<PlayerCameraTypes::CAMERA_DISTANCE_TYPE>(i);
  return true;
}

// Reads the eighteen slots into a fresh record and hands it over only when all of them were read,
// so a failure leaves `out` as it was.
bool ReadParam(const Reader& r, const Node& v, const std::string& field, std::shared_ptr<ObjectParam>& out) {
  // A carried child's record is required: the carrier and the child both
  // read it, and the editor writes the same record back.
  if (v.type == Node::Type::Null) return r.Fail(field, "a container must carry its child's record, found null");
  // Must come before the loops below: they dereference Find() without a null check, relying on
  // every one of these names being present.
  if (!r.ExpectRecord(v, field,
                      {"vector1", "vector2", "vector3", "vector4", "vector5", "vector6", "int1", "int2", "int3", "int4",
                       "int5", "int6", "int7", "int8", "int9", "int10", "int11", "int12"}))
    return false;
  auto p = std::make_shared<ObjectParam>();
  // Position in this array gives the field name: index 0 is "vector1", index 5 is "vector6".
  // WriteParam lists the slots in the same order; changing one alone would swap values between
  // slots on a round trip.
  engine::Vector3* vectors[] = {&p->vector1, &p->vector2, &p->vector3, &p->vector4, &p->vector5, &p->vector6};
  for (std::size_t i = 0; i < 6; ++i) {
    const std::string name = "vector" + std::to_string(i + 1);
    if (!r.ReadVector3(*v.Find(name), Member(field, name), *vectors[i])) return false;
  }
  int32_t* ints[] = {&p->int1, &p->int2, &p->int3, &p->int4,  &p->int5,  &p->int6,
                     &p->int7, &p->int8, &p->int9, &p->int10, &p->int11, &p->int12};
  for (std::size_t i = 0; i < 12; ++i) {
    const std::string name = "int" + std::to_string(i + 1);
    if (!r.ReadInt(*v.Find(name), Member(field, name), *ints[i])) return false;
  }
  // The record becomes shared from here on; carriers and the editor may hold this very object, so
  // it is created anew for each child read.
  out = std::move(p);
  return true;
}

// Expects the caller to have run ExpectRecord with both names on `v`; the Find() results are
// dereferenced unchecked.
bool ReadPlacement(const Reader& r, const Node& v, const std::string& field, PlacementData& out) {
  return r.ReadVector3(*v.Find("position"), Member(field, "position"), out.position) &&
         r.ReadVector3(*v.Find("rotation"), Member(field, "rotation"), out.rotation);
}

// The four records that add nothing to position and rotation.
template <class T>
bool ReadRecord(const Reader& r, const Node& v, const std::string& field, T& out) {
  // The && order matters: ExpectRecord proves the fields exist before ReadPlacement dereferences
  // them. The longer overloads below rest on the same short circuit.
  return r.ExpectRecord(v, field, {"position", "rotation"}) && ReadPlacement(r, v, field, out);
}

// A non-template overload wins over the generic one for its exact type. A new record type with
// extra fields needs such an overload, declared before ReadList; otherwise the generic one would
// reject its extra fields as unknown.
bool ReadRecord(const Reader& r, const Node& v, const std::string& field, PlacementLaserLauncher& out) {
  return r.ExpectRecord(v, field, {"position", "rotation", "laserType"}) && ReadPlacement(r, v, field, out) &&
         ReadLaserType(r, *v.Find("laserType"), Member(field, "laserType"), out.laserType);
}

bool ReadRecord(const Reader& r, const Node& v, const std::string& field, PlacementMoveContainer& out) {
  // childParam is demanded even when childObjectKind is -1, since ReadParam refuses null and
  // ExpectRecord refuses a missing field.
  return r.ExpectRecord(v, field, {"position", "rotation", "startPoint", "endPoint", "childObjectKind", "childParam"}) &&
         ReadPlacement(r, v, field, out) &&
         r.ReadVector3(*v.Find("startPoint"), Member(field, "startPoint"), out.startPoint) &&
         r.ReadVector3(*v.Find("endPoint"), Member(field, "endPoint"), out.endPoint) &&
         ReadKind(r, *v.Find("childObjectKind"), Member(field, "childObjectKind"), out.childObjectKind) &&
         ReadParam(r, *v.Find("childParam"), Member(field, "childParam"), out.childParam);
}

bool ReadRecord(const Reader& r, const Node& v, const std::string& field, PlacementRotateContainer& out) {
  return r.ExpectRecord(v, field, {"position", "rotation", "childObjectKind", "childParam"}) &&
         ReadPlacement(r, v, field, out) &&
         ReadKind(r, *v.Find("childObjectKind"), Member(field, "childObjectKind"), out.childObjectKind) &&
         ReadParam(r, *v.Find("childParam"), Member(field, "childParam"), out.childParam);
}

// A turntable child has no position or rotation of its own; its place comes from positionDir.
bool ReadRecord(const Reader& r, const Node& v, const std::string& field, ChildObjectParam& out) {
  return r.ExpectRecord(v, field, {"childObjectKind", "positionDir", "childParam"}) &&
         ReadKind(r, *v.Find("childObjectKind"), Member(field, "childObjectKind"), out.childObjectKind) &&
         ReadPositionDir(r, *v.Find("positionDir"), Member(field, "positionDir"), out.positionDir) &&
         ReadParam(r, *v.Find("childParam"), Member(field, "childParam"), out.childParam);
}

// Declared ahead: ReadList must see this overload, not the generic one.
bool ReadRecord(const Reader& r, const Node& v, const std::string& field, PlacementRotateTableContainer& out);

// Reads the entries in file order and stops at the first bad one. Entries already read stay in
// `out`, which does no harm because ReadStage then drops the whole stage.
template <class T>
bool ReadList(const Reader& r, const Node& list, const std::string& field, std::vector<std::shared_ptr<T>>& out) {
  if (!r.ExpectList(list, field)) return false;
  out.reserve(list.items.size());
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    auto record = std::make_shared<T>();
    // Item() adds the index to the path, so nested failures read like
    // "rotateTableContainers[0].childObjectParams[1].positionDir".
    if (!ReadRecord(r, list.items[i], Item(field, i), *record)) return false;
    out.push_back(std::move(record));
  }
  return true;
}

// Goes back through ReadList with ChildObjectParam as the element type. The nesting ends there,
// since a child's record holds no further list.
bool ReadRecord(const Reader& r, const Node& v, const std::string& field, PlacementRotateTableContainer& out) {
  return r.ExpectRecord(v, field, {"position", "rotation", "childObjectParams"}) && ReadPlacement(r, v, field, out) &&
         ReadList(r, *v.Find("childObjectParams"), Member(field, "childObjectParams"), out.childObjectParams);
}

// Every object the stage would create: those placed directly and those
// carried by containers, counted on the document before anything is built.
std::size_t CountObjects(const Node& root) {
  // Example: 3 blocks, one move container and one turntable with 4 children give 3 + (1 + 1) + (1
  // + 4) = 10.
  std::size_t n = 0;
  for (const Node& list : root.items) {
    // Works on an unchecked tree, so each type is tested first. Plain fields such as
    // offsetPosition or saveKey are not lists and are passed over.
    if (list.type != Node::Type::List) continue;
    n += list.items.size();
    for (const Node& item : list.items) {
      if (item.type != Node::Type::Record) continue;
      // Counts the field's presence, not its content: a container whose child kind is -1 still
      // adds one, so the total can be higher than the objects really created.
      if (item.Find("childParam")) ++n;
      if (const Node* children = item.Find("childObjectParams"); children && children->type == Node::Type::List)
        n += children->items.size();
    }
  }
  return n;
}

std::shared_ptr<StageData> ReadStage(const Reader& r, const Node& root) {
  // A root that is not a record skips the count and is reported by ExpectRecord below.
  if (root.type == Node::Type::Record) {
    // Exactly kMaxObjectsPerStage objects still load; one more refuses the stage before any record
    // is allocated.
    if (const std::size_t n = CountObjects(root); n > StageLoader::kMaxObjectsPerStage) {
      r.Fail("", "the stage holds " + std::to_string(n) + " objects, more than the " +
                     std::to_string(StageLoader::kMaxObjectsPerStage) + " a stage may hold");
      return nullptr;
    }
  }
  // The decoy mark is optional, so files written before it still load.
  const bool hasDecoy = root.Find("decoyCarrier") != nullptr;
  // ExpectRecord wants exactly the names it is given, so an optional field takes two lists. A new
  // required field has to go into both, and files written without it would then stop loading.
  if (!(hasDecoy ? r.ExpectRecord(root, "",
                                  {"offsetPosition", "cameraType", "rotate", "blocks", "throughBlocks", "focuses",
                                   "reflectors", "laserLaunchers", "moveContainers", "rotateContainers",
                                   "rotateTableContainers", "saveKey", "decoyCarrier"})
                 : r.ExpectRecord(root, "",
                                  {"offsetPosition", "cameraType", "rotate", "blocks", "throughBlocks", "focuses",
                                   "reflectors", "laserLaunchers", "moveContainers", "rotateContainers",
                                   "rotateTableContainers", "saveKey"})))
    return nullptr;
  auto data = std::make_shared<StageData>();
  if (hasDecoy) {
    int32_t decoy = -1;
    if (!r.ReadInt(*root.Find("decoyCarrier"), "decoyCarrier", decoy)) return nullptr;
    // An explicit -1 is allowed and means the same as leaving the field out. WriteStage omits it,
    // so loading and saving such a file drops the field.
    if (decoy < -1) {
      r.Fail("decoyCarrier", "expected -1 or a carrier's place");
      return nullptr;
    }
    data->decoyCarrier = decoy;
  }
  // Evaluated left to right up to the first failure, so a file with several bad fields reports
  // only the earliest in this order. The names passed to Find() were all guaranteed by
  // ExpectRecord above.
  const bool ok = r.ReadVector3(*root.Find("offsetPosition"), "offsetPosition", data->offsetPosition) &&
                  ReadCameraType(r, *root.Find("cameraType"), "cameraType", data->cameraType) &&
                  r.ReadVector3(*root.Find("rotate"), "rotate", data->rotate) &&
                  ReadList(r, *root.Find("blocks"), "blocks", data->blocks) &&
                  ReadList(r, *root.Find("throughBlocks"), "throughBlocks", data->throughBlocks) &&
                  ReadList(r, *root.Find("focuses"), "focuses", data->focuses) &&
                  ReadList(r, *root.Find("reflectors"), "reflectors", data->reflectors) &&
                  ReadList(r, *root.Find("laserLaunchers"), "laserLaunchers", data->laserLaunchers) &&
                  ReadList(r, *root.Find("moveContainers"), "moveContainers", data->moveContainers) &&
                  ReadList(r, *root.Find("rotateContainers"), "rotateContainers", data->rotateContainers) &&
                  ReadList(r, *root.Find("rotateTableContainers"), "rotateTableContainers",
                           data->rotateTableContainers) &&
                  r.ReadString(*root.Find("saveKey"), "saveKey", data->saveKey);
  // A partly filled stage is dropped here; callers get either a complete stage or null.
  return ok ? data : nullptr;
}

// `error`, when given, receives the failure ("<source>: <field>: <what>").
std::shared_ptr<StageData> LoadText(std::string_view text, std::string source, std::string* error = nullptr) {
  // Takes over `source` as the name used in every message about this text.
  const Reader r(kLoad, std::move(source));
  Node root;
  std::shared_ptr<StageData> data;
  // Checked here as well as in LoadFile, so text handed to LoadFromString is held to the same
  // limit as a file.
  if (text.size() > StageLoader::kMaxStageFileBytes)
    r.Fail("", "the stage is larger than " + std::to_string(StageLoader::kMaxStageFileBytes) + " bytes");
  else if (r.Parse(text, root))
    data = ReadStage(r, root);
  // `error` is written on failure alone; a caller that reads it after success sees whatever it
  // held before.
  if (!data && error) *error = r.lastFailure();
  return data;
}

std::shared_ptr<StageData> LoadFile(const fs::path& file, std::string source, std::string* error = nullptr) {
  std::string text;
  // Copies `source` rather than moving it, because LoadText still needs the name below.
  const Reader r(kLoad, source);
  if (!r.ReadFile(file, text, StageLoader::kMaxStageFileBytes)) {
    if (error) *error = r.lastFailure();
    return nullptr;
  }
  return LoadText(text, std::move(source), error);
}

// What takes the place of a stage that could not be loaded.
std::shared_ptr<StageData> Unloadable(std::string resourcePath, std::string why) {
  auto data = std::make_shared<StageData>();
  data->resourcePath = std::move(resourcePath);
  // The text must not be empty, because StageData::Loaded() takes an empty loadError as a stage
  // that loaded. An empty `why` is therefore replaced by a general sentence.
  data->loadError = why.empty() ? std::string("the stage cannot be loaded") : std::move(why);
  return data;
}

// ---- writing ---------------------------------------------------------

Node WriteParam(Writer& w, const std::shared_ptr<ObjectParam>& p, const std::string& field) {
  // The same rule as in ReadParam, so a file that would be refused on loading is not written in
  // the first place.
  if (!p) {
    w.Fail(field, "a container must carry its child's record, found none");
    // A null node fills the gap so that the rest of the tree can still be built and checked. It
    // does not reach a file, since the Writer is now marked failed.
    return Node{};
  }
  Node n = Node::Record();
  const engine::Vector3* vectors[] = {&p->vector1, &p->vector2, &p->vector3, &p->vector4, &p->vector5, &p->vector6};
  for (std::size_t i = 0; i < 6; ++i) {
    const std::string name = "vector" + std::to_string(i + 1);
    n.Add(name, w.Vector3(*vectors[i], Member(field, name)));
  }
  const int32_t ints[] = {p->int1, p->int2, p->int3, p->int4,  p->int5,  p->int6,
                          p->int7, p->int8, p->int9, p->int10, p->int11, p->int12};
  for (std::size_t i = 0; i < 12; ++i) n.Add("int" + std::to_string(i + 1), w.Int(ints[i]));
  return n;
}

// The starting record for every placement; the overloads below append their own fields after these
// two, which sets the order in the file.
Node WritePlacement(Writer& w, const PlacementData& p, const std::string& field) {
  Node n = Node::Record();
  n.Add("position", w.Vector3(p.position, Member(field, "position")));
  n.Add("rotation", w.Vector3(p.rotation, Member(field, "rotation")));
  return n;
}

// Serves the four records that are only a position and a rotation. It would also accept a new type
// derived from PlacementData and silently leave out its extra fields, so such a type needs its own
// overload declared before WriteList.
template <class T>
Node WriteRecord(Writer& w, const T& p, const std::string& field) {
  return WritePlacement(w, p, field);
}

Node WriteRecord(Writer& w, const PlacementLaserLauncher& p, const std::string& field) {
  Node n = WritePlacement(w, p, field);
  // Enumerations are stored as plain integers, so renumbering one changes the meaning of existing
  // stage files.
  n.Add("laserType", w.Int(p.laserType));
  return n;
}

Node WriteRecord(Writer& w, const PlacementMoveContainer& p, const std::string& field) {
  Node n = WritePlacement(w, p, field);
  n.Add("startPoint", w.Vector3(p.startPoint, Member(field, "startPoint")));
  n.Add("endPoint", w.Vector3(p.endPoint, Member(field, "endPoint")));
  n.Add("childObjectKind", w.Int(p.childObjectKind));
  n.Add("childParam", WriteParam(w, p.childParam, Member(field, "childParam")));
  return n;
}

Node WriteRecord(Writer& w, const PlacementRotateContainer& p, const std::string& field) {
  Node n = WritePlacement(w, p, field);
  n.Add("childObjectKind", w.Int(p.childObjectKind));
  n.Add("childParam", WriteParam(w, p.childParam, Member(field, "childParam")));
  return n;
}

Node WriteRecord(Writer& w, const ChildObjectParam& p, const std::string& field) {
  Node n = Node::Record();
  n.Add("childObjectKind", w.Int(p.childObjectKind));
  n.Add("positionDir", w.Int(p.positionDir));
  n.Add("childParam", WriteParam(w, p.childParam, Member(field, "childParam")));
  return n;
}

// Declared ahead: WriteList must see this overload, not the generic one.
Node WriteRecord(Writer& w, const PlacementRotateTableContainer& p, const std::string& field);

// Unlike ReadList, this goes on after a failure, so one save attempt reports all the bad entries
// it meets.
template <class T>
Node WriteList(Writer& w, const std::vector<std::shared_ptr<T>>& list, const std::string& field) {
  Node n = Node::List();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!list[i]) {
      // The skipped entry shortens the output list, but the message uses the index in the source
      // list, and the failed Writer keeps the shortened list from being saved.
      w.Fail(Item(field, i), "the list holds no record here");
      continue;
    }
    n.items.push_back(WriteRecord(w, *list[i], Item(field, i)));
  }
  return n;
}

Node WriteRecord(Writer& w, const PlacementRotateTableContainer& p, const std::string& field) {
  Node n = WritePlacement(w, p, field);
  n.Add("childObjectParams", WriteList(w, p.childObjectParams, Member(field, "childObjectParams")));
  return n;
}

// The order of the Add calls is the order of the fields in the file. Each name must match the one
// ReadStage expects, letter for letter.
Node WriteStage(Writer& w, const StageData& d) {
  Node n = Node::Record();
  n.Add("offsetPosition", w.Vector3(d.offsetPosition, "offsetPosition"));
  n.Add("cameraType", w.Int(d.cameraType));
  n.Add("rotate", w.Vector3(d.rotate, "rotate"));
  n.Add("blocks", WriteList(w, d.blocks, "blocks"));
  n.Add("throughBlocks", WriteList(w, d.throughBlocks, "throughBlocks"));
  n.Add("focuses", WriteList(w, d.focuses, "focuses"));
  n.Add("reflectors", WriteList(w, d.reflectors, "reflectors"));
  n.Add("laserLaunchers", WriteList(w, d.laserLaunchers, "laserLaunchers"));
  n.Add("moveContainers", WriteList(w, d.moveContainers, "moveContainers"));
  n.Add("rotateContainers", WriteList(w, d.rotateContainers, "rotateContainers"));
  n.Add("rotateTableContainers", WriteList(w, d.rotateTableContainers, "rotateTableContainers"));
  n.Add("saveKey", w.String(d.saveKey, "saveKey"));
  // Added only for a real carrier place, 0 or higher. ReadStage takes a missing field as -1.
  if (d.decoyCarrier >= 0) n.Add("decoyCarrier", w.Int(d.decoyCarrier));
  return n;
}

// The table's name in messages: its path below the Resources folder, not the full path on disk.
std::string TableSource() { return std::string(StageLoader::kTableResourcePath) + std::string(StageLoader::kFileExtension); }

}  // namespace

// Returns an empty string when the key may be used, otherwise the reason. Only exact matches are
// refused, so a key that merely begins with a reserved one passes.
std::string StageLoader::CheckSaveKey(std::string_view key) {
  const std::string quoted = "\"" + std::string(key) + "\"";
  for (std::string_view reserved : kReservedSaveKeys)
    if (key == reserved) return quoted + " is reserved for the game's own save data";
  return {};
}

// Returns an empty string for a usable path, otherwise the reason. It works on the text alone and
// does not look at the disk, so it says nothing about whether the file exists.
std::string StageLoader::CheckResourcePath(std::string_view resourcePath) {
  const std::string quoted = "\"" + std::string(resourcePath) + "\"";
  if (resourcePath.empty()) return "the resource path is empty";
  if (resourcePath.find('\0') != std::string_view::npos) return quoted + " holds a NUL character";
  // A backslash separates folders on Windows but is an ordinary character elsewhere; refusing it
  // makes one path mean the same file on every platform.
  if (resourcePath.find('\\') != std::string_view::npos) return quoted + " must use forward slashes";
  const fs::path path{std::string(resourcePath)};
  // Tests for any root, not just for an absolute path: on Windows "C:x" has a root name yet counts
  // as relative.
  if (path.has_root_path()) return quoted + " is not relative to the Resources folder";
  const fs::path normal = path.lexically_normal();
  // Catches paths that cancel out, such as "Stage/..", which normalises to ".".
  if (normal.empty() || normal == ".") return quoted + " names no file";
  // After normalising, any ".." that could not be cancelled stands at the front. "Stage/../Data"
  // becomes "Data" and passes; "Stage/../../x" becomes "../x" and is refused.
  if (*normal.begin() == "..") return quoted + " leaves the Resources folder";
  return {};
}

// Expects a path that CheckResourcePath accepts: joining with an absolute path would discard
// assetsDir.
fs::path StageLoader::ResourceFile(const fs::path& assetsDir, std::string_view resourcePath) {
  fs::path file = assetsDir / kResourcesFolder / fs::path(std::string(resourcePath));
  // += appends to the file name as it stands. replace_extension would cut a name that holds a dot,
  // turning "stage.v2" into "stage" plus the extension.
  file += kFileExtension;
  return file;
}

std::shared_ptr<StageData> StageLoader::LoadFromString(std::string_view text, std::string_view source) {
  return LoadText(text, std::string(source));
}

// The stage's resourcePath stays empty, so SaveResource will refuse it until one is set;
// SaveToFile does not need one.
std::shared_ptr<StageData> StageLoader::LoadFromFile(const fs::path& file) { return LoadFile(file, file.string()); }

// Gives null on failure, where a table load would give a placeholder stage. The save key is not
// compared with the reserved ones here.
std::shared_ptr<StageData> StageLoader::LoadResource(const fs::path& assetsDir, std::string_view resourcePath) {
  const std::string source = std::string(resourcePath) + std::string(kFileExtension);
  if (std::string why = CheckResourcePath(resourcePath); !why.empty()) {
    Reader(kLoad, source).Fail("", why);
    return nullptr;
  }
  // Messages use the short resource name as source, while the file is opened by its full path.
  auto data = LoadFile(ResourceFile(assetsDir, resourcePath), source);
  if (data) data->resourcePath = std::string(resourcePath);
  return data;
}

std::optional<std::string> StageLoader::SaveToString(const StageData& data, std::string_view destination) {
  Writer w(kSave, std::string(destination));
  // The whole tree is built before ok() is asked, so every failure has been logged by the time
  // nullopt is returned.
  const Node root = WriteStage(w, data);
  if (!w.ok()) return std::nullopt;
  return json_io::Print(root);
}

bool StageLoader::SaveToFile(const StageData& data, const fs::path& file) {
  // The text is complete before the file is touched; a stage that cannot be written leaves the
  // existing file alone.
  const std::optional<std::string> text = SaveToString(data, file.string());
  if (!text) return false;
  std::string why;
  if (!json_io::WriteTextFile(file, *text, why)) {
    // A Writer made just to log the failure in the common format; its failed mark is not needed
    // afterwards.
    Writer(kSave, file.string()).Fail("", why);
    return false;
  }
  return true;
}

// Writes the stage back to the place named by its own resourcePath, which is checked first because
// ResourceFile does not check it.
bool StageLoader::SaveResource(const StageData& data, const fs::path& assetsDir) {
  const std::string destination = data.resourcePath + std::string(kFileExtension);
  if (std::string why = CheckResourcePath(data.resourcePath); !why.empty()) {
    Writer(kSave, destination).Fail("resourcePath", why);
    return false;
  }
  const std::optional<std::string> text = SaveToString(data, destination);
  if (!text) return false;
  std::string why;
  if (!json_io::WriteTextFile(ResourceFile(assetsDir, data.resourcePath), *text, why)) {
    Writer(kSave, destination).Fail("", why);
    return false;
  }
  return true;
}

std::shared_ptr<StageTable> StageLoader::LoadTable(const fs::path& assetsDir) {
  std::string text;
  // An unreadable table file is logged and answered with an empty table, so the caller gets a
  // valid pointer either way.
  if (!Reader(kLoadTable, TableSource()).ReadFile(ResourceFile(assetsDir, kTableResourcePath), text, kMaxTableFileBytes)) {
    auto table = std::make_shared<StageTable>();
    table->Initialize();
    return table;
  }
  return LoadTableFromString(text, assetsDir, TableSource());
}

// Does not return null. A fault in the document as a whole gives a table without levels; a fault
// inside one entry costs that entry alone.
std::shared_ptr<StageTable> StageLoader::LoadTableFromString(std::string_view text, const fs::path& assetsDir,
                                                             std::string_view source) {
  auto table = std::make_shared<StageTable>();
  table->Initialize();
  const Reader r(kLoadTable, std::string(source));
  Node root;
  if (text.size() > kMaxTableFileBytes) {
    r.Fail("", "the table is larger than " + std::to_string(kMaxTableFileBytes) + " bytes");
    return table;
  }
  if (!r.Parse(text, root)) return table;
  if (root.type != Node::Type::Record) {
    r.Fail("", "expected a record");
    return table;
  }
  // A stray field costs only itself.
  r.ReportUnknownFields(root, "", {"level"});
  const Node* levelsNode = root.Find("level");
  if (!levelsNode) {
    r.Fail("level", "field is missing");
    return table;
  }
  if (!r.ExpectList(*levelsNode, "level")) return table;
  const Node& levels = *levelsNode;

  // Refused whole before any stage file is opened.
  std::size_t stageCount = 0;
  // Counts listings, not distinct files: a stage listed twice counts as two towards kMaxStages.
  // Entries of the wrong shape add nothing here and are reported in the loop below.
  for (const Node& entry : levels.items)
    if (const Node* stages = entry.type == Node::Type::Record ? entry.Find("stageData") : nullptr)
      stageCount += stages->items.size();
  if (levels.items.size() > kMaxLevels || stageCount > kMaxStages) {
    r.Fail("level", std::to_string(levels.items.size()) + " levels of " + std::to_string(stageCount) +
                        " stages, more than the " + std::to_string(kMaxLevels) + " levels and " +
                        std::to_string(kMaxStages) + " stages a table may hold");
    return table;
  }

  // One asset per path: a stage listed twice is the same object.
  std::map<std::string, std::shared_ptr<StageData>> loaded;
  table->level.reserve(levels.items.size());
  for (std::size_t li = 0; li < levels.items.size(); ++li) {
    // A broken level entry still takes its place, so later levels keep
    // their indices.
    LevelData& level = table->level.emplace_back();
    const Node& entry = levels.items[li];
    const std::string levelField = Item("level", li);
    if (entry.type != Node::Type::Record) {
      r.Fail(levelField, "expected a record");
      continue;
    }
    r.ReportUnknownFields(entry, levelField, {"stageData"});
    const Node* stages = entry.Find("stageData");
    const std::string stagesField = Member(levelField, "stageData");
    if (!stages) {
      r.Fail(stagesField, "field is missing");
      continue;
    }
    if (!r.ExpectList(*stages, stagesField)) continue;
    level.stageData.reserve(stages->items.size());
    // A stage that cannot be loaded keeps its place too, so the stages
    // after it keep their numbers and their save records.
    for (std::size_t si = 0; si < stages->items.size(); ++si) {
      const std::string field = Item(stagesField, si);
      std::string path;
      if (!r.ReadString(stages->items[si], field, path)) {
        // The path could not be read, so the placeholder has an empty resourcePath.
        // SaveTableToString refuses such a stage, which keeps the broken entry from being written
        // over.
        level.stageData.push_back(Unloadable("", r.lastFailure()));
        continue;
      }
      if (std::string why = CheckResourcePath(path); !why.empty()) {
        r.Fail(field, why);
        level.stageData.push_back(Unloadable("", r.lastFailure()));
        continue;
      }
      const fs::path file = ResourceFile(assetsDir, path);
      std::error_code ec;
      // The error_code overload does not throw. The link itself is examined, not its target, so a
      // dangling link passes here and is left for LoadFile to report.
      if (!fs::exists(fs::symlink_status(file, ec))) {
        r.Fail(field, "\"" + path + "\" has no stage file " + path + std::string(kFileExtension));
        // This placeholder keeps its path, so saving the table writes the entry back unchanged.
        level.stageData.push_back(Unloadable(path, r.lastFailure()));
        continue;
      }
      // Normalised so that different spellings share one object: "Stage/./a" and "Stage/a" give
      // the same key. The spelling listed first becomes the stage's resourcePath.
      const std::string key = fs::path(path).lexically_normal().generic_string();
      auto it = loaded.find(key);
      if (it == loaded.end()) {
        const std::string source = path + std::string(kFileExtension);
        std::string error;
        auto data = LoadFile(file, source, &error);
        if (data) {
          // Checked here, where the stage joins the game's save data.
          if (std::string why = CheckSaveKey(data->saveKey); !why.empty()) {
            // A Reader named after the stage file, so the message points at that file's saveKey
            // and not at the table entry.
            const Reader stage(kLoad, source);
            stage.Fail("saveKey", why);
            error = stage.lastFailure();
            data = nullptr;
          }
        }
        if (data)
          data->resourcePath = path;
        else
          data = Unloadable(path, error);
        // Placeholders are remembered too, so a broken file listed twice is opened and logged
        // once, and both places share one placeholder.
        it = loaded.emplace(key, std::move(data)).first;
      }
      level.stageData.push_back(it->second);
    }
  }
  return table;
}

// Stores the paths alone; the contents of the stages are not saved here and need SaveResource. One
// level with one stage gives {"level": [{"stageData": ["Stage/Data/lv1/stage_01"]}]}.
std::optional<std::string> StageLoader::SaveTableToString(const StageTable& table, std::string_view destination) {
  Writer w(kSaveTable, std::string(destination));
  Node levels = Node::List();
  for (std::size_t li = 0; li < table.level.size(); ++li) {
    const std::string stagesField = Member(Item("level", li), "stageData");
    Node stages = Node::List();
    const auto& list = table.level[li].stageData;
    for (std::size_t si = 0; si < list.size(); ++si) {
      const std::string field = Item(stagesField, si);
      if (!list[si]) {
        w.Fail(field, "the level holds no stage here");
        // Goes on with the next stage so that all unusable entries are logged in one pass; ok()
        // below then rejects the whole table.
        continue;
      }
      if (std::string why = CheckResourcePath(list[si]->resourcePath); !why.empty()) {
        w.Fail(field, "the stage has no usable resource path: " + why);
        continue;
      }
      stages.items.push_back(w.String(list[si]->resourcePath, field));
    }
    // A level without stages still gets its record with an empty list, so the levels after it keep
    // their indices when the table is loaded again.
    Node level = Node::Record();
    level.Add("stageData", std::move(stages));
    levels.items.push_back(std::move(level));
  }
  if (!w.ok()) return std::nullopt;
  Node root = Node::Record();
  root.Add("level", std::move(levels));
  return json_io::Print(root);
}

bool StageLoader::SaveTable(const StageTable& table, const fs::path& assetsDir) {
  // As with a single stage, the table file is left untouched unless the complete text could be
  // made.
  const std::optional<std::string> text = SaveTableToString(table, TableSource());
  if (!text) return false;
  std::string why;
  if (!json_io::WriteTextFile(ResourceFile(assetsDir, kTableResourcePath), *text, why)) {
    Writer(kSaveTable, TableSource()).Fail("", why);
    return false;
  }
  return true;
}

}  // namespace Veltrane
