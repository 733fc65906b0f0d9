// The small JSON layer under the stage and colour-table files: a document
// tree that keeps numbers as the text they were written with (so a float
// is read with correct rounding and written back digit for digit), a
// pretty printer with one stable layout, and the checked field readers and
// writers the loaders share. Errors name the file and the field:
//   "Error - StageLoader::Load() - Stage/Data/lv1/stage_01.asset: blocks[2].position.x: ..."
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace Veltrane::json_io {

struct Node {
  enum class Type { Null, Bool, Number, String, List, Record };

  Type type = Type::Null;
  bool boolean = false;
  // A number as written, or a string's decoded text.
  std::string text;
  // List entries, or record values parallel to `keys` (in file order).
  std::vector<Node> items;
  std::vector<std::string> keys;

  static Node Record() { return Node{Type::Record, false, {}, {}, {}}; }
  static Node List() { return Node{Type::List, false, {}, {}, {}}; }
  static Node String(std::string s) { return Node{Type::String, false, std::move(s), {}, {}}; }
  static Node Number(std::string s) { return Node{Type::Number, false, std::move(s), {}, {}}; }

  // Record members.
  const Node* Find(std::string_view key) const;
  Node& Add(std::string key, Node value);
};

// Parses a whole document. On failure returns false with a message that
// says where ("line 3, column 7: ...").
bool Parse(std::string_view text, Node& out, std::string& error);

// Two-space indented text ending in a newline. Records whose members are
// all plain values (vectors, colours) stay on one line.
std::string Print(const Node& root);

// Shortest text that reads back as the same float, always with a '.' or an
// exponent so it stays a float ("2.0", "-0.0", "0.45", "1e+20"). Only for
// finite values.
std::string FormatFloat(float value);

// Whole-file reading of a regular file of at most `maxBytes`; on failure
// `why` says what went wrong. Both go through engine/platform/files.h.
bool ReadTextFile(const std::filesystem::path& file, std::string& out, std::string& why,
                  std::size_t maxBytes = std::size_t{16} << 20);
// Durable replacement of `file` (a temporary, flushed, renamed), so a failed
// write never leaves a half-written file. Creates the folder.
bool WriteTextFile(const std::filesystem::path& file, std::string_view text, std::string& why);

// Joins field paths: Member("blocks[0]", "position") -> "blocks[0].position".
std::string Member(std::string_view field, std::string_view name);
std::string Item(std::string_view field, std::size_t index);

// Checked reading of one document. Every failing check logs
//   "Error - <method>() - <source>: <field>: <what>..."
// and answers false; the caller gives up on what it was reading.
class Reader {
 public:
  Reader(std::string method, std::string source) : m_method(std::move(method)), m_source(std::move(source)) {}

  bool Fail(std::string_view field, std::string_view what) const;

  // The document's whole text from `file`, and the document parsed from
  // text; a failure is reported for the document, with no field.
  bool ReadFile(const std::filesystem::path& file, std::string& text,
                std::size_t maxBytes = std::size_t{16} << 20) const;
  bool Parse(std::string_view text, Node& root) const;

  // Reports each field of the record `v` that is not one of `names`, and
  // goes on: for files where one stray field must not cost the rest.
  void ReportUnknownFields(const Node& v, std::string_view field, std::initializer_list<std::string_view> names) const;
  // A record holding exactly the fields `names` (any order, nothing else).
  bool ExpectRecord(const Node& v, std::string_view field, std::initializer_list<std::string_view> names) const;
  bool ExpectList(const Node& v, std::string_view field) const;

  bool ReadFloat(const Node& v, std::string_view field, float& out) const;
  bool ReadInt(const Node& v, std::string_view field, int32_t& out) const;
  bool ReadString(const Node& v, std::string_view field, std::string& out) const;
  bool ReadVector3(const Node& v, std::string_view field, engine::Vector3& out) const;
  bool ReadColor(const Node& v, std::string_view field, engine::Color& out) const;

  const std::string& source() const { return m_source; }
  // The last failure reported, "<source>: <field>: <what>"; empty before one.
  const std::string& lastFailure() const { return m_lastFailure; }

 private:
  std::string m_method;
  std::string m_source;
  mutable std::string m_lastFailure;
};

// Checked building of one document. A value that JSON cannot hold (a float
// that is not finite, a string that is not UTF-8) logs
//   "Error - <method>() - <destination>: <field>: <what>..."
// and marks the document failed, so nothing half-right gets written.
class Writer {
 public:
  Writer(std::string method, std::string destination)
      : m_method(std::move(method)), m_destination(std::move(destination)) {}

  Node Float(float v, std::string_view field);
  Node Int(int64_t v) const { return Node::Number(std::to_string(v)); }
  Node String(std::string_view s, std::string_view field);
  Node Vector3(const engine::Vector3& v, std::string_view field);
  Node Color(const engine::Color& c, std::string_view field);

  // Marks the document failed with a message naming `field`.
  void Fail(std::string_view field, std::string_view what);
  bool ok() const { return m_ok; }

 private:

  std::string m_method;
  std::string m_destination;
  bool m_ok = true;
};

}  // namespace Veltrane::json_io
