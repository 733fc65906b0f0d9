// The tutorials of the first level, built once per engine like the object
// templates: the message tables read from Resources/Tutorial/, the tap
// marker template, and the tutorial table with one template per tutorial.
//
//   ID 0, stage 1 - 1 (tap a carrier): the target, the launcher and the
//        turning base in turn through a hole in a dimmed overlay, each
//        with its text; then the tap marker over the turning base, and the
//        player takes over.
//   ID 1, stage 1 - 3 (turn the camera): the camera buttons and the zoom
//        bar through the hole, where the player can try them, and a last
//        page on reading the stage from more than one side.
//
// Every page is dismissed with a tap on the overlay. The texts are shown in
// the language chosen from the locale (TutorialLanguage).
#pragma once

#include <memory>
#include <string_view>

#include "content/built_once.h"
#include "engine/core/engine.h"
#include "game/tutorial/message_table.h"
#include "game/tutorial/tutorial_table.h"

namespace content {

inline constexpr std::string_view kTapCarrierMessages = "Tutorial/TapCarrierMessages";
inline constexpr std::string_view kTurnCameraMessages = "Tutorial/TurnCameraMessages";

class TutorialAssets : public BuiltOnce<TutorialAssets> {
 public:
  const std::shared_ptr<Veltrane::TutorialTable>& table() const { return m_table; }
  engine::GameObject* tapMarkerTemplate() const { return m_tapMarker; }

 private:
  friend class BuiltOnce<TutorialAssets>;
  void Build(engine::Engine& engine);

  std::shared_ptr<Veltrane::TutorialTable> m_table;
  engine::GameObject* m_tapMarker = nullptr;
};

// The message language for a locale given as the POSIX variables LC_ALL,
// LC_MESSAGES and LANG (null or empty when unset; the first one set wins):
// Japanese for a "ja" locale, English for any other and when none is set.
Veltrane::Message::E_LANGUAGE_CODE TutorialLanguageFromLocale(const char* lcAll, const char* lcMessages,
                                                              const char* lang);
// The same for this process's environment.
Veltrane::Message::E_LANGUAGE_CODE TutorialLanguage();

}  // namespace content
