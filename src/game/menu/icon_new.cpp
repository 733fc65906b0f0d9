/*
 * Switches a badge object on or off and fades its image.
 */
#include "game/menu/icon_new.h"

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "game/util/debug_log.h"
#include "game/util/ui_utility.h"

namespace Veltrane {

void IconNew::SetImage(engine::ui::Image* image) { m_image = image; }
engine::ui::Image* IconNew::image() const { return m_image.Get(); }

void IconNew::Setup(bool enabled) { Utillity::UiUtility::SetActive(gameObject(), enabled); }

void IconNew::SetAlpha(float alpha) {
  engine::ui::Image* image = m_image.Get();
  if (!image) {
    DebugLog::WarningLog("Warning - IconNew::SetAlpha() - Image is null...");
    return;
  }
  // The colour is read, changed in alpha alone and written back whole; a button without an image
  // gets here never, only a warning.
  engine::Color c = image->color();
  c.a = alpha;
  image->SetColor(c);
}

}  // namespace Veltrane
