/*
 * Builds each shader's description once, in a function-local static, and hands out materials
 * cached by shader and colours. The MaterialLibrary methods name a shader and the colour
 * properties to set, and Get finds or makes the material. The cache compares shaders by address,
 * so it relies on these functions returning the same object at every call. Get takes no lock, so
 * one library must not be used from two threads at once.
 */
#include "content/shaders.h"

#include <string>

namespace content {

namespace Shaders {

using engine::Color;
using engine::ShaderDescription;
using engine::Vector4;

// Made on the first call and kept until the program ends, so callers may hold on to its address.
const ShaderDescription& Lit() {
  static const ShaderDescription s = ShaderDescription(std::string(kLit))
                                         .AddColor("_BaseColor", Color::White())
                                         .AddColor("_Color", Color::White())
                                         .AddColor("_EmissiveColor", Color::Black());
  return s;
}

const ShaderDescription& Glow() {
  static const ShaderDescription s = ShaderDescription(std::string(kGlow))
                                         .AddColor("_BaseColor", Color::White())
                                         .AddColor("_Color", Color::White())
                                         .AddColor("_EmissiveColor", Color::Black());
  return s;
}

const ShaderDescription& Matte() {
  static const ShaderDescription s = ShaderDescription(std::string(kMatte))
                                         .AddColor("_BaseColor", Color::White())
                                         .AddColor("_Color", Color::White());
  return s;
}

const ShaderDescription& Beam() {
  static const ShaderDescription s = ShaderDescription(std::string(kBeam))
                                         .AddColor("_Color", Color::White())
                                         .AddColor("_EmissiveColor", Color::White())
                                         // Dash pattern along the beam: kind, length, speed; kind 0 is solid.
                                         .AddVector("_Pattern", Vector4(0.f));
  return s;
}

const ShaderDescription& Track() {
  static const ShaderDescription s = ShaderDescription(std::string(kTrack))
                                         .AddColor("_Color", Color::White())
                                         .AddVector("_Tiling", Vector4(1.f, 1.f, 0.f, 0.f))
                                         .AddVector("_ScrollSpeed", Vector4(0.f))
                                         .AddFloat("_IsReverse", 0.f);
  return s;
}

const ShaderDescription& Wire() {
  static const ShaderDescription s = ShaderDescription(std::string(kWire)).AddColor("_Color", Color::White());
  return s;
}

const ShaderDescription& Particle() {
  static const ShaderDescription s =
      ShaderDescription(std::string(kParticle)).AddColor("_Color", Color::White()).AddTexture("_ShapeTexture");
  return s;
}

const ShaderDescription& Sky() {
  static const ShaderDescription s = ShaderDescription(std::string(kSky)).AddColor("_Tint", Color::White());
  return s;
}

const ShaderDescription& UI() {
  static const ShaderDescription s =
      ShaderDescription(std::string(kUI)).AddColor("_MainColor", Color::White()).AddTexture("_MainTexture");
  return s;
}

const std::vector<const ShaderDescription*>& All() {
  // Filling the list calls each getter, so all nine descriptions exist before it does. Find cannot
  // see a shader left out here.
  static const std::vector<const ShaderDescription*> all = {&Lit(), &Glow(), &Matte(), &Beam(), &Track(), &Wire(), &Particle(), &Sky(), &UI()};
  return all;
}

// Matches the whole name. The result is the same object the getter returns, so it also matches in
// the library's cache.
const ShaderDescription* Find(std::string_view name) {
  for (const ShaderDescription* s : All())
    if (s->name == name) return s;
  return nullptr;
}

}  // namespace Shaders

MaterialLibrary::MaterialPtr MaterialLibrary::Get(const engine::ShaderDescription& shader,
                                                  std::string_view firstProperty, const engine::Color& first,
                                                  std::string_view secondProperty, const engine::Color& second) {
  // The property names are not part of the match. That works because each shader here is used with
  // one fixed set of names; a second method on the same shader with other names could be handed a
  // material whose colours sit in the wrong properties.
  for (const Entry& e : m_entries)
    if (e.shader == &shader && e.first == first && e.second == second) return e.material;
  auto m = std::make_shared<engine::Material>(shader);
  m->SetColor(firstProperty, first);
  if (!secondProperty.empty()) m->SetColor(secondProperty, second);
  // The library's own reference keeps the material alive after its last user lets go, so a later
  // call still finds it.
  m_entries.push_back({&shader, first, second, m});
  return m;
}

MaterialLibrary::MaterialPtr MaterialLibrary::Lit(const engine::Color& base, const engine::Color& emissive) {
  return Get(Shaders::Lit(), "_BaseColor", base, "_EmissiveColor", emissive);
}

MaterialLibrary::MaterialPtr MaterialLibrary::Glow(const engine::Color& base, const engine::Color& emissive) {
  return Get(Shaders::Glow(), "_BaseColor", base, "_EmissiveColor", emissive);
}

MaterialLibrary::MaterialPtr MaterialLibrary::Matte(const engine::Color& base) {
  // The empty name leaves the second colour unwritten, and Clear is a constant filler in the key,
  // so the match rests on `base` alone.
  return Get(Shaders::Matte(), "_BaseColor", base, {}, engine::Color::Clear());
}

MaterialLibrary::MaterialPtr MaterialLibrary::Beam(const engine::Color& color) {
  // The core burns nearer white than the ribbon, so a beam reads as light.
  engine::Color core = engine::Lerp(color, engine::Color::White(), 0.6f);
  // Keeps the beam's own alpha, so only the colour moves toward white: (0.5, 0, 0, 0.5) gives a
  // core of (0.8, 0.6, 0.6, 0.5).
  core.a = color.a;
  // The core follows from `color`, so equal beam colours give equal keys and share one material.
  return Get(Shaders::Beam(), "_Color", color, "_EmissiveColor", core);
}

MaterialLibrary::MaterialPtr MaterialLibrary::Track(const engine::Color& color) {
  return Get(Shaders::Track(), "_Color", color, {}, engine::Color::Clear());
}

MaterialLibrary::MaterialPtr MaterialLibrary::Particle(const engine::Color& color) {
  return Get(Shaders::Particle(), "_Color", color, {}, engine::Color::Clear());
}

MaterialLibrary::MaterialPtr MaterialLibrary::Sky(const engine::Color& tint) {
  return Get(Shaders::Sky(), "_Tint", tint, {}, engine::Color::Clear());
}

MaterialLibrary::MaterialPtr MaterialLibrary::UI(const engine::Color& color) {
  return Get(Shaders::UI(), "_MainColor", color, {}, engine::Color::Clear());
}

}  // namespace content
