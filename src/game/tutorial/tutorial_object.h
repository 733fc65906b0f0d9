// The behaviour at the root of a tutorial template: the tutorial's screens
// in display order, the text labels they show and the message table that
// fills those labels. The tutorial manager sets it up once and calls
// OnUpdate every frame; a tap on the overlay, or a screen that ends by
// itself, moves it on to the next screen until the last one is left.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/tutorial/message_table.h"

namespace engine::ui {
class Text;
}

namespace Veltrane {

class GameManager;
class TutorialManager;
class TutorialScreen;

class TutorialObject : public engine::Behaviour {
  ENGINE_COMPONENT(TutorialObject)
 public:
  void Setup(GameManager* gameMgrRef, TutorialManager* tutorialMgr);
  void OnUpdate();
  // Leaves the current screen and shows the next; true when there is none.
  bool Next();
  bool IsEnd() const;

  // Template settings.
  void SetMessageTable(std::shared_ptr<MessageTable> table) { m_messageTable = std::move(table); }
  void AddScreen(TutorialScreen* screen);
  // Labels in the order of the messages that fill them.
  void AddScreenText(engine::ui::Text* label);
  // The language of the messages the labels receive; Japanese unless set.
  void SetTextLanguage(Message::E_LANGUAGE_CODE code) { m_textLanguage = code; }

  int index() const { return m_index; }
  int screenCount() const { return static_cast<int>(m_screens.size()); }
  TutorialScreen* screen(int i) const;
  const std::vector<std::string>& texts() const { return m_texts; }
  Message::E_LANGUAGE_CODE textLanguage() const { return m_textLanguage; }

 private:
  void SetScreenEnabled(int index, bool enabled);

  std::shared_ptr<MessageTable> m_messageTable;
  std::vector<std::string> m_texts;
  std::vector<engine::Ref<TutorialScreen>> m_screens;
  std::vector<engine::Ref<engine::ui::Text>> m_screenTexts;
  int m_index = 0;
  Message::E_LANGUAGE_CODE m_textLanguage = Message::JA;
};

}  // namespace Veltrane
