#include "engine/render/texture_library.h"

#include <string>

#include "engine/core/log.h"

namespace engine {

TextureHandle TextureLibrary::Add(std::string name, int width, int height, std::vector<uint8_t> rgbaPixels) {
  if (width <= 0 || height <= 0 || rgbaPixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4u) {
    Log::Write(LogLevel::Warning,
               "Warning - TextureLibrary::Add() - Pixel data does not match the size of " + name + "...");
    return {};
  }
  if (auto it = m_byName.find(name); it != m_byName.end()) {
    Texture& t = m_textures[it->second - 1];
    t.width = width;
    t.height = height;
    t.pixels = std::move(rgbaPixels);
    ++t.revision;
    return TextureHandle{it->second};
  }
  const auto id = static_cast<uint32_t>(m_textures.size() + 1);
  m_byName.emplace(name, id);
  Texture& t = m_textures.emplace_back();
  t.name = std::move(name);
  t.width = width;
  t.height = height;
  t.pixels = std::move(rgbaPixels);
  return TextureHandle{id};
}

TextureHandle TextureLibrary::Find(std::string_view name) const {
  auto it = m_byName.find(name);
  return it == m_byName.end() ? TextureHandle{} : TextureHandle{it->second};
}

const Texture* TextureLibrary::Get(TextureHandle handle) const {
  if (handle.id == 0 || handle.id > m_textures.size()) return nullptr;
  return &m_textures[handle.id - 1];
}

Texture* TextureLibrary::Edit(TextureHandle handle) {
  if (handle.id == 0 || handle.id > m_textures.size()) return nullptr;
  return &m_textures[handle.id - 1];
}

void TextureLibrary::MarkChanged(TextureHandle handle) {
  if (Texture* t = Edit(handle)) ++t->revision;
}

void TextureLibrary::SetBorder(TextureHandle handle, const Vector4& border) {
  if (Texture* t = Edit(handle)) t->border = border;
}

}  // namespace engine
