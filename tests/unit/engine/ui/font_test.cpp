// The shipped fonts and what happens when a font file is damaged: a shipped
// file is refused by its digest, any file by the structural check, each with
// one error, and the game goes on with another face. Run under ASan these
// also prove the rasteriser is never handed a file it would read past.
#include "engine/ui/font.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/font_digests.h"
#include "support/temp_dir.h"

namespace {

namespace ui = engine::ui;
namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

const std::string kMixedText = "Stage 1 - 2 \xE2\x80\xA6 \xE3\x81\x93\xE3\x82\x8C\xE3\x81\xAF\xE7\x94\xBB\xE9\x9D\xA2";

Bytes ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const fs::path& p, const Bytes& b) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

uint32_t U16(const Bytes& b, size_t at) { return (uint32_t{b[at]} << 8) | b[at + 1]; }
uint32_t U32(const Bytes& b, size_t at) { return (U16(b, at) << 16) | U16(b, at + 2); }
void Put16(Bytes& b, size_t at, uint32_t v) {
  b[at] = static_cast<unsigned char>(v >> 8);
  b[at + 1] = static_cast<unsigned char>(v);
}
void Put32(Bytes& b, size_t at, uint32_t v) {
  Put16(b, at, v >> 16);
  Put16(b, at + 2, v & 0xFFFF);
}

// The directory record of a table: its offset in the file is at +8, its
// length at +12.
size_t Record(const Bytes& b, const char* tag) {
  for (size_t i = 0, n = U16(b, 4); i < n; ++i)
    if (std::memcmp(b.data() + 12 + 16 * i, tag, 4) == 0) return 12 + 16 * i;
  ADD_FAILURE() << "no table " << tag;
  return 0;
}
size_t TableAt(const Bytes& b, const char* tag) { return U32(b, Record(b, tag) + 8); }

// Where glyph g starts in the file, and how long it is.
std::pair<size_t, size_t> GlyphSpan(const Bytes& b, size_t g) {
  const bool longLoca = U16(b, TableAt(b, "head") + 50) == 1;
  const size_t loca = TableAt(b, "loca"), glyf = TableAt(b, "glyf");
  const auto at = [&](size_t k) { return longLoca ? U32(b, loca + 4 * k) : 2 * U16(b, loca + 2 * k); };
  return {glyf + at(g), at(g + 1) - at(g)};
}

// The first glyph drawn from other glyphs (numberOfContours < 0); npos
// for a face without any.
size_t FirstComposite(const Bytes& b) {
  const size_t glyphs = U16(b, TableAt(b, "maxp") + 4);
  for (size_t g = 0; g < glyphs; ++g) {
    const auto [at, length] = GlyphSpan(b, g);
    if (length >= 10 && (U16(b, at) & 0x8000)) return g;
  }
  return std::string::npos;
}

// Lays out and draws a few Latin and Japanese glyphs with whatever faces
// loaded, as a label would.
void DrawSample() {
  for (const ui::FontStyle style : {ui::FontStyle::Normal, ui::FontStyle::Bold}) {
    for (size_t i = 0; i < kMixedText.size();) {
      const uint32_t cp = ui::DecodeUtf8(kMixedText.data(), kMixedText.size(), i);
      const ui::ResolvedGlyph g = ui::Fonts::Resolve(cp, style);
      if (!g.face) continue;
      int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      if (!g.face->GlyphBox(g.glyph, 24.f, x0, y0, x1, y1)) continue;
      std::vector<uint8_t> px(static_cast<size_t>((x1 - x0) * (y1 - y0)));
      g.face->Rasterize(g.glyph, 24.f, px.data(), x1 - x0, y1 - y0, x1 - x0);
    }
  }
}

// Draws every glyph of a face that loaded, at a small size.
void DrawEveryGlyph(const ui::FontFace& face, int limit) {
  std::vector<uint8_t> px;
  for (int g = 0; g < std::min(face.glyphCount(), limit); ++g) {
    (void)face.AdvanceEm(g);
    (void)face.KernEm(g, g + 1 < face.glyphCount() ? g + 1 : 0);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!face.GlyphBox(g, 12.f, x0, y0, x1, y1)) continue;
    if ((x1 - x0) * (y1 - y0) > 1 << 20) continue;  // absurd boxes are not drawn by the atlas either
    px.assign(static_cast<size_t>((x1 - x0) * (y1 - y0)), 0);
    face.Rasterize(g, 12.f, px.data(), x1 - x0, y1 - y0, x1 - x0);
  }
}

class FontFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.ok());
    regular = ReadBytes(ui::Fonts::Shipped(ui::Fonts::kRegularFile).path);
    japanese = ReadBytes(ui::Fonts::Shipped(ui::Fonts::kFallbackFile).path);
    ASSERT_GT(regular.size(), 1000u) << "the shipped fonts are missing";
    ASSERT_GT(japanese.size(), 1000u);
  }
  void TearDown() override { ui::Fonts::ResetSources(); }

  testing_support::TempDir dir{"glintmaze-fonts-"};
  Bytes regular, japanese;
};

TEST_F(FontFiles, ShippedFacesMatchTheirRecordedDigestsAndLoad) {
  for (const char* name : {ui::Fonts::kRegularFile, ui::Fonts::kBoldFile, ui::Fonts::kFallbackFile}) {
    const ui::FontSource source = ui::Fonts::Shipped(name);
    EXPECT_EQ(source.sha256.size(), 64u) << name;
    std::string why;
    const auto face = ui::FontFace::Load(source, why);
    ASSERT_NE(face, nullptr) << name << " " << why;
    EXPECT_GT(face->GlyphIndex('A'), 0) << name;
  }
  EXPECT_TRUE(ui::RecordedFontDigest("NotShipped.ttf").empty());
}

// The Latin faces ship cut down to the European scripts and common
// symbols: what is kept still draws, and the kerning pairs survive the cut
// (the rasteriser reads them from the legacy table once the layout tables
// are gone).
TEST_F(FontFiles, ShippedLatinFacesKeepTheEuropeanScriptsSymbolsAndKerning) {
  const uint32_t kept[] = {U'A', U'z', U'\u00E9', U'\u0152', U'\u03A9', U'\u0416', U'\u2014',
                           U'\u2026', U'\u20AC', U'\u2192', U'\u2605', U'\u2665', U'\uFFFD'};
  for (const char* name : {ui::Fonts::kRegularFile, ui::Fonts::kBoldFile}) {
    SCOPED_TRACE(name);
    std::string why;
    const auto face = ui::FontFace::Load(ui::Fonts::Shipped(name), why);
    ASSERT_NE(face, nullptr) << why;
    for (const uint32_t c : kept) {
      const int g = face->GlyphIndex(c);
      int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      EXPECT_GT(g, 0) << std::hex << c;
      EXPECT_TRUE(face->GlyphBox(g, 32.f, x0, y0, x1, y1)) << std::hex << c;
    }
    for (const auto& [left, right] : {std::pair{'A', 'V'}, std::pair{'T', 'o'}, std::pair{'L', 'T'}})
      EXPECT_LT(face->KernEm(face->GlyphIndex(left), face->GlyphIndex(right)), 0.f) << left << right;
    EXPECT_EQ(face->KernEm(face->GlyphIndex('o'), face->GlyphIndex('o')), 0.f);
  }
}

// The structural check must not refuse sound fonts: the system faces the
// game falls back to, where installed, pass it and draw.
TEST_F(FontFiles, InstalledSystemFacesPassTheStructuralCheck) {
  int found = 0;
  for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                           "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                           "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
                           "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf"}) {
    if (!fs::exists(path)) continue;
    ++found;
    std::string why;
    const auto face = ui::FontFace::Load({path, false, {}}, why);
    ASSERT_NE(face, nullptr) << path << " " << why;
    EXPECT_GT(face->GlyphIndex('A'), 0) << path;
    DrawEveryGlyph(*face, 300);
  }
  if (found == 0) GTEST_SKIP() << "no system font installed";
}

// A message edited without regenerating the subset would show boxes.
TEST_F(FontFiles, TheShippedFacesDrawEveryCharacterOfTheMessageTables) {
  const fs::path tables = fs::path(ui::Fonts::Shipped(ui::Fonts::kRegularFile).path).parent_path().parent_path() /
                          "Resources" / "Tutorial";
  int checked = 0;
  for (const auto& entry : fs::directory_iterator(tables)) {
    const Bytes text = ReadBytes(entry.path());
    for (size_t i = 0; i < text.size();) {
      const uint32_t cp = ui::DecodeUtf8(reinterpret_cast<const char*>(text.data()), text.size(), i);
      if (cp <= 0x20) continue;
      const ui::ResolvedGlyph g = ui::Fonts::Resolve(cp, ui::FontStyle::Normal);
      EXPECT_GT(g.glyph, 0) << entry.path().filename() << ": U+" << std::hex << cp;
      if (cp >= 0x3000) {
        EXPECT_EQ(g.face, ui::Fonts::Fallback()) << "U+" << std::hex << cp;
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 100);
}

// Each damage, to a Latin face and to the Japanese subset, read both as the
// shipped file (refused by its digest) and as a system file (refused by the
// structural check, or, where the damage leaves a readable font, drawn).
TEST_F(FontFiles, DamagedFontsAreRefusedWithAReasonAndNeverCrash) {
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
    const char* systemReason;  // null: the file may still be readable
  };
  const Case cases[] = {
      {"zero length", [](Bytes& b) { b.clear(); }, "is empty"},
      {"cut to 11 bytes", [](Bytes& b) { b.resize(11); }, "too short"},
      {"cut inside the table directory", [](Bytes& b) { b.resize(12 + 16 * 3); }, "table directory"},
      {"cut in half", [](Bytes& b) { b.resize(b.size() / 2); }, "past the end"},
      {"cut by one byte", [](Bytes& b) { b.pop_back(); }, nullptr},
      {"one bit flipped in the outlines", [](Bytes& b) { b[TableAt(b, "glyf") + 4000] ^= 0x10; }, nullptr},
      {"not a font", [](Bytes& b) { std::memcpy(b.data(), "\x89PNG", 4); }, "not a TrueType"},
      {"a font collection", [](Bytes& b) { std::memcpy(b.data(), "ttcf", 4); }, "not a TrueType"},
      {"CFF outlines", [](Bytes& b) { std::memcpy(b.data(), "OTTO", 4); }, "CFF"},
      {"no glyph table", [](Bytes& b) { std::memcpy(b.data() + Record(b, "glyf"), "gly_", 4); }, "'glyf'"},
      {"no character map", [](Bytes& b) { std::memcpy(b.data() + Record(b, "cmap"), "cma_", 4); }, "'cmap'"},
      {"a table offset past the end", [](Bytes& b) { Put32(b, Record(b, "glyf") + 8, 0xFFFFFF00u); }, "past the end"},
      {"a short head table", [](Bytes& b) { Put32(b, Record(b, "head") + 12, 20); }, "'head'"},
      {"an unknown location format", [](Bytes& b) { Put16(b, TableAt(b, "head") + 50, 7); }, "location format"},
      {"zero units per em", [](Bytes& b) { Put16(b, TableAt(b, "head") + 18, 0); }, "units per em"},
      {"more glyphs than locations", [](Bytes& b) { Put16(b, TableAt(b, "maxp") + 4, 0xFFFF); }, "short"},
      {"no horizontal metrics", [](Bytes& b) { Put16(b, TableAt(b, "hhea") + 34, 0); }, "horizontal metrics"},
      {"locations out of order",
       [](Bytes& b) {
         const bool longLoca = U16(b, TableAt(b, "head") + 50) == 1;
         const size_t loca = TableAt(b, "loca");
         if (longLoca) Put32(b, loca + 4 * 5, U32(b, loca + 4 * 6) + 4);
         else Put16(b, loca + 2 * 5, U16(b, loca + 2 * 6) + 2);
       },
       "out of order"},
      {"a composite glyph that contains itself",
       [](Bytes& b) {
         if (const size_t g = FirstComposite(b); g != std::string::npos)
           Put16(b, GlyphSpan(b, g).first + 12, static_cast<uint32_t>(g));
       },
       "contains itself"},
      {"a glyph header cut short",
       [](Bytes& b) {
         // Glyph 1's end moved to 4 bytes after its start.
         const bool longLoca = U16(b, TableAt(b, "head") + 50) == 1;
         const size_t loca = TableAt(b, "loca");
         if (longLoca) Put32(b, loca + 4, U32(b, loca + 8) - 4);
         else Put16(b, loca + 2, U16(b, loca + 4) - 2);
       },
       nullptr},
  };
  // The Latin face has accented letters built from parts; the subset has
  // no composite glyph, so that case is for the Latin face alone.
  ASSERT_NE(FirstComposite(regular), std::string::npos);
  for (const Bytes* original : {&regular, &japanese}) {
    const bool isJapanese = original == &japanese;
    const char* file = isJapanese ? ui::Fonts::kFallbackFile : ui::Fonts::kRegularFile;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(file) + ": " + c.name);
      Bytes damaged = *original;
      c.damage(damaged);
      if (damaged == *original) continue;

      std::string why;
      EXPECT_EQ(ui::FontFace::FromBytes(damaged, ui::Fonts::Shipped(file), why), nullptr);
      EXPECT_EQ(why, damaged.empty() ? "is empty" : "is damaged (it does not match the digest recorded at build time)");

      why.clear();
      const auto face = ui::FontFace::FromBytes(damaged, {"system.ttf", false, {}}, why);
      if (c.systemReason) {
        EXPECT_EQ(face, nullptr);
        EXPECT_NE(why.find(c.systemReason), std::string::npos) << why;
      }
      if (face) DrawEveryGlyph(*face, isJapanese ? 100000 : 400);
    }
  }
}

// Random damage to the small Japanese face, read as a system file: refused
// or drawn, never read past.
TEST_F(FontFiles, RandomlyDamagedFontsNeverCrashTheRasteriser) {
  std::mt19937 random(20261225);
  int refused = 0;
  for (int round = 0; round < 120; ++round) {
    Bytes damaged = japanese;
    const int flips = 1 + static_cast<int>(random() % 8);
    // Half the rounds aim at the tables' headers and the directory, where
    // one flip does the most harm; the rest anywhere.
    const size_t span = round % 2 ? damaged.size() : std::min<size_t>(damaged.size(), 1024);
    for (int k = 0; k < flips; ++k) damaged[random() % span] ^= static_cast<unsigned char>(1u << (random() % 8));
    std::string why;
    const auto face = ui::FontFace::FromBytes(damaged, {"system.ttf", false, {}}, why);
    if (!face) {
      ++refused;
      EXPECT_FALSE(why.empty());
      continue;
    }
    DrawEveryGlyph(*face, 100000);
  }
  EXPECT_GT(refused, 0);
}

// Only regular files are read: a directory or a FIFO in a font's place is
// refused at once (a FIFO would otherwise block the start for good).
TEST_F(FontFiles, OnlyRegularFilesAreRead) {
  const fs::path folder = dir.path() / "folder.ttf";
  fs::create_directory(folder);
  const fs::path fifo = dir.path() / "fifo.ttf";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path link = dir.path() / "link.ttf";
  fs::create_symlink(ui::Fonts::Shipped(ui::Fonts::kFallbackFile).path, link);
  struct Case {
    fs::path path;
    const char* why;  // null: loads
  } const cases[] = {
      {folder, "is not a regular file"},
      {fifo, "is not a regular file"},
      {dir.path() / "absent.ttf", "is missing"},
      {link, nullptr},  // a symbolic link to a good font is that font
  };
  for (const Case& c : cases) {
    std::string why;
    const auto face = ui::FontFace::Load({c.path.string(), false, {}}, why);
    EXPECT_EQ(face != nullptr, c.why == nullptr) << c.path << ": " << why;
    if (c.why) {
      EXPECT_EQ(why, c.why) << c.path;
    }
  }
}

// The game's faces when some of the shipped files are damaged: one error
// naming each, another face in its place, text still laid out and drawn.
TEST_F(FontFiles, ADamagedFaceGivesOneErrorAndAnotherFaceStandsIn) {
  Bytes cut = regular;
  cut.resize(cut.size() / 3);
  const fs::path bad = dir.path() / "cut.ttf";
  WriteBytes(bad, cut);
  const auto damaged = [&](const char* file) { return ui::FontSource{bad.string(), true, std::string(ui::RecordedFontDigest(file))}; };
  const ui::FontSource good[] = {ui::Fonts::Shipped(ui::Fonts::kRegularFile), ui::Fonts::Shipped(ui::Fonts::kBoldFile),
                                 ui::Fonts::Shipped(ui::Fonts::kFallbackFile)};
  struct Case {
    const char* name;
    bool regularOk, boldOk, japaneseOk;
    const char* normalFace;  // the file Normal text is set in; "" for none
    const char* boldFace;
  };
  const Case cases[] = {
      {"regular damaged", false, true, true, ui::Fonts::kBoldFile, ui::Fonts::kBoldFile},
      {"bold damaged", true, false, true, ui::Fonts::kRegularFile, ui::Fonts::kRegularFile},
      {"Japanese damaged", true, true, false, ui::Fonts::kRegularFile, ui::Fonts::kBoldFile},
      {"both Latin faces damaged", false, false, true, ui::Fonts::kFallbackFile, ui::Fonts::kFallbackFile},
      {"every face damaged", false, false, false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture log;
    ui::Fonts::SetSources({c.regularOk ? good[0] : damaged(ui::Fonts::kRegularFile)},
                          {c.boldOk ? good[1] : damaged(ui::Fonts::kBoldFile)},
                          {c.japaneseOk ? good[2] : damaged(ui::Fonts::kFallbackFile)});
    const auto faceFile = [](ui::FontStyle style) {
      const ui::FontFace* f = ui::Fonts::Primary(style);
      return f ? fs::path(f->path()).filename().string() : std::string();
    };
    EXPECT_EQ(faceFile(ui::FontStyle::Normal), c.normalFace);
    EXPECT_EQ(faceFile(ui::FontStyle::Bold), c.boldFace);
    const int damagedCount = !c.regularOk + !c.boldOk + !c.japaneseOk;
    EXPECT_EQ(log.Count(engine::LogLevel::Error), damagedCount);
    EXPECT_EQ(log.Count("Error - Fonts::Load() - " + bad.string() +
                        " is damaged (it does not match the digest recorded at build time); another face is used..."),
              damagedCount);
    if (!c.japaneseOk) {
      EXPECT_TRUE(log.Contains(c.regularOk || c.boldOk ? "No Japanese font could be loaded" : "No font could be loaded"));
    } else {
      EXPECT_GT(ui::Fonts::Resolve(0x3053, ui::FontStyle::Normal).glyph, 0);  // こ
    }
    if (*c.normalFace) {
      EXPECT_GT(ui::Fonts::Resolve('S', ui::FontStyle::Normal).glyph, 0);
    }
    DrawSample();
    // Looked up once: later text asks again without a second error.
    log.Clear();
    DrawSample();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  }
}

}  // namespace
