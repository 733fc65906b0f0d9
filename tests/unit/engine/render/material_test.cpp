/*
 * Checks that a material holds exactly the properties its shader declares, and that renderers
 * share or copy materials at the right moment. The first half works on a Material alone: reads and
 * writes go by name or by id, and a missing property or a wrong type is ignored without an error.
 * The second half puts one shared asset on several renderers, where calling material() makes a
 * private copy and sharedMaterial() does not. Templates follow the same rule when they are
 * instantiated.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "support/world.h"

namespace {

using engine::Color;
using engine::Material;
using engine::ShaderDescription;
using engine::TextureHandle;
using engine::Vector4;

// Holds one property of each type, with defaults that differ from zero, so a lost default cannot
// pass for an empty value.
ShaderDescription LitShader() {
  return ShaderDescription("Glint/Lit")
      .AddColor("_Color", {1.f, 0.5f, 0.25f, 1.f})
      .AddFloat("_Glow", 0.5f)
      .AddVector("_Offset", {1.f, 2.f, 3.f, 4.f})
      .AddTexture("_MainTex", TextureHandle{7});
}

void ExpectColor(const Color& got, const Color& want) {
  EXPECT_FLOAT_EQ(got.r, want.r);
  EXPECT_FLOAT_EQ(got.g, want.g);
  EXPECT_FLOAT_EQ(got.b, want.b);
  EXPECT_FLOAT_EQ(got.a, want.a);
}

TEST(Material, HasOnlyTheDeclaredPropertiesWithTheirDefaults) {
  Material m(LitShader());
  EXPECT_EQ(m.shaderName(), "Glint/Lit");
  for (const char* name : {"_Color", "_Glow", "_Offset", "_MainTex"}) EXPECT_TRUE(m.HasProperty(name)) << name;
  // A name other shaders declare, and one nothing ever declared.
  Material::PropertyToID("_EmissionColor");
  // An id belongs to the name, not to a material, so asking for one must not make the property
  // appear here.
  EXPECT_FALSE(m.HasProperty("_EmissionColor"));
  EXPECT_FALSE(m.HasProperty("_NeverDeclaredAnywhere"));
  // The same -1 is what mainColorID answers when there is no main colour.
  EXPECT_FALSE(m.HasProperty(-1));

  ExpectColor(m.GetColor("_Color"), {1.f, 0.5f, 0.25f, 1.f});
  EXPECT_FLOAT_EQ(m.GetFloat("_Glow"), 0.5f);
  EXPECT_EQ(m.GetVector("_Offset"), Vector4(1.f, 2.f, 3.f, 4.f));
  EXPECT_EQ(m.GetTexture("_MainTex").id, 7u);
}

TEST(Material, SettersIgnoreMissingPropertiesAndForeignTypes) {
  Material m(LitShader());
  m.SetColor("_EmissionColor", {0.f, 1.f, 0.f, 1.f});
  EXPECT_FALSE(m.HasProperty("_EmissionColor")) << "setting a missing property must not add it";
  // Reading a missing colour gives clear rather than failing.
  ExpectColor(m.GetColor("_EmissionColor"), Color::Clear());

  m.SetFloat("_Color", 3.f);
  ExpectColor(m.GetColor("_Color"), {1.f, 0.5f, 0.25f, 1.f});
  m.SetTexture("_Glow", TextureHandle{9});
  EXPECT_FLOAT_EQ(m.GetFloat("_Glow"), 0.5f);
  // Getters check the type as well: a float read as a texture gives an empty handle.
  EXPECT_FALSE(m.GetTexture("_Glow"));
  m.SetColor("_MainTex", Color::White());
  EXPECT_EQ(m.GetTexture("_MainTex").id, 7u);

  // Colours and vectors share storage, as shaders see them alike.
  m.SetVector("_Color", {0.1f, 0.2f, 0.3f, 0.4f});
  ExpectColor(m.GetColor("_Color"), {0.1f, 0.2f, 0.3f, 0.4f});
}

TEST(Material, IdsAndNamesReachTheSameProperty) {
  const int color = Material::PropertyToID("_Color");
  EXPECT_EQ(Material::PropertyToID("_Color"), color);
  EXPECT_NE(Material::PropertyToID("_Glow"), color);

  Material m(LitShader());
  // Written by id and read by name, then the other way round below, so both routes must end at the
  // same slot.
  m.SetColor(color, {0.f, 0.f, 1.f, 0.5f});
  ExpectColor(m.GetColor("_Color"), {0.f, 0.f, 1.f, 0.5f});
  m.SetFloat("_Glow", 2.f);
  EXPECT_FLOAT_EQ(m.GetFloat(Material::PropertyToID("_Glow")), 2.f);
}

// The "both" case declares _BaseColor first, so _Color has to win by its name and not by its
// position. A float called _Color does not count as a main colour.
TEST(Material, MainColourIsColorOrElseBaseColor) {
  struct Case {
    const char* what;
    ShaderDescription shader;
    const char* main;  // null: none
  };
  const Case cases[] = {
      {"_Color only", ShaderDescription("a").AddColor("_Color", Color::White()), "_Color"},
      {"_BaseColor only", ShaderDescription("b").AddColor("_BaseColor", Color::White()), "_BaseColor"},
      {"both", ShaderDescription("c").AddColor("_BaseColor", Color::White()).AddColor("_Color", Color::White()),
       "_Color"},
      {"neither", ShaderDescription("d").AddColor("_Tint", Color::White()), nullptr},
      {"_Color as a float", ShaderDescription("e").AddFloat("_Color", 1.f), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Material m(c.shader);
    const Color red{1.f, 0.f, 0.f, 1.f};
    m.SetMainColor(red);
    if (c.main) {
      EXPECT_EQ(m.mainColorID(), Material::PropertyToID(c.main));
      ExpectColor(m.GetColor(c.main), red);
      ExpectColor(m.mainColor(), red);
    } else {
      EXPECT_EQ(m.mainColorID(), -1);
      // SetMainColor had nothing to write to, so the getter answers clear and the checks below
      // find the other property unchanged.
      ExpectColor(m.mainColor(), Color::Clear());
      if (m.HasProperty("_Tint")) {
        ExpectColor(m.GetColor("_Tint"), Color::White());
      } else {
        EXPECT_FLOAT_EQ(m.GetFloat("_Color"), 1.f);
      }
    }
  }
}

TEST(Renderer, InstanceMaterialIsCopiedOnFirstUseAndLeavesTheAssetAlone) {
  testing_support::World w;
  auto asset = std::make_shared<Material>(LitShader());
  auto* a = w.engine.CreateGameObject("a")->AddComponent<engine::MeshRenderer>("cube", asset);
  auto* b = w.engine.CreateGameObject("b")->AddComponent<engine::MeshRenderer>("cube", asset);
  EXPECT_FALSE(a->hasInstanceMaterial());

  Material* own = a->material();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, asset.get());
  EXPECT_EQ(a->material(), own) << "the copy is made once";
  // After the copy is made, sharedMaterial() answers the copy too, no longer the asset.
  EXPECT_EQ(a->sharedMaterial().get(), own);
  own->SetColor("_Color", Color::Black());

  ExpectColor(asset->GetColor("_Color"), {1.f, 0.5f, 0.25f, 1.f});
  EXPECT_EQ(b->sharedMaterial(), asset);
  ExpectColor(b->sharedMaterial()->GetColor("_Color"), {1.f, 0.5f, 0.25f, 1.f});

  // Assigning a shared material drops the private copy, and the renderer is back on the asset.
  a->SetSharedMaterial(asset);
  EXPECT_FALSE(a->hasInstanceMaterial());
  EXPECT_EQ(a->sharedMaterial(), asset);

  auto* none = w.engine.CreateGameObject("c")->AddComponent<engine::MeshRenderer>();
  // With no material set there is nothing to copy, so the answer is null.
  EXPECT_EQ(none->material(), nullptr);
}

TEST(Renderer, TemplateCopiesShareTheAssetButNeverAnotherRenderersCopy) {
  testing_support::World w;
  auto asset = std::make_shared<Material>(LitShader());
  auto* shared = w.engine.CreateTemplate("shared");
  shared->AddComponent<engine::MeshRenderer>("cube", asset);
  auto* tinted = w.engine.CreateTemplate("tinted");
  auto* tintedRenderer = tinted->AddComponent<engine::MeshRenderer>("cube", asset);
  // This gives the template itself a private copy before anything is instantiated from it.
  tintedRenderer->material()->SetColor("_Color", Color::Black());

  auto* s = w.engine.Instantiate(*shared)->GetComponent<engine::MeshRenderer>();
  EXPECT_EQ(s->sharedMaterial(), asset);
  EXPECT_FALSE(s->hasInstanceMaterial());
  EXPECT_EQ(s->meshName(), "cube");

  auto* t1 = w.engine.Instantiate(*tinted)->GetComponent<engine::MeshRenderer>();
  auto* t2 = w.engine.Instantiate(*tinted)->GetComponent<engine::MeshRenderer>();
  EXPECT_TRUE(t1->hasInstanceMaterial());
  // Each instance gets a copy of its own, starting from the template's black tint, so the white
  // written to t1 below must reach neither t2 nor the template.
  EXPECT_NE(t1->material(), tintedRenderer->material());
  EXPECT_NE(t1->material(), t2->material());
  ExpectColor(t1->material()->GetColor("_Color"), Color::Black());
  t1->material()->SetColor("_Color", Color::White());
  ExpectColor(t2->material()->GetColor("_Color"), Color::Black());
  ExpectColor(tintedRenderer->material()->GetColor("_Color"), Color::Black());
}

}  // namespace
