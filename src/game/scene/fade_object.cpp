#include "game/scene/fade_object.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "game/util/debug_log.h"
#include "game/util/easing.h"

namespace Veltrane {

void FadeObject::SetImage(engine::ui::Image* image) { m_image = image; }
engine::ui::Image* FadeObject::image() const { return m_image.Get(); }

// A new fade replaces the one in progress, direction included: a fade-out
// asked for during a fade-in must not end as a fade-in, which would hide the
// image and leave the fade-out unfinished for good.
void FadeObject::RequestStartFadeIn(float time) {
  m_isUpdateFadeIn = true;
  m_isUpdateFadeOut = false;
  RequestStartFade(time, 0.f);
}

void FadeObject::RequestStartFadeOut(float time) {
  m_isUpdateFadeOut = true;
  m_isUpdateFadeIn = false;
  RequestStartFade(time, 1.f);
}

void FadeObject::RequestStartFade(float time, float targetAlpha) {
  m_targetTime = time;
  m_targetAlpha = targetAlpha;
  const engine::ui::Image* img = m_image.Get();
  m_originAlpha = img ? img->color().a : m_alpha;
  m_timer = 0.f;
  gameObject()->SetActive(true);
}

void FadeObject::Start() {
  m_timer = 0.f;
  if (!m_image) {
    DebugLog::ErrorLog("Error - FadeObject::OnStart() - Image is null...");
    if (engine::Engine* e = gameObject()->engine()) e->Destroy(gameObject());
  }
}

void FadeObject::Update() {
  if (IsUpdateFade()) UpdateFade();
}

void FadeObject::UpdateFade() {
  engine::ui::Image* img = m_image.Get();
  if (!img) {
    DebugLog::ErrorLog("Error - FadeObject::UpdateFade() - Image is null...");
    return;
  }
  m_timer += engine::Time::deltaTime();
  if (m_timer >= m_targetTime) {
    m_timer = m_targetTime;
    if (m_isUpdateFadeIn) {
      gameObject()->SetActive(false);
      m_isUpdateFadeIn = false;
    } else {
      m_isUpdateFadeOut = false;
    }
  }
  // A fade of no length would divide by zero in the curve: it is simply
  // over, at its target.
  m_alpha = m_targetTime > 0.f ? Utillity::Easing::Linear(m_timer, m_targetTime, m_originAlpha, m_targetAlpha)
                               : m_targetAlpha;
  engine::Color c = img->color();
  c.a = m_alpha;
  img->SetColor(c);
}

}  // namespace Veltrane
