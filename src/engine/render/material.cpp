/*
 * Interns property names to integer ids and builds materials whose slots are found by id. The name
 * table is shared by the whole process, while each material copies the description's defaults into
 * its own slots. By-name accessors resolve the name without interning it and hand the id to the
 * by-id overload, which finds the slot and checks its type. A failed lookup travels on as id -1
 * and then a null slot, so setters do nothing and getters answer a default.
 */
#include "engine/render/material.h"

#include <functional>
#include <unordered_map>

namespace engine {

namespace {

// Together with std::equal_to<>, is_transparent lets the map be searched by string_view without
// building a std::string. Stored keys convert to string_view too, so both kinds of key hash alike.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Interned property names. Everything runs on the main thread, so the table
// needs no lock.
class PropertyNames {
 public:
  static PropertyNames& Get() {
    static PropertyNames names;
    return names;
  }
  int Intern(std::string_view name) {
    if (auto it = m_ids.find(name); it != m_ids.end()) return it->second;
    // The size before insertion is the next id, so the third distinct name gets 2. This relies on
    // entries never being erased; otherwise ids would repeat.
    const int id = static_cast<int>(m_ids.size());
    m_ids.emplace(std::string(name), id);
    return id;
  }
  // -1 for a name never interned: no material can have it.
  int Find(std::string_view name) const {
    auto it = m_ids.find(name);
    return it == m_ids.end() ? -1 : it->second;
  }

 private:
  std::unordered_map<std::string, int, NameHash, std::equal_to<>> m_ids;
};

// Both types keep their data in the slot's Vector4, so the colour and vector accessors can work on
// either.
bool ColorLike(MaterialPropertyType t) { return t == MaterialPropertyType::Color || t == MaterialPropertyType::Vector; }

}  // namespace

ShaderDescription& ShaderDescription::AddColor(std::string propertyName, const Color& value) {
  properties.push_back({std::move(propertyName), MaterialPropertyType::Color, value.ToVector(), {}});
  return *this;
}

ShaderDescription& ShaderDescription::AddFloat(std::string propertyName, float value) {
  // Only x carries the float; GetFloat and SetFloat touch no other component.
  properties.push_back({std::move(propertyName), MaterialPropertyType::Float, Vector4(value, 0.f, 0.f, 0.f), {}});
  return *this;
}

ShaderDescription& ShaderDescription::AddVector(std::string propertyName, const Vector4& value) {
  properties.push_back({std::move(propertyName), MaterialPropertyType::Vector, value, {}});
  return *this;
}

ShaderDescription& ShaderDescription::AddTexture(std::string propertyName, TextureHandle value) {
  properties.push_back({std::move(propertyName), MaterialPropertyType::Texture, Vector4(0.f), value});
  return *this;
}

int Material::PropertyToID(std::string_view name) { return PropertyNames::Get().Intern(name); }

Material::Material(const ShaderDescription& shader) : m_shaderName(shader.name), m_name(shader.name) {
  m_slots.reserve(shader.properties.size());
  for (const auto& p : shader.properties) {
    const int id = PropertyToID(p.name);
    // A shader that declares a name twice keeps the first declaration.
    if (Find(id)) continue;
    m_slots.push_back({id, p.type, p.value, p.texture});
  }
  // The statics intern both names once, when the first material is built.
  static const int kColor = PropertyToID("_Color");
  static const int kBaseColor = PropertyToID("_BaseColor");
  // The type must be Color exactly: a "_Color" declared as a vector is passed over here, although
  // SetColor would accept it by id.
  if (const Slot* s = Find(kColor); s && s->type == MaterialPropertyType::Color)
    m_mainColorId = kColor;
  else if (const Slot* b = Find(kBaseColor); b && b->type == MaterialPropertyType::Color)
    m_mainColorId = kBaseColor;
}

// A linear scan over the slots, whose ids are unique because the constructor skips repeated names.
// The negative check covers both an unknown name and a material without a main colour.
const Material::Slot* Material::Find(int id) const {
  if (id < 0) return nullptr;
  for (const Slot& s : m_slots)
    if (s.id == id) return &s;
  return nullptr;
}

Material::Slot* Material::Find(int id) {
  // The inner cast selects the const overload; without it this method would call itself endlessly.
  return const_cast<Slot*>(static_cast<const Material*>(this)->Find(id));
}

// Uses Find rather than Intern, so asking about unknown names does not grow the table.
bool Material::HasProperty(std::string_view name) const { return HasProperty(PropertyNames::Get().Find(name)); }

void Material::SetColor(int id, const Color& value) {
  if (Slot* s = Find(id); s && ColorLike(s->type)) s->value = value.ToVector();
}
void Material::SetColor(std::string_view name, const Color& value) { SetColor(PropertyNames::Get().Find(name), value); }
Color Material::GetColor(int id) const {
  const Slot* s = Find(id);
  return s && ColorLike(s->type) ? Color(s->value) : Color::Clear();
}
Color Material::GetColor(std::string_view name) const { return GetColor(PropertyNames::Get().Find(name)); }

void Material::SetFloat(int id, float value) {
  if (Slot* s = Find(id); s && s->type == MaterialPropertyType::Float) s->value.x = value;
}
void Material::SetFloat(std::string_view name, float value) { SetFloat(PropertyNames::Get().Find(name), value); }
float Material::GetFloat(int id) const {
  const Slot* s = Find(id);
  return s && s->type == MaterialPropertyType::Float ? s->value.x : 0.f;
}
float Material::GetFloat(std::string_view name) const { return GetFloat(PropertyNames::Get().Find(name)); }

void Material::SetVector(int id, const Vector4& value) {
  if (Slot* s = Find(id); s && ColorLike(s->type)) s->value = value;
}
void Material::SetVector(std::string_view name, const Vector4& value) { SetVector(PropertyNames::Get().Find(name), value); }
Vector4 Material::GetVector(int id) const {
  const Slot* s = Find(id);
  return s && ColorLike(s->type) ? s->value : Vector4(0.f);
}
Vector4 Material::GetVector(std::string_view name) const { return GetVector(PropertyNames::Get().Find(name)); }

void Material::SetTexture(int id, TextureHandle value) {
  // Setting an empty handle clears the texture, but the property itself remains.
  if (Slot* s = Find(id); s && s->type == MaterialPropertyType::Texture) s->texture = value;
}
void Material::SetTexture(std::string_view name, TextureHandle value) { SetTexture(PropertyNames::Get().Find(name), value); }
TextureHandle Material::GetTexture(int id) const {
  const Slot* s = Find(id);
  return s && s->type == MaterialPropertyType::Texture ? s->texture : TextureHandle{};
}
TextureHandle Material::GetTexture(std::string_view name) const { return GetTexture(PropertyNames::Get().Find(name)); }

}  // namespace engine
