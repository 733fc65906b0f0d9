// The full-screen image that fades a scene in and out. A fade-in takes the
// image's alpha from where it is to 0 and then deactivates the image's
// object, so it stops covering (and catching presses on) the screen; a
// fade-out takes it to 1 and leaves it showing until the next scene
// replaces it. The scene controller (SceneBase) asks for the fades and
// polls whether one is running.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine::ui {
class Image;
}

namespace Veltrane {

class FadeObject : public engine::Behaviour {
  ENGINE_COMPONENT(FadeObject)
 public:
  void RequestStartFadeIn(float time);
  void RequestStartFadeOut(float time);
  bool IsUpdateFade() const { return m_isUpdateFadeIn || m_isUpdateFadeOut; }

  bool IsUpdateFadeIn() const { return m_isUpdateFadeIn; }
  bool IsUpdateFadeOut() const { return m_isUpdateFadeOut; }
  float alpha() const { return m_alpha; }

  // Scene settings.
  void SetImage(engine::ui::Image* image);
  engine::ui::Image* image() const;

 protected:
  void Start() override;
  void Update() override;

 private:
  void RequestStartFade(float time, float targetAlpha);
  void UpdateFade();

  engine::Ref<engine::ui::Image> m_image;
  bool m_isUpdateFadeIn = false;
  bool m_isUpdateFadeOut = false;
  float m_timer = 0.f;
  float m_targetTime = 0.f;
  float m_targetAlpha = 0.f;
  float m_originAlpha = 0.f;
  float m_alpha = 0.f;
};

}  // namespace Veltrane
