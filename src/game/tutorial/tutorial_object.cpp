/*
 * Steps through a tutorial's screens by index, keeping the shown one active. Setup fills the
 * labels, prepares the screens and shows the first; afterwards Next is the one way forward, called
 * for a tap or from OnUpdate. The tutorial has ended once m_index reaches the screen count.
 */
#include "game/tutorial/tutorial_object.h"

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/tutorial/tutorial_screen.h"
#include "game/util/debug_log.h"
#include "game/util/ui_utility.h"

namespace Veltrane {

void TutorialObject::AddScreen(TutorialScreen* screen) { m_screens.emplace_back(screen); }
void TutorialObject::AddScreenText(engine::ui::Text* label) { m_screenTexts.emplace_back(label); }

TutorialScreen* TutorialObject::screen(int i) const {
  return i >= 0 && i < screenCount() ? m_screens[static_cast<size_t>(i)].Get() : nullptr;
}

void TutorialObject::Setup(GameManager* gameMgrRef, TutorialManager* tutorialMgr) {
  // Without a table there are no texts; the count check below reports it.
  if (m_messageTable && m_messageTable->messages) {
    for (const Message& message : *m_messageTable->messages) {
      // A message without a text in this language still adds an empty string, which keeps message
      // i paired with label i. Texts are appended without clearing, so the count check below
      // relies on Setup running once.
      const auto code = static_cast<size_t>(m_textLanguage);
      m_texts.push_back(code < message.text.size() ? message.text[code] : std::string());
    }
  }
  // On a mismatch no label is filled: three labels and two messages leave all three as the
  // template had them.
  if (m_screenTexts.size() != m_texts.size()) {
    DebugLog::WarningLog("Warning - TutorialObject::Setup() - Data Counts doesn't match...");
  } else {
    for (size_t i = 0; i < m_texts.size(); ++i) Utillity::UiUtility::SetTextString(m_screenTexts[i].Get(), m_texts[i]);
  }

  m_index = 0;
  for (const engine::Ref<TutorialScreen>& ref : m_screens) {
    TutorialScreen* s = ref.Get();
    if (!s) continue;
    s->gameObject()->SetActive(false);
    s->Setup(gameMgrRef, tutorialMgr);
  }
  // Comes after the loop because a screen's OnActive uses what its Setup stored.
  SetScreenEnabled(0, true);
}

void TutorialObject::OnUpdate() {
  TutorialScreen* current = screen(m_index);
  if (current && current->IsEndSelf()) Next();
}

bool TutorialObject::Next() {
  SetScreenEnabled(m_index, false);
  // Moves past the last entry on purpose: with three screens, leaving index 2 makes it 3, which
  // IsEnd recognizes.
  ++m_index;
  if (m_index >= screenCount()) return true;
  SetScreenEnabled(m_index, true);
  return false;
}

bool TutorialObject::IsEnd() const { return m_index >= screenCount(); }

void TutorialObject::SetScreenEnabled(int index, bool enabled) {
  if (index < 0 || index >= screenCount()) {
    DebugLog::WarningLog("Warning - TutotrialObject::SetScreenEnabled() - Index is out of range...");
    return;
  }
  // An entry whose screen is gone shows nothing; a tap moves past it.
  TutorialScreen* s = m_screens[static_cast<size_t>(index)].Get();
  if (!s) return;
  s->gameObject()->SetActive(enabled);
  if (enabled)
    s->OnActive();
  else
    s->OnInactive();
}

}  // namespace Veltrane
