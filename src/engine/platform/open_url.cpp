/*
 * Checks that an address is a plain web address, records it, then passes it to the installed
 * handler; the facade does this for the current engine and answers false without one.
 */
#include "engine/platform/open_url.h"

#include "engine/core/log.h"

namespace engine {

namespace {

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    // Only `s` is lowered, so the prefix must be given in lower case.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool UrlOpener::IsWebUrl(std::string_view url) {
  size_t rest = 0;
  if (StartsWithNoCase(url, "https://"))
    rest = 8;
  else if (StartsWithNoCase(url, "http://"))
    rest = 7;
  else
    return false;
  // A host must follow the scheme.
  if (url.size() == rest || url[rest] == '/') return false;
  for (char c : url) {
    // Where char is signed, bytes from 0x80 up would be negative and be refused as control
    // characters.
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  return true;
}

bool UrlOpener::Open(std::string_view url) {
  if (!IsWebUrl(url)) {
    Log::Write(LogLevel::Warning, "Warning - UrlOpener::Open() - Not a web address: \"" + std::string(url) + "\"...");
    return false;
  }
  // Recorded before the handler runs, so an address it turns down stays listed.
  m_opened.emplace_back(url);
  return m_handler ? m_handler(m_opened.back()) : true;
}

namespace Application {

bool OpenURL(std::string_view url) {
  Engine* e = Engine::Current();
  if (!e) {
    Log::Write(LogLevel::Warning, "Warning - Application::OpenURL() - Engine is null...");
    return false;
  }
  return e->Get<UrlOpener>().Open(url);
}

}  // namespace Application

}  // namespace engine
