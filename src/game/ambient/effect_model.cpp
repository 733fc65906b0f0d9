/*
 * Copies each part's current local position, Euler angles and scale into its own record; a part
 * left unset keeps its default values.
 */
#include "game/ambient/effect_model.h"

namespace Veltrane {

namespace {
void Record(EffectModel::Param& p) {
  const engine::Transform* t = p.transform.Get();
  if (!t) return;
  p.initPosition = t->localPosition();
  p.initRotate = t->localEulerAngles();
  p.initScale = t->localScale();
}
}  // namespace

void EffectModel::SetupInitParam() {
  for (Param& p : m_planes) Record(p);
  Record(m_planeRoot);
  for (Param& p : m_sides) Record(p);
  Record(m_sideRoot);
}

}  // namespace Veltrane
