/*
 * Walks a font file held in memory in the order in which each step needs the one before: table
 * directory, then glyph count and metrics, then glyph locations, then character map, then
 * outlines. Each step stores what later steps index by in the one Checker, and the first failure
 * ends the walk with its reason. Outlines are visited recursively, because a composite's extent
 * and point count are built from those of its parts, and the results are remembered per glyph. The
 * caller receives the extents and the kerning verdict through the layout it passed in.
 */
#include "engine/ui/font_check.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::ui {

namespace {

// Past these the file is refused rather than drawn: no real glyph comes near
// them, and they keep one glyph's outline (with every component expanded) to
// a bounded size and the rasteriser's recursion to a bounded depth.
constexpr int kMaxCompositeDepth = 16;
constexpr uint32_t kMaxGlyphPoints = 1u << 16;

// Reads big-endian values without any bounds check, so the caller must have shown that the bytes
// exist before calling. The bytes 0x12 0x34 read as 0x1234, and S16 turns 0xFFFE into -2.
struct Reader {
  const uint8_t* data;
  size_t size;
  uint32_t U16(size_t at) const { return (uint32_t{data[at]} << 8) | data[at + 1]; }
  int32_t S16(size_t at) const { return static_cast<int16_t>(U16(at)); }
  uint32_t U32(size_t at) const { return (U16(at) << 16) | U16(at + 2); }
};

// A table's place, with the offset counted from the start of the file. The zero defaults remain
// when an optional table is absent, so `found` has to be tested first.
struct Table {
  size_t offset = 0, length = 0;
  bool found = false;
};

// Borrows both the file bytes and the layout, so they must outlive it. The per-glyph state builds
// up during the walk, so use a fresh instance for each file.
class Checker {
 public:
  Checker(const uint8_t* data, size_t size, FontLayout& layout) : r{data, size}, m_layout(layout) {}

  // The order matters: Locations needs the glyph count and location format from Metrics, and
  // Glyphs needs the starts from Locations. Kerning comes last and cannot refuse the file; a bad
  // table only leaves `kernUsable` false.
  bool Run(std::string& why) {
    if (!Directory(why) || !Metrics(why) || !Locations(why) || !CharacterMap(why) || !Glyphs(why)) return false;
    m_layout.kernUsable = KernUsable();
    return true;
  }

 private:
  // Returns false so that a check can set the reason and leave in one statement.
  bool Fail(std::string& why, const char* what) {
    why = what;
    return false;
  }

  // The first record of a tag, as the rasteriser finds it.
  bool Directory(std::string& why) {
    if (r.size < 12) return Fail(why, "too short for a font header");
    const uint32_t version = r.U32(0);
    // Tested ahead of the general version check so that this kind of font gets its own, more
    // precise reason.
    if (version == 0x4F54544Fu) return Fail(why, "has no TrueType outlines (CFF)");
    if (version != 0x00010000u && version != 0x74727565u) return Fail(why, "is not a TrueType font");
    const size_t count = r.U16(4);
    if (12 + 16 * count > r.size) return Fail(why, "is cut short in its table directory");
    const struct {
      const char* tag;
      Table* table;
    } wanted[] = {{"cmap", &m_cmap}, {"loca", &m_loca}, {"head", &m_head}, {"glyf", &m_glyf},
                  {"hhea", &m_hhea}, {"hmtx", &m_hmtx}, {"maxp", &m_maxp}, {"kern", &m_kern}};
    for (size_t i = 0; i < count; ++i) {
      const size_t rec = 12 + 16 * i;
      for (const auto& w : wanted) {
        // `found` makes the first record of a tag win; later duplicates are ignored, and their
        // offsets are not checked.
        if (w.table->found || std::memcmp(r.data + rec, w.tag, 4) != 0) continue;
        w.table->found = true;
        w.table->offset = r.U32(rec + 8);
        w.table->length = r.U32(rec + 12);
        // The offset is compared first so that the subtraction cannot wrap below zero. After this,
        // a read that stays within a wanted table's length also stays within the file.
        if (w.table->offset > r.size || w.table->length > r.size - w.table->offset)
          return Fail(why, "has a table that runs past the end of the file");
      }
    }
    // Kerning is the one optional table; a font lacking any of the others is refused.
    for (const auto& w : wanted)
      if (!w.table->found && w.table != &m_kern) {
        why = std::string("lacks its '") + w.tag + "' table";
        return false;
      }
    return true;
  }

  bool Metrics(std::string& why) {
    if (m_head.length < 54) return Fail(why, "has a short 'head' table");
    if (r.U16(m_head.offset + 18) == 0) return Fail(why, "has no units per em");
    m_longLoca = r.U16(m_head.offset + 50);
    if (m_longLoca > 1) return Fail(why, "has an unknown glyph location format");
    if (m_maxp.length < 6) return Fail(why, "has a short 'maxp' table");
    m_numGlyphs = r.U16(m_maxp.offset + 4);
    if (m_numGlyphs == 0) return Fail(why, "has no glyphs");
    if (m_hhea.length < 36) return Fail(why, "has a short 'hhea' table");
    const size_t longMetrics = r.U16(m_hhea.offset + 34);
    if (longMetrics == 0) return Fail(why, "has no horizontal metrics");
    // Glyphs beyond the long entries have only a two-byte entry each. With 10 glyphs and 4 long
    // metrics the table needs 4 * 4 + 2 * 6 = 28 bytes.
    const size_t shortMetrics = m_numGlyphs > longMetrics ? m_numGlyphs - longMetrics : 0;
    if (m_hmtx.length < 4 * longMetrics + 2 * shortMetrics) return Fail(why, "has a short 'hmtx' table");
    return true;
  }

  bool Locations(std::string& why) {
    const size_t entry = m_longLoca ? 4 : 2;
    // There is one more entry than there are glyphs, since a glyph ends where the next one starts.
    // Three glyphs in the short format need 2 * 4 = 8 bytes.
    if (m_loca.length < entry * (m_numGlyphs + 1)) return Fail(why, "has a short 'loca' table");
    m_starts.resize(m_numGlyphs + 1);
    for (size_t g = 0; g <= m_numGlyphs; ++g) {
      const size_t at = m_loca.offset + entry * g;
      // The short format stores half the byte offset, so a stored 50 means byte 100 of the glyph
      // table.
      m_starts[g] = m_longLoca ? r.U32(at) : 2 * size_t{r.U16(at)};
      if (g > 0 && m_starts[g] < m_starts[g - 1]) return Fail(why, "has glyph locations out of order");
    }
    // The starts never decrease, so checking the final one bounds every glyph.
    if (m_starts[m_numGlyphs] > m_glyf.length) return Fail(why, "has glyphs past the end of its 'glyf' table");
    return true;
  }

  // The subtable the rasteriser picks (the last Unicode one it knows), and
  // every place its lookups can reach.
  bool CharacterMap(std::string& why) {
    if (m_cmap.length < 4) return Fail(why, "has a short 'cmap' table");
    const size_t records = r.U16(m_cmap.offset + 2);
    if (4 + 8 * records > m_cmap.length) return Fail(why, "has a short 'cmap' table");
    size_t chosen = 0;
    bool any = false;
    // There is no early exit: a later matching record replaces an earlier one, so the order of
    // records decides which map is checked.
    for (size_t i = 0; i < records; ++i) {
      const size_t rec = m_cmap.offset + 4 + 8 * i;
      const uint32_t platform = r.U16(rec), encoding = r.U16(rec + 2);
      if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) {
        chosen = r.U32(rec + 4);
        any = true;
      }
    }
    if (!any) return Fail(why, "has no Unicode character map");
    if (chosen >= m_cmap.length || m_cmap.length - chosen < 4) return Fail(why, "has a character map past its table");
    const size_t map = m_cmap.offset + chosen;
    const size_t room = m_cmap.length - chosen;
    switch (r.U16(map)) {
      case 0:
        if (room < 6 || r.U16(map + 2) > room) return Fail(why, "has a cut-short character map");
        return true;
      case 6:
        if (room < 10 || 10 + 2 * size_t{r.U16(map + 8)} > room) return Fail(why, "has a cut-short character map");
        return true;
      case 12:
      case 13:
        // The group count is a full 32-bit value, so the product is taken in 64 bits to keep a
        // huge count from wrapping to a small one.
        if (room < 16 || 16 + 12 * uint64_t{r.U32(map + 12)} > room) return Fail(why, "has a cut-short character map");
        return true;
      case 4:
        return SegmentMap(map, room, why);
      default:
        return Fail(why, "has a character map in a format the rasteriser cannot read");
    }
  }

  bool SegmentMap(size_t map, size_t room, std::string& why) {
    if (room < 14) return Fail(why, "has a cut-short character map");
    // The field holds twice the segment count.
    const size_t segments = r.U16(map + 6) >> 1;
    // Fourteen header bytes, two bytes of padding after the first array and four two-byte arrays
    // give 16 + 8 per segment.
    if (segments == 0 || 16 + 8 * segments > room) return Fail(why, "has a cut-short character map");
    // The binary search steps by these fields, so they must be the ones the
    // segment count implies or it walks off the arrays.
    size_t power = 1, log = 0;
    while (power * 2 <= segments) {
      power *= 2;
      ++log;
    }
    // With 5 segments, power is 4 and log is 2, so the three fields must be 8, 2 and 10 - 8 = 2.
    if (r.U16(map + 8) != 2 * power || r.U16(map + 10) != log || r.U16(map + 12) != 2 * segments - 2 * power)
      return Fail(why, "has a character map whose search fields do not match it");
    for (size_t item = 0; item < segments; ++item) {
      const uint32_t last = r.U16(map + 14 + 2 * item);
      const uint32_t start = r.U16(map + 16 + 2 * segments + 2 * item);
      const size_t rangeAt = map + 16 + 6 * segments + 2 * item;
      const uint32_t offset = r.U16(rangeAt);
      if (offset == 0 || start > last) continue;
      // The offset counts from its own position in the array, not from the start of the map. A
      // segment from 0x41 to 0x45 reaches 8 bytes beyond its first entry, plus the 2 bytes of the
      // last entry itself.
      if (rangeAt + offset + 2 * size_t{last - start} + 2 > r.size)
        return Fail(why, "has a character map that points past the end of the file");
    }
    return true;
  }

  bool Glyphs(std::string& why) {
    m_layout.numGlyphs = static_cast<int>(m_numGlyphs);
    // The inverted box means that no point has been seen yet. An all-zero box would instead count
    // as a point at the origin.
    m_layout.extents.assign(m_numGlyphs, FontLayout::Box{1, 1, 0, 0});
    m_state.assign(m_numGlyphs, kUnseen);
    m_points.assign(m_numGlyphs, 0);
    for (size_t g = 0; g < m_numGlyphs; ++g)
      if (!Glyph(g, 0, why)) return false;
    return true;
  }

  // A glyph is open while its own parts are being walked, so meeting an open one again means that
  // the references form a loop.
  enum : uint8_t { kUnseen, kOpen, kDone };

  // Finished glyphs return at once, so a part shared by many composites is parsed only once. An
  // empty range or a zero contour count is accepted and leaves the glyph with an inverted box and
  // no points.
  bool Glyph(size_t g, int depth, std::string& why) {
    if (m_state[g] == kDone) return true;
    if (m_state[g] == kOpen) return Fail(why, "has a composite glyph that contains itself");
    if (depth > kMaxCompositeDepth) return Fail(why, "has composite glyphs nested too deep");
    m_state[g] = kOpen;
    const size_t begin = m_glyf.offset + m_starts[g], end = m_glyf.offset + m_starts[g + 1];
    bool ok = true;
    if (end > begin) {
      if (end - begin < 10) return Fail(why, "has a glyph shorter than its header");
      const int32_t contours = r.S16(begin);
      if (contours > 0) ok = Simple(g, begin, end, static_cast<size_t>(contours), why);
      else if (contours < 0) ok = Composite(g, begin, end, depth, why);
    }
    m_state[g] = kDone;
    return ok;
  }

  // The first point replaces the inverted marker; later ones widen the box. Coordinates must
  // already fit 16 bits, which Simple ensures by narrowing and Composite by its range check.
  void Include(FontLayout::Box& box, int32_t x, int32_t y) {
    if (box.x0 > box.x1) {
      box = {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x), static_cast<int16_t>(y)};
      return;
    }
    box.x0 = static_cast<int16_t>(std::min<int32_t>(box.x0, x));
    box.y0 = static_cast<int16_t>(std::min<int32_t>(box.y0, y));
    box.x1 = static_cast<int16_t>(std::max<int32_t>(box.x1, x));
    box.y1 = static_cast<int16_t>(std::max<int32_t>(box.y1, y));
  }

  bool Simple(size_t g, size_t begin, size_t end, size_t contours, std::string& why) {
    size_t at = begin + 10;
    if (at + 2 * contours + 2 > end) return Fail(why, "has a glyph cut short in its contours");
    std::vector<size_t>& ends = m_contourEnds;
    ends.clear();
    for (size_t c = 0; c < contours; ++c) {
      const size_t e = r.U16(at + 2 * c);
      // Strictly rising ends give every contour at least one point and make the last end the
      // highest point index, from which the point count is taken.
      if (c > 0 && e <= ends.back()) return Fail(why, "has a glyph whose contours are out of order");
      ends.push_back(e);
    }
    at += 2 * contours;
    const size_t instructions = r.U16(at);
    at += 2;
    if (instructions > end - at) return Fail(why, "has a glyph cut short in its instructions");
    at += instructions;
    const size_t points = ends.back() + 1;

    std::vector<uint8_t>& flags = m_flags;
    // The scratch buffers are shared between glyphs to avoid reallocating. Old values may remain
    // after the resize, but the loop below overwrites every entry, and Simple never recurses.
    flags.resize(points);
    for (size_t i = 0; i < points;) {
      if (at >= end) return Fail(why, "has a glyph cut short in its flags");
      const uint8_t f = r.data[at++];
      size_t repeat = 0;
      if (f & 8) {
        if (at >= end) return Fail(why, "has a glyph cut short in its flags");
        repeat = r.data[at++];
      }
      // The repeat byte counts extra copies, so 3 yields four equal flags. Copies beyond the last
      // point are dropped.
      for (size_t k = 0; k <= repeat && i < points; ++k) flags[i++] = f;
    }
    // A contour that is a lone off-curve point leaves the rasteriser
    // looking for a next point that is not there.
    for (size_t c = 0, first = 0; c < contours; first = ends[c] + 1, ++c)
      if (ends[c] == first && !(flags[first] & 1)) return Fail(why, "has a contour of a single control point");

    FontLayout::Box& box = m_layout.extents[g];
    std::vector<int32_t>& xs = m_xs;
    xs.resize(points);
    int32_t x = 0;
    for (size_t i = 0; i < points; ++i) {
      // Bit 2 means a one-byte step whose sign comes from bit 16 (set is positive). Without bit 2,
      // a set bit 16 means no movement and no bytes, and a clear one means a signed two-byte step.
      // The y loop does the same with bits 4 and 32.
      if (flags[i] & 2) {
        if (at >= end) return Fail(why, "has a glyph cut short in its coordinates");
        x += (flags[i] & 16) ? r.data[at] : -int32_t{r.data[at]};
        ++at;
      } else if (!(flags[i] & 16)) {
        if (at + 2 > end) return Fail(why, "has a glyph cut short in its coordinates");
        x += r.S16(at);
        at += 2;
      }
      // The running sum stays wide and only the stored copy wraps, so a sum of 40000 is kept as
      // -25536.
      xs[i] = static_cast<int16_t>(x);  // as the rasteriser keeps it
    }
    int32_t y = 0;
    for (size_t i = 0; i < points; ++i) {
      if (flags[i] & 4) {
        if (at >= end) return Fail(why, "has a glyph cut short in its coordinates");
        y += (flags[i] & 32) ? r.data[at] : -int32_t{r.data[at]};
        ++at;
      } else if (!(flags[i] & 32)) {
        if (at + 2 > end) return Fail(why, "has a glyph cut short in its coordinates");
        y += r.S16(at);
        at += 2;
      }
      Include(box, xs[i], static_cast<int16_t>(y));
    }
    // Two are added per contour on top of the points: 40 points in 2 contours count as 44.
    m_points[g] = static_cast<uint32_t>(points + 2 * contours);
    return true;
  }

  bool Composite(size_t g, size_t begin, size_t end, int depth, std::string& why) {
    size_t at = begin + 10;
    uint64_t total = 0;
    FontLayout::Box& box = m_layout.extents[g];
    for (bool more = true; more;) {
      if (at + 4 > end) return Fail(why, "has a composite glyph cut short");
      const uint32_t flags = r.U16(at);
      const size_t part = r.U16(at + 2);
      at += 4;
      // Components placed by matching points are not supported by the
      // rasteriser (it asserts).
      if (!(flags & 2)) return Fail(why, "has a composite glyph placed by points");
      // The first four entries are the linear part, starting as the identity, and the last two are
      // the offset.
      float m[6] = {1, 0, 0, 1, 0, 0};
      const size_t args = (flags & 1) ? 4 : 2;
      const size_t scales = (flags & 8) ? 2 : (flags & 64) ? 4 : (flags & 128) ? 8 : 0;
      if (at + args + scales > end) return Fail(why, "has a composite glyph cut short");
      if (flags & 1) {
        m[4] = static_cast<float>(r.S16(at));
        m[5] = static_cast<float>(r.S16(at + 2));
      } else {
        m[4] = static_cast<float>(static_cast<int8_t>(r.data[at]));
        m[5] = static_cast<float>(static_cast<int8_t>(r.data[at + 1]));
      }
      at += args;
      // Signed fixed point with 14 fraction bits: 0x4000 gives 1.0 and 0xE000 gives -0.5.
      const auto f2dot14 = [&](size_t k) { return static_cast<float>(r.S16(at + k)) / 16384.f; };
      if (flags & 8) {
        m[0] = m[3] = f2dot14(0);
      } else if (flags & 64) {
        m[0] = f2dot14(0);
        m[3] = f2dot14(2);
      } else if (flags & 128) {
        m[0] = f2dot14(0);
        m[1] = f2dot14(2);
        m[2] = f2dot14(4);
        m[3] = f2dot14(6);
      }
      at += scales;
      // Set before the skips below, so that `continue` still ends the loop after the last
      // component.
      more = (flags & 32) != 0;
      if (part >= m_numGlyphs) continue;  // the rasteriser skips it
      // Must come before the part's point count and extent are read, since this call fills them
      // in. `box` stays valid throughout because the extents are not resized during the walk.
      if (!Glyph(part, depth + 1, why)) return false;
      // The part's count already includes its own nested parts, and a part used twice is added
      // twice. Three uses of a 30000-point part make 90000, over the limit of 65536.
      total += m_points[part];
      if (total > kMaxGlyphPoints) return Fail(why, "has a composite glyph too large to draw");
      const FontLayout::Box& pb = m_layout.extents[part];
      if (pb.x0 > pb.x1) continue;
      // The rasteriser's transform, applied to the part's corners: the
      // result's extent for an affine map.
      const float sx = std::sqrt(m[0] * m[0] + m[1] * m[1]), sy = std::sqrt(m[2] * m[2] + m[3] * m[3]);
      const float cx[2] = {static_cast<float>(pb.x0), static_cast<float>(pb.x1)};
      const float cy[2] = {static_cast<float>(pb.y0), static_cast<float>(pb.y1)};
      for (const float px : cx)
        for (const float py : cy) {
          const float tx = sx * (m[0] * px + m[2] * py + m[4]);
          const float ty = sy * (m[1] * px + m[3] * py + m[5]);
          // The bound leaves room for rounding outwards within 16 bits, and the negated form would
          // refuse a NaN as well.
          if (!(std::fabs(tx) < 32767.f && std::fabs(ty) < 32767.f))
            return Fail(why, "has a composite glyph placed out of range");
          // Adding both the floor and the ceiling rounds the box outwards: a corner at 10.4
          // contributes 10 and 11.
          Include(box, static_cast<int32_t>(std::floor(tx)), static_cast<int32_t>(std::floor(ty)));
          Include(box, static_cast<int32_t>(std::ceil(tx)), static_cast<int32_t>(std::ceil(ty)));
        }
    }
    m_points[g] = static_cast<uint32_t>(total);
    return true;
  }

  // What the rasteriser's kern lookup reads: a version-0 table whose first
  // subtable is horizontal pairs, with all its pairs inside the table.
  bool KernUsable() const {
    if (!m_kern.found) return false;
    if (m_kern.length < 18) return false;
    const size_t pairs = r.U16(m_kern.offset + 10);
    // Pairs take six bytes each after the first 18, so 100 pairs need a table of at least 618
    // bytes.
    return 18 + 6 * pairs <= m_kern.length;
  }

  Reader r;
  FontLayout& m_layout;
  Table m_cmap, m_loca, m_head, m_glyf, m_hhea, m_hmtx, m_maxp, m_kern;
  size_t m_numGlyphs = 0;
  uint32_t m_longLoca = 0;
  // Byte offsets within the glyph table, with one extra entry at the end that closes the last
  // glyph.
  std::vector<size_t> m_starts;
  std::vector<uint8_t> m_state;
  // Cost of each glyph with all its parts expanded; it is meaningful once the glyph is done.
  std::vector<uint32_t> m_points;
  std::vector<size_t> m_contourEnds;
  std::vector<uint8_t> m_flags;
  std::vector<int32_t> m_xs;
};

}  // namespace

// The layout is reset first, so nothing from an earlier font survives. After a failure it may be
// partly filled and should not be used; on success `why` is left untouched.
bool CheckTrueType(const uint8_t* data, size_t size, FontLayout& layout, std::string& why) {
  layout = FontLayout{};
  Checker checker(data, size, layout);
  return checker.Run(why);
}

}  // namespace engine::ui
