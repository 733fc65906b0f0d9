/*
 * Reads and writes JSON data files through a tree of Nodes that keeps numbers as text. Parse
 * passes the parser's events to TreeBuilder, which assembles the tree on a stack, and Print turns
 * a tree back into text with a fixed layout. Reader checks kinds, fields and ranges while it turns
 * nodes into engine values, and its calls return false at a failure. Writer goes the other way: it
 * notes a failure, returns a placeholder node and carries on, so its user must ask for the outcome
 * before using the tree.
 */
#include "game/stage/json_document.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/platform/files.h"
#include "game/util/debug_log.h"

namespace Veltrane::json_io {

namespace {

// Our files nest five levels deep; the limit keeps a hostile file from
// building a tree whose destruction would exhaust the stack.
constexpr std::size_t kMaxDepth = 64;

// The largest size_t, so it can be no real position and std::min prefers any position found to it.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The position of the first key that repeats an earlier one, or kNone.
// Sorting positions by key keeps a record of 100,000 keys at n log n; small
// records, the usual case, are scanned directly.
std::size_t FirstRepeatedKey(const std::vector<std::string>& keys) {
  constexpr std::size_t kScanUpTo = 16;
  if (keys.size() <= kScanUpTo) {
    for (std::size_t i = 1; i < keys.size(); ++i)
      for (std::size_t j = 0; j < i; ++j)
        if (keys[i] == keys[j]) return i;
    return kNone;
  }
  std::vector<std::size_t> order(keys.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  std::size_t first = kNone;
  // The stable sort keeps equal keys in their original order, so the second of two equal
  // neighbours is the repeat. For a, b, b, a the sorted positions are 0, 3, 1, 2; the repeats are
  // 3 and 2, and the smaller, 2, is what the direct scan would also return.
  for (std::size_t i = 1; i < order.size(); ++i)
    if (keys[order[i]] == keys[order[i - 1]]) first = std::min(first, order[i]);
  return first;
}

// Builds a Node tree from the parser's events. Numbers arrive with the text
// they were written with, which is what we keep.
class TreeBuilder {
 public:
  using json = nlohmann::json;

  // The parser goes on while these event methods return true; false stops it, with the reason left
  // in m_error.
  bool null() { return Add(Node{}); }
  bool boolean(bool b) {
    Node n;
    n.type = Node::Type::Bool;
    n.boolean = b;
    return Add(std::move(n));
  }
  // Integers arrive as values without their text, so the text is rebuilt. One too large for 64
  // bits arrives through number_float with its written digits.
  bool number_integer(json::number_integer_t v) { return Add(Node::Number(std::to_string(v))); }
  bool number_unsigned(json::number_unsigned_t v) { return Add(Node::Number(std::to_string(v))); }
  bool number_float(json::number_float_t, const std::string& text) { return Add(Node::Number(text)); }
  bool string(std::string& s) { return Add(Node::String(std::move(s))); }
  bool binary(json::binary_t&) {
    m_error = "binary values are not JSON text";
    return false;
  }
  bool start_object(std::size_t) { return Open(Node::Record()); }
  bool key(std::string& k) {
    // The key goes in before its value, so a record has one key more than it has items until the
    // value is added. CurrentPath relies on this pending key.
    m_stack.back().keys.push_back(std::move(k));
    return true;
  }
  bool end_object() {
    const std::vector<std::string>& keys = m_stack.back().keys;
    // Checked before Close, while the record is still on the stack, because CurrentPath works out
    // this record's path from its parents there.
    if (const std::size_t twice = FirstRepeatedKey(keys); twice != kNone) {
      m_error = Where(Member(CurrentPath(), keys[twice])) + "the field appears twice";
      return false;
    }
    return Close();
  }
  bool start_array(std::size_t) { return Open(Node::List()); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
    // "[json.exception.parse_error.101] parse error at line 1, column 5: ..."
    std::string_view what = ex.what();
    if (auto p = what.find("] "); p != std::string_view::npos) what.remove_prefix(p + 2);
    constexpr std::string_view kPrefix = "parse error at ";
    if (what.substr(0, kPrefix.size()) == kPrefix) what.remove_prefix(kPrefix.size());
    m_error = "JSON syntax error at " + std::string(what);
    return false;
  }

  Node& root() { return m_root; }
  bool hasRoot() const { return m_hasRoot; }
  const std::string& error() const { return m_error; }

 private:
  static std::string Where(const std::string& path) { return path.empty() ? std::string() : path + ": "; }

  // The field path of the record being filled, for messages: each open
  // container is entered through its parent's pending key or next index.
  std::string CurrentPath() const {
    std::string path;
    // Leaves out the innermost container, whose own content is not part of its path. With a root
    // record at key "boxes", a list holding two finished items and an open record, the path grows
    // from "boxes" to "boxes[2]": the open record is not yet in the list, so the list's size is
    // its index.
    for (std::size_t i = 0; i + 1 < m_stack.size(); ++i) {
      const Node& n = m_stack[i];
      path = n.type == Node::Type::Record ? Member(path, n.keys.back()) : Item(path, n.items.size());
    }
    return path;
  }

  bool Open(Node n) {
    // Tested before the push, so 64 open containers are accepted and the 65th is refused.
    if (m_stack.size() >= kMaxDepth) {
      m_error = "the document nests deeper than " + std::to_string(kMaxDepth) + " levels";
      return false;
    }
    m_stack.push_back(std::move(n));
    return true;
  }
  bool Close() {
    // The finished container must leave the stack before Add runs, so that Add sees its parent on
    // top, or an empty stack if it was the outermost one.
    Node done = std::move(m_stack.back());
    m_stack.pop_back();
    return Add(std::move(done));
  }
  bool Add(Node n) {
    // With no container open, the value is the document itself, be it a finished container or a
    // single bare value.
    if (m_stack.empty()) {
      m_root = std::move(n);
      m_hasRoot = true;
    } else {
      m_stack.back().items.push_back(std::move(n));
    }
    return true;
  }

  // The containers still open, outermost first; the last one receives the next value.
  std::vector<Node> m_stack;
  Node m_root;
  // Tells a document that is just null from one that produced no value, since a default Node is
  // null as well.
  bool m_hasRoot = false;
  std::string m_error;
};

const char* TypeName(const Node& n) {
  switch (n.type) {
    case Node::Type::Null: return "null";
    case Node::Type::Bool: return n.boolean ? "true" : "false";
    case Node::Type::Number: return "a number";
    case Node::Type::String: return "a string";
    case Node::Type::List: return "a list";
    case Node::Type::Record: return "a record";
  }
  return "something else";
}

// Judges the written form, not the value: 3 is integral, while 3.0 and 3e0 are not.
bool IsIntegral(std::string_view text) { return text.find_first_of(".eE") == std::string_view::npos; }

void Quote(std::string_view s, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char ch : s) {
    // Where char is signed, bytes from 0x80 up would be negative and fall into the
    // control-character branch below; as unsigned they are copied through as UTF-8.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

bool IsPlain(const Node& n) { return n.type != Node::Type::List && n.type != Node::Type::Record; }

// Picks the records that go on one line: one to four values, none of them a list or record. A
// vector prints as {"x": 1.0, "y": 2.0, "z": 3.0}, while a list with content is spread over
// several lines.
bool PrintsInline(const Node& n) {
  if (n.type != Node::Type::Record || n.items.empty() || n.items.size() > 4) return false;
  for (const Node& item : n.items)
    if (!IsPlain(item)) return false;
  return true;
}

// Appends `n` at the current position. The caller has already indented the line, so `indent` only
// serves the child lines and the closing bracket. A record must have one key for each item, as the
// two are read by the same index.
void PrintNode(const Node& n, std::size_t indent, std::string& out) {
  switch (n.type) {
    case Node::Type::Null: out += "null"; return;
    case Node::Type::Bool: out += n.boolean ? "true" : "false"; return;
    case Node::Type::Number: out += n.text; return;
    case Node::Type::String: Quote(n.text, out); return;
    case Node::Type::List:
    case Node::Type::Record: break;
  }
  const bool record = n.type == Node::Type::Record;
  if (n.items.empty()) {
    out += record ? "{}" : "[]";
    return;
  }
  if (PrintsInline(n)) {
    out += '{';
    for (std::size_t i = 0; i < n.items.size(); ++i) {
      if (i) out += ", ";
      Quote(n.keys[i], out);
      out += ": ";
      PrintNode(n.items[i], indent, out);
    }
    out += '}';
    return;
  }
  out += record ? "{\n" : "[\n";
  for (std::size_t i = 0; i < n.items.size(); ++i) {
    out.append(indent + 2, ' ');
    if (record) {
      Quote(n.keys[i], out);
      out += ": ";
    }
    PrintNode(n.items[i], indent + 2, out);
    // JSON allows no comma after the last item.
    out += i + 1 < n.items.size() ? ",\n" : "\n";
  }
  out.append(indent, ' ');
  out += record ? '}' : ']';
}

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF;
// the same rule the parser applies when the file is read back.
bool IsValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t len;
    uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    // Refuses a sequence cut off by the end of the text before its continuation bytes are read.
    if (i + len > s.size()) return false;
    for (std::size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // The smallest code point that needs each length, indexed by length. The bytes C0 AF decode to
    // 0x2F with length 2; that is below 0x80, so the overlong form is refused.
    static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

}  // namespace

// Returns the first item stored under `key`, or null, which is also the answer for a node without
// keys such as a list. The pointer goes into `items`, so adding to this node may invalidate it.
const Node* Node::Find(std::string_view key) const {
  for (std::size_t i = 0; i < keys.size() && i < items.size(); ++i)
    if (keys[i] == key) return &items[i];
  return nullptr;
}

// Does not look for an existing key. The returned reference holds only until the next Add on this
// node, which may move the items.
Node& Node::Add(std::string key, Node value) {
  keys.push_back(std::move(key));
  items.push_back(std::move(value));
  return items.back();
}

bool Parse(std::string_view text, Node& out, std::string& error) {
  TreeBuilder builder;
  bool ok = false;
  try {
    ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
  } catch (const std::exception& ex) {
    // The parser reports through parse_error; this is only a safety net.
    error = std::string("JSON could not be read: ") + ex.what();
    return false;
  }
  if (!ok || !builder.hasRoot()) {
    error = builder.error().empty() ? std::string("JSON syntax error") : builder.error();
    return false;
  }
  // `out` is assigned only here, so a failed parse leaves the caller's node as it was.
  out = std::move(builder.root());
  return true;
}

std::string Print(const Node& root) {
  std::string out;
  PrintNode(root, 0, out);
  out += '\n';
  return out;
}

// Gives the shortest text that reads back as the same float, laid out as to_chars would do it, for
// the builds in which FormatFloat does not use to_chars. It finds the digits by trial, builds a
// scientific and a fixed form from them and returns the shorter one.
std::string ShortestFloatText(float value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  if (value == 0.f) return std::signbit(value) ? "-0" : "0";
  // The fewest significant digits that read back as the same float.
  char sci[32];
  // Nine significant digits are enough to identify any float, so the loop leaves a text in `sci`
  // that reads back exactly.
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
    if (std::strtof(sci, nullptr) == value) break;
  }
  // sci is "[-]d[.ddd]e[+-]XX": split it into sign, digits and exponent.
  std::string text = sci;
  const bool negative = text[0] == '-';
  if (negative) text.erase(0, 1);
  const size_t e = text.find('e');
  const int exponent = std::atoi(text.c_str() + e + 1);
  std::string digits = text.substr(0, e);
  if (digits.size() > 1) digits.erase(1, 1);  // the point
  const int count = static_cast<int>(digits.size());

  std::string scientific = digits.substr(0, 1);
  if (count > 1) scientific += "." + digits.substr(1);
  scientific += exponent < 0 ? "e-" : "e+";
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude < 10) scientific += '0';
  scientific += std::to_string(magnitude);

  std::string fixed;
  // Three layouts by the place of the point: 0.25 has digits 25 and exponent -1 and becomes
  // "0.25"; 12.5 has digits 125 and exponent 1 and becomes "12.5". For 0.00001 the fixed form
  // takes seven characters and "1e-05" five, so the scientific form wins below.
  if (exponent < 0) {
    fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  } else if (exponent + 1 >= count) {
    // A whole number is written with all of its exact digits, as to_chars
    // writes it, not the shortest digits padded with zeros.
    char whole[64];
    // 1073741824 has the shortest digits 10737418; padding them would give 1073741800, but this
    // prints 1073741824. The largest float has 39 digits, which fits the buffer.
    std::snprintf(whole, sizeof whole, "%.0f", std::fabs(static_cast<double>(value)));
    fixed = whole;
  } else {
    fixed = digits.substr(0, static_cast<size_t>(exponent + 1)) + "." + digits.substr(static_cast<size_t>(exponent + 1));
  }
  // Ties go to the fixed form, as with to_chars.
  const std::string& chosen = scientific.size() < fixed.size() ? scientific : fixed;
  return negative ? "-" + chosen : chosen;
}

// Expects a finite value, as "inf" would become "inf.0"; Writer::Float sorts the others out first.
std::string FormatFloat(float value) {
#if defined(_LIBCPP_VERSION)
  std::string text = ShortestFloatText(value);
#else
  char buf[64];
  const auto result = std::to_chars(buf, buf + sizeof buf, value);
  std::string text(buf, result.ptr);
#endif
  // Keeps a whole float recognisable as a float: 3 is stored as "3.0", while a text with an
  // exponent, such as "1e+20", stays as it is.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

bool ReadTextFile(const std::filesystem::path& file, std::string& out, std::string& why, std::size_t maxBytes) {
  const engine::Files::Result r = engine::Files::Read(file.string(), out, maxBytes);
  if (!r) why = "cannot read the file: " + r.WhyAfter(file.string());
  return r.ok();
}

bool WriteTextFile(const std::filesystem::path& file, std::string_view text, std::string& why) {
  const engine::Files::Result r = engine::Files::Write(file.string(), text);
  if (!r) why = "cannot write the file: " + r.WhyAfter(file.string());
  return r.ok();
}

// Joins field paths for messages. An empty `field` stands for the top level, so "red" stays "red",
// and "r" within it becomes "red.r".
std::string Member(std::string_view field, std::string_view name) {
  if (field.empty()) return std::string(name);
  std::string out(field);
  out += '.';
  out += name;
  return out;
}

std::string Item(std::string_view field, std::size_t index) {
  std::string out(field);
  out += '[';
  out += std::to_string(index);
  out += ']';
  return out;
}

// Logs the error, remembers it in m_lastFailure and returns false, so that a check can end with
// `return Fail(...)`.
bool Reader::Fail(std::string_view field, std::string_view what) const {
  std::string msg = "Error - " + m_method + "() - " + m_source + ": ";
  if (!field.empty()) {
    msg += field;
    msg += ": ";
  }
  msg += what;
  // "Error - " is eight characters long, so the search from 8 skips the first separator and finds
  // the one after the method name. "Error - Load() - a.json: r: bad" leaves "a.json: r: bad",
  // without the dots added below.
  m_lastFailure = msg.substr(msg.find(" - ", 8) + 3);  // from the source on
  msg += "...";
  DebugLog::ErrorLog(msg);
  return false;
}

// The lenient counterpart of ExpectRecord: it logs each unknown key and goes on, and says nothing
// about a node that is not a record.
void Reader::ReportUnknownFields(const Node& v, std::string_view field,
                                 std::initializer_list<std::string_view> names) const {
  if (v.type != Node::Type::Record) return;
  for (const std::string& key : v.keys) {
    bool known = false;
    for (std::string_view name : names) known = known || key == name;
    if (!known) Fail(Member(field, key), "unknown field, ignored");
  }
}

bool Reader::ReadFile(const std::filesystem::path& file, std::string& text, std::size_t maxBytes) const {
  std::string why;
  return ReadTextFile(file, text, why, maxBytes) || Fail("", why);
}

bool Reader::Parse(std::string_view text, Node& root) const {
  std::string error;
  return json_io::Parse(text, root, error) || Fail("", error);
}

// Requires exactly the fields in `names`, in any order. After it returns true, Find gives a node
// for each of them, which is why ReadVector3 and ReadColor dereference the result without a check.
bool Reader::ExpectRecord(const Node& v, std::string_view field, std::initializer_list<std::string_view> names) const {
  if (v.type != Node::Type::Record) return Fail(field, std::string("expected a record, found ") + TypeName(v));
  for (const std::string& key : v.keys) {
    bool known = false;
    for (std::string_view name : names) known = known || key == name;
    if (!known) return Fail(Member(field, key), "unknown field");
  }
  for (std::string_view name : names)
    if (!v.Find(name)) return Fail(Member(field, name), "field is missing");
  return true;
}

bool Reader::ExpectList(const Node& v, std::string_view field) const {
  if (v.type != Node::Type::List) return Fail(field, std::string("expected a list, found ") + TypeName(v));
  return true;
}

namespace {

// A JSON number as a double, whatever the process's locale. (Floating-point
// std::from_chars is missing from some standard libraries, libc++ among
// them, so strtod does the work.) False for anything but a plain decimal
// number, such as the hex, "inf" and "nan" strtod would also take.
bool ParseDecimal(std::string_view text, double& out, bool& outOfRange) {
  outOfRange = false;
  // 400 characters and the terminator fit into the buffer of 402 below.
  if (text.empty() || text.size() > 400) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E')) return false;
  // A JSON number starts with a digit or a minus sign, so "+1" and ".5" are refused although
  // strtod would read them.
  if (text.front() != '-' && (text.front() < '0' || text.front() > '9')) return false;
  char buffer[402];
  text.copy(buffer, text.size());
  buffer[text.size()] = '\0';
  // strtod reads the locale's decimal point; give it that one.
  const char point = *std::localeconv()->decimal_point;
  if (point != '.')
    for (size_t i = 0; i < text.size(); ++i)
      if (buffer[i] == '.') buffer[i] = point;
  char* end = nullptr;
  errno = 0;
  const double d = std::strtod(buffer, &end);
  // The character filter lets "1-2" through, but strtod stops after the 1; only a text used up
  // completely counts as a number.
  if (end != buffer + text.size()) return false;
  // Tiny values round to zero or a subnormal; only huge ones are errors.
  if (errno == ERANGE && std::abs(d) > 1.0) outOfRange = true;
  out = d;
  return true;
}

}  // namespace

// Range-checks the number as a double before narrowing it, and writes `out` only on success.
bool Reader::ReadFloat(const Node& v, std::string_view field, float& out) const {
  if (v.type != Node::Type::Number) return Fail(field, std::string("expected a number, found ") + TypeName(v));
  double d = 0.0;
  bool outOfRange = false;
  if (!ParseDecimal(v.text, d, outOfRange)) return Fail(field, v.text + " is not a number");
  // Up to half a step past the largest float still rounds down to it.
  const double limit = static_cast<double>(std::numeric_limits<float>::max()) + std::ldexp(1.0, 103);
  // Strictly below, because a value exactly at the limit lies halfway to the next step and would
  // round to infinity.
  if (outOfRange || !(std::abs(d) < limit)) return Fail(field, v.text + " is out of the range of a 32-bit float");
  out = static_cast<float>(d);
  return true;
}

bool Reader::ReadInt(const Node& v, std::string_view field, int32_t& out) const {
  if (v.type != Node::Type::Number) return Fail(field, std::string("expected an integer, found ") + TypeName(v));
  if (!IsIntegral(v.text)) return Fail(field, "expected an integer, found " + v.text);
  const char* first = v.text.data();
  const char* last = first + v.text.size();
  int32_t i = 0;
  auto [ptr, ec] = std::from_chars(first, last, i);
  // An error code means that the value does not fit, as with 2147483648; `ptr` short of the end
  // means that characters were left over.
  if (ec != std::errc() || ptr != last) return Fail(field, v.text + " is not a 32-bit integer");
  out = i;
  return true;
}

bool Reader::ReadString(const Node& v, std::string_view field, std::string& out) const {
  if (v.type != Node::Type::String) return Fail(field, std::string("expected a string, found ") + TypeName(v));
  out = v.text;
  return true;
}

bool Reader::ReadVector3(const Node& v, std::string_view field, engine::Vector3& out) const {
  if (!ExpectRecord(v, field, {"x", "y", "z"})) return false;
  // Read into a local first, so a bad z does not leave `out` with a new x and y.
  engine::Vector3 r;
  if (!ReadFloat(*v.Find("x"), Member(field, "x"), r.x) || !ReadFloat(*v.Find("y"), Member(field, "y"), r.y) ||
      !ReadFloat(*v.Find("z"), Member(field, "z"), r.z))
    return false;
  out = r;
  return true;
}

// Components are held only to the range of a float, so values below 0 or above 1 are accepted.
bool Reader::ReadColor(const Node& v, std::string_view field, engine::Color& out) const {
  if (!ExpectRecord(v, field, {"r", "g", "b", "a"})) return false;
  engine::Color c;
  if (!ReadFloat(*v.Find("r"), Member(field, "r"), c.r) || !ReadFloat(*v.Find("g"), Member(field, "g"), c.g) ||
      !ReadFloat(*v.Find("b"), Member(field, "b"), c.b) || !ReadFloat(*v.Find("a"), Member(field, "a"), c.a))
    return false;
  out = c;
  return true;
}

// Clears m_ok, and no method here sets it again, so one failure marks everything made with this
// Writer as failed while later errors are still logged.
void Writer::Fail(std::string_view field, std::string_view what) {
  m_ok = false;
  std::string msg = "Error - " + m_method + "() - " + m_destination + ": ";
  if (!field.empty()) {
    msg += field;
    msg += ": ";
  }
  msg += what;
  msg += "...";
  DebugLog::ErrorLog(msg);
}

// JSON has no form for nan or infinity. The 0.0 returned for them only keeps the tree well formed
// and must not be saved as if it were the value.
Node Writer::Float(float v, std::string_view field) {
  if (!std::isfinite(v)) {
    Fail(field, std::string(std::isnan(v) ? "nan" : (v > 0 ? "inf" : "-inf")) + " cannot be stored");
    return Node::Number("0.0");
  }
  return Node::Number(FormatFloat(v));
}

// Quote copies bytes from 0x80 up unchanged, so broken UTF-8 has to be stopped here, before it
// gets into the tree.
Node Writer::String(std::string_view s, std::string_view field) {
  if (!IsValidUtf8(s)) {
    Fail(field, "the text is not valid UTF-8");
    return Node::String("");
  }
  return Node::String(std::string(s));
}

Node Writer::Vector3(const engine::Vector3& v, std::string_view field) {
  Node n = Node::Record();
  n.Add("x", Float(v.x, Member(field, "x")));
  n.Add("y", Float(v.y, Member(field, "y")));
  n.Add("z", Float(v.z, Member(field, "z")));
  return n;
}

// Four plain components are just within the limit of PrintsInline, so a colour takes one line in
// the file; a fifth would spread it over several.
Node Writer::Color(const engine::Color& c, std::string_view field) {
  Node n = Node::Record();
  n.Add("r", Float(c.r, Member(field, "r")));
  n.Add("g", Float(c.g, Member(field, "g")));
  n.Add("b", Float(c.b, Member(field, "b")));
  n.Add("a", Float(c.a, Member(field, "a")));
  return n;
}

}  // namespace Veltrane::json_io
