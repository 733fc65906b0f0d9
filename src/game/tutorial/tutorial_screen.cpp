/*
 * Gives the screen operations do-nothing defaults, so derived screens override just what they
 * need.
 */
#include "game/tutorial/tutorial_screen.h"

namespace Veltrane {

void TutorialScreen::OnUpdate() {}
void TutorialScreen::Setup(GameManager*, TutorialManager*) {}
void TutorialScreen::OnActive() {}
void TutorialScreen::OnInactive() {}
bool TutorialScreen::IsEndSelf() { return false; }

}  // namespace Veltrane
