// Materials: the named colour, float, vector and texture properties that a
// renderer draws with. A shader description lists the properties a material
// has, with their defaults; a material built from it answers only for those
// names, so code that tints "_Color" leaves a material without one alone.
//
// Property names are interned to integer ids once (PropertyToID); per-frame
// code should keep the id, but the by-name accessors never allocate either:
// they look names up without interning them.
//
// Materials are shared assets (std::shared_ptr<Material>); a renderer that
// needs its own values takes a copy (Renderer::material()).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// A texture known to the renderer; 0 is "no texture".
struct TextureHandle {
  uint32_t id = 0;

  explicit operator bool() const { return id != 0; }
  bool operator==(const TextureHandle&) const = default;
};

enum class MaterialPropertyType { Color, Float, Vector, Texture };

// What a shader declares: its name and its properties with their defaults.
struct ShaderDescription {
  struct Property {
    std::string name;
    MaterialPropertyType type = MaterialPropertyType::Float;
    Vector4 value{0.f};  // colour (r, g, b, a), vector, or the float in x
    TextureHandle texture;
  };

  std::string name;
  std::vector<Property> properties;

  explicit ShaderDescription(std::string shaderName = {}) : name(std::move(shaderName)) {}
  ShaderDescription& AddColor(std::string propertyName, const Color& value);
  ShaderDescription& AddFloat(std::string propertyName, float value);
  ShaderDescription& AddVector(std::string propertyName, const Vector4& value);
  ShaderDescription& AddTexture(std::string propertyName, TextureHandle value = {});
};

class Material {
 public:
  explicit Material(const ShaderDescription& shader);

  // The id of a property name, the same for the same name for the whole run.
  static int PropertyToID(std::string_view name);

  const std::string& shaderName() const { return m_shaderName; }
  const std::string& name() const { return m_name; }
  void SetName(std::string n) { m_name = std::move(n); }

  bool HasProperty(int id) const { return Find(id) != nullptr; }
  bool HasProperty(std::string_view name) const;

  // Setters change only properties the shader declares, of a fitting type
  // (colours and vectors are interchangeable); anything else is ignored.
  // Getters of a missing property answer zero values.
  void SetColor(int id, const Color& value);
  void SetColor(std::string_view name, const Color& value);
  Color GetColor(int id) const;
  Color GetColor(std::string_view name) const;

  void SetFloat(int id, float value);
  void SetFloat(std::string_view name, float value);
  float GetFloat(int id) const;
  float GetFloat(std::string_view name) const;

  void SetVector(int id, const Vector4& value);
  void SetVector(std::string_view name, const Vector4& value);
  Vector4 GetVector(int id) const;
  Vector4 GetVector(std::string_view name) const;

  void SetTexture(int id, TextureHandle value);
  void SetTexture(std::string_view name, TextureHandle value);
  TextureHandle GetTexture(int id) const;
  TextureHandle GetTexture(std::string_view name) const;

  // The main colour: "_Color", or "_BaseColor" for shaders that name it so;
  // -1 when the shader has neither.
  int mainColorID() const { return m_mainColorId; }
  Color mainColor() const { return GetColor(m_mainColorId); }
  void SetMainColor(const Color& value) { SetColor(m_mainColorId, value); }

 private:
  struct Slot {
    int id;
    MaterialPropertyType type;
    Vector4 value;
    TextureHandle texture;
  };
  const Slot* Find(int id) const;
  Slot* Find(int id);

  std::string m_shaderName;
  std::string m_name;
  std::vector<Slot> m_slots;
  int m_mainColorId = -1;
};

}  // namespace engine
