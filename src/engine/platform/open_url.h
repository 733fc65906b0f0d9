// Opening a web page in the system browser (Engine::Get<UrlOpener>()).
// Every page the game asks for is checked and recorded; a backend that can
// reach a browser installs a handler that opens it. Without one (headless
// runs, tests) the page is only recorded, which is also how tests see what
// the game asked for, the way the Vibrator records vibrations.
//
// Only absolute http and https addresses with no spaces or control
// characters are accepted: whatever is handed on reaches another program.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"

namespace engine {

class UrlOpener : public Subsystem {
 public:
  // Answers whether the page could be handed to a browser.
  using Handler = std::function<bool(const std::string& url)>;

  // Replaces the handler; an empty one removes it.
  void SetHandler(Handler h) { m_handler = std::move(h); }
  bool hasHandler() const { return static_cast<bool>(m_handler); }

  // Records `url` and hands it to the handler. A refused address logs a
  // warning, is not recorded and answers false; without a handler an
  // accepted one answers true.
  bool Open(std::string_view url);

  // Accepted addresses so far, oldest first.
  const std::vector<std::string>& opened() const { return m_opened; }

  static bool IsWebUrl(std::string_view url);

 private:
  Handler m_handler;
  std::vector<std::string> m_opened;
};

// Facade over the current engine's opener, for game code.
namespace Application {
bool OpenURL(std::string_view url);
}  // namespace Application

}  // namespace engine
