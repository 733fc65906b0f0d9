// Painted textures let go of their CPU copy once the GPU holds one and are
// painted again, the same, whenever the pixels are wanted back.
#include "engine/render/texture_library.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "engine/core/log.h"
#include "support/alloc_counter.h"

namespace {

using engine::Texture;
using engine::TextureHandle;
using engine::TextureLibrary;

// An 8 x 8 coverage sprite: a plain middle inside a 1-texel edge that
// fades, counting how often it is painted. Sliced with 2-texel rims, the
// middle drawing reads (a texel more each side) is plain.
struct Painter {
  int* calls;
  std::vector<uint8_t> operator()() const {
    ++*calls;
    std::vector<uint8_t> px(64, 200);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        if (x == 0 || y == 0 || x == 7 || y == 7) px[static_cast<size_t>(y * 8 + x)] = static_cast<uint8_t>(10 * (x + y));
    return px;
  }
};

class TextureLibraryTest : public ::testing::Test {
 protected:
  TextureLibrary lib;
  int calls = 0;
  // The revisions the "GPU" holds, by handle.
  std::set<std::pair<uint32_t, uint32_t>> held;
  size_t Release() {
    return lib.ReleaseCopies([this](TextureHandle h, uint32_t rev) { return held.count({h.id, rev}) > 0; });
  }
  void Hold(TextureHandle h) { held.insert({h.id, lib.Get(h)->revision}); }
};

TEST_F(TextureLibraryTest, APaintedTextureGoesOnlyOnceTheGpuHoldsItsRevisionAndComesBackTheSame) {
  const TextureHandle painted = lib.AddPainted("Sprite", 8, 8, true, Painter{&calls});
  const TextureHandle kept = lib.AddCoverage("Atlas", 8, 8, std::vector<uint8_t>(64, 1));
  ASSERT_TRUE(painted);
  EXPECT_EQ(calls, 1) << "painted once, when added";
  const std::vector<uint8_t> original = lib.Get(painted)->pixels;
  ASSERT_EQ(original.size(), 64u);

  EXPECT_EQ(Release(), 0u) << "the GPU holds nothing yet";
  EXPECT_FALSE(lib.Get(painted)->released);

  // A stale GPU copy is not enough.
  held.insert({painted.id, lib.Get(painted)->revision - 1});
  EXPECT_EQ(Release(), 0u);

  Hold(painted);
  Hold(kept);
  EXPECT_GE(Release(), 64u);
  EXPECT_TRUE(lib.Get(painted)->released);
  EXPECT_TRUE(lib.Get(painted)->pixels.empty());
  EXPECT_EQ(lib.Get(painted)->pixels.capacity(), 0u) << "the memory itself is handed back";
  EXPECT_FALSE(lib.Get(kept)->released) << "a texture with no painter keeps its only copy";
  EXPECT_EQ(lib.Get(kept)->pixels.size(), 64u);
  EXPECT_EQ(Release(), 0u) << "nothing is let go twice";

  // For a new GPU copy (a context made anew): the same pixels, and the
  // library still holds none.
  EXPECT_EQ(lib.Repaint(painted), original);
  EXPECT_TRUE(lib.Get(painted)->pixels.empty());
  EXPECT_TRUE(lib.Repaint(kept).empty()) << "a texture with its copy has nothing to repaint";

  // Code that edits in place gets the pixels back first.
  Texture* t = lib.Edit(painted);
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(t->released);
  EXPECT_EQ(t->pixels, original);
}

TEST_F(TextureLibraryTest, PatchesWaitForTheGpuCopyOnlyWhileTheCpuCopyIsGone) {
  const TextureHandle painted = lib.AddPainted("Sprite", 8, 8, true, Painter{&calls});
  struct Case {
    const char* what;
    int x, y, width, height;
    size_t bytes;
  };
  EXPECT_FALSE(lib.Patch(painted, 0, 0, 2, 2, std::vector<uint8_t>(4, 9))) << "the copy is here: edit it";
  Hold(painted);
  Release();
  ASSERT_TRUE(lib.Get(painted)->released);
  const uint32_t base = lib.Get(painted)->revision;
  EXPECT_EQ(lib.Get(painted)->patchBase, base);
  for (const Case& c : {Case{"past the right edge", 7, 0, 2, 1, 2}, Case{"above the top", 0, -1, 1, 1, 1},
                        Case{"empty", 0, 0, 0, 1, 0}, Case{"texels of another size", 0, 0, 2, 2, 3}})
    EXPECT_FALSE(lib.Patch(painted, c.x, c.y, c.width, c.height, std::vector<uint8_t>(c.bytes, 9))) << c.what;
  EXPECT_TRUE(lib.Patch(painted, 6, 6, 2, 2, std::vector<uint8_t>(4, 9)));
  lib.MarkChanged(painted);
  EXPECT_EQ(lib.Get(painted)->patches.size(), 1u);
  EXPECT_EQ(calls, 1) << "nothing painted for a patch";

  EXPECT_EQ(Release(), 0u) << "the GPU copy is still the older one";
  EXPECT_EQ(lib.Get(painted)->patches.size(), 1u);
  Hold(painted);
  EXPECT_GE(Release(), 4u);
  EXPECT_TRUE(lib.Get(painted)->patches.empty());
  EXPECT_EQ(lib.Get(painted)->patchBase, lib.Get(painted)->revision);

  // Painted back in (an edit), the copy holds everything: no patch waits.
  EXPECT_TRUE(lib.Patch(painted, 0, 0, 1, 1, std::vector<uint8_t>(1, 9)));
  ASSERT_NE(lib.Edit(painted), nullptr);
  EXPECT_TRUE(lib.Get(painted)->patches.empty());
}

TEST_F(TextureLibraryTest, ThePlainMiddleIsStillKnownWithoutTheCopy) {
  const TextureHandle h = lib.AddPainted("Sprite", 8, 8, true, Painter{&calls});
  lib.SetBorder(h, engine::Vector4(2.f));
  Hold(h);
  ASSERT_GT(Release(), 0u);
  const int paintedBefore = calls;
  engine::Color middle;
  testing_support::AllocationCount count;
  EXPECT_TRUE(lib.PlainCenter(h, engine::Vector4(2.f), middle));
  EXPECT_EQ(count.Stop(), 0) << "drawing asks this every frame";
  EXPECT_NEAR(middle.a, 200.f / 255.f, 1e-6f);
  EXPECT_EQ(calls, paintedBefore) << "answered from the check made before the copy went";
  EXPECT_TRUE(lib.Get(h)->released);

  // Other rims need the pixels: painted again, and the answer is right.
  EXPECT_FALSE(lib.PlainCenter(h, engine::Vector4(1.f), middle));
  EXPECT_EQ(calls, paintedBefore + 1);
}

TEST_F(TextureLibraryTest, ReplacingAPaintedTextureDropsItsPainterAndAFaultyPainterIsRefused) {
  const TextureHandle h = lib.AddPainted("Sprite", 8, 8, true, Painter{&calls});
  EXPECT_EQ(lib.Add("Sprite", 2, 2, std::vector<uint8_t>(16, 7)), h);
  Hold(h);
  EXPECT_EQ(Release(), 0u) << "the new pixels come from no painter, so they stay";
  EXPECT_EQ(lib.Get(h)->pixels, std::vector<uint8_t>(16, 7));

  engine::LogCapture log;
  // Pixels of the wrong size, and a painter that changes its mind later.
  EXPECT_FALSE(lib.AddPainted("Short", 4, 4, true, [] { return std::vector<uint8_t>(3); }));
  EXPECT_FALSE(lib.AddPainted("None", 4, 4, true, nullptr));
  int n = 0;
  const TextureHandle fickle = lib.AddPainted("Fickle", 4, 4, true, [&n] { return std::vector<uint8_t>(++n == 1 ? 16 : 5); });
  Hold(fickle);
  ASSERT_GT(Release(), 0u);
  EXPECT_TRUE(lib.Repaint(fickle).empty());
  EXPECT_EQ(lib.Edit(fickle), nullptr) << "no pixels to hand out";
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 4) << "one for each refusal, and one for the repaint";
  EXPECT_TRUE(log.Contains("Fickle"));
}

}  // namespace
