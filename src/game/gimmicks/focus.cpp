/*
 * Turns the hits reported between late updates into a lit or dark state and shows it through the
 * body colour, glow, halo, icon and hit count. OnHitLaser adds or refreshes a launcher's record;
 * OnLateUpdate then drops the records that were not refreshed, picks the shown one, and drives the
 * visuals and the counting from it. The shown record is tracked by id, and comparing it with the
 * previous late update's id is what triggers sounds and count changes. Hits are accepted only
 * after Setup, and not while a carrier drives.
 */
#include "game/gimmicks/focus.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "game/audio/sound_manager.h"
#include "game/gimmicks/carrier_support.h"
#include "game/gimmicks/laser_launcher.h"
#include "game/play/game_manager.h"
#include "game/stage/energy_box_color_table.h"
#include "game/util/debug_log.h"
#include "game/util/easing.h"

namespace Veltrane {

namespace {

// The property id is looked up on the first call and kept for later ones.
int BaseColorID() {
  static const int id = engine::Material::PropertyToID("_BaseColor");
  return id;
}

int EmissiveColorID() {
  static const int id = engine::Material::PropertyToID("_EmissiveColor");
  return id;
}

// Room for the launchers of any stage, so a new arrival does not allocate.
constexpr size_t kRecordCapacity = 8;

}  // namespace

// Members missing from this list start from their initialisers, so a copy has no records and no
// material until its own OnAwake. A new template setting must be added here, or copies fall back
// to its default.
Focus::Focus(const Focus& other)
    : ObjectBase(other),
      m_energyBoxColorTable(other.m_energyBoxColorTable),
      m_emissiveSpeed(other.m_emissiveSpeed),
      m_kActiveColor(other.m_kActiveColor),
      m_kInactiveColor(other.m_kInactiveColor),
      m_kInactiveEmissiveColor(other.m_kInactiveEmissiveColor),
      m_laserHitSE(other.m_laserHitSE),
      m_haloParticle(other.m_haloParticle) {}

// Life cycle

void Focus::OnAwake() {
  m_hitLaserLaunchers.clear();
  m_hitLaserLaunchers.reserve(kRecordCapacity);
  m_material.reset();
  if (engine::Renderer* renderer = gameObject()->GetComponentInChildren<engine::Renderer>()) {
    // material() makes the renderer's own copy; keep that instance.
    if (renderer->material()) m_material = renderer->sharedMaterial();
  }
}

// Each call raises the game manager's target total and makes one icon, so it should run once per
// placed target.
void Focus::Setup(GameManager* gameMgr, std::shared_ptr<ObjectParam> param) {
  ObjectBase::Setup(gameMgr, param);
  if (GameManager* gm = GameMgrRef()) {
    gm->AddFocusCountMax();
    gm->CreateFocusIcon();
  }
  m_isHitLaserEnabled = true;
}

// The order matters: records are settled first, the glow is computed before the halo copies it,
// the icon index is refreshed before UpdateHitCount uses it, and the previous id is stored last so
// that the comparison there still sees the old one.
void Focus::OnLateUpdate() {
  UpdateHitLaserLauncher();
  const HitLaserLauncherInfo* shown = ShownHitLaserLauncher();
  if (shown) {
    SetBodyColor(m_kActiveColor);
    UpdateEmissiveColor();
    GameManager* gm = GameMgrRef();
    LaserLauncher* owner = shown->owner.Get();
    if (gm && owner) m_iconIndex = gm->SetFocusIconColor(owner->LaserType(), m_iconIndex);
  } else {
    SetBodyColor(m_kInactiveColor);
    const int id = EmissiveColorID();
    if (m_material && m_material->HasProperty(id)) m_material->SetColor(id, m_kInactiveEmissiveColor);
  }
  UpdateHalo(shown != nullptr);
  UpdateHitCount();
  m_prevHitLaserLauncher = m_hitLaserLauncher;
}

// Taps and carriers

void Focus::OnTapEnter() {
  if (ObjectBase* carrier = m_parentObject.Get()) carrier->OnTapEnter();
}

void Focus::OnTapStay(const engine::Vector3& moveVector) {
  if (ObjectBase* carrier = m_parentObject.Get()) carrier->OnTapStay(moveVector);
}

// With hits refused, existing records are no longer refreshed, so a lit target goes dark within
// two late updates of the drive starting.
void Focus::OnStartDriveContainer() { m_isHitLaserEnabled = false; }

void Focus::OnEndDriveContainer() { m_isHitLaserEnabled = true; }

// Hits

void Focus::OnHitLaser(ObjectBase* obj) {
  if (!m_isHitLaserEnabled) return;
  m_useLaserEmissiveColor = true;
  // The cast gives null for an object that is not a launcher, and AddHitLaserLauncher ignores
  // null.
  AddHitLaserLauncher(dynamic_cast<LaserLauncher*>(obj));
}

// A launcher has at most one record: a repeated hit only sets its flag again, leaving its id, its
// place and the interval timer alone.
void Focus::AddHitLaserLauncher(LaserLauncher* laserLauncher) {
  // Only beams light a target; a record without a launcher would have no
  // colour to show.
  if (!laserLauncher) return;
  for (HitLaserLauncherInfo& record : m_hitLaserLaunchers) {
    if (record.owner.Get() == laserLauncher) {
      record.isHit = true;
      return;
    }
  }
  // A newly arriving launcher is shown at once, for a full interval.
  m_hitLaserLaunchers.push_back({laserLauncher, true, m_nextRecordId++});
  SetShown(static_cast<int>(m_hitLaserLaunchers.size()) - 1);
  m_hitLaserActiveIntervalTimer = 0.f;
}

void Focus::RemoveHitLaserLauncher() {
  bool removed = false;
  // Walking backwards keeps the indices still to be visited valid after an erase.
  for (size_t i = m_hitLaserLaunchers.size(); i-- > 0;) {
    const HitLaserLauncherInfo& record = m_hitLaserLaunchers[i];
    // A launcher that is gone reaches nothing any more.
    if (!record.isHit || !record.owner) {
      m_hitLaserLaunchers.erase(m_hitLaserLaunchers.begin() + static_cast<std::ptrdiff_t>(i));
      removed = true;
    }
  }
  if (!removed) return;
  if (m_hitLaserLaunchers.empty()) {
    m_hitLaserIndex = -1;
    m_hitLaserLauncher = 0;
    return;
  }
  // Erasing shifts later records down: with three records and index 2 shown, losing the first
  // makes the shown index 1. If the shown record itself went, the oldest remaining one takes over
  // with a fresh interval.
  const int shownIndex = IndexOfRecord(m_hitLaserLauncher);
  if (shownIndex >= 0) {
    // Still shown: only its place in the list moved; the timer runs on.
    m_hitLaserIndex = shownIndex;
  } else {
    SetShown(0);
    m_hitLaserActiveIntervalTimer = 0.f;
  }
}

void Focus::UpdateHitLaserLauncher() {
  if (m_hitLaserLaunchers.empty()) return;
  RemoveHitLaserLauncher();
  if (!ShownHitLaserLauncher()) return;
  m_hitLaserActiveIntervalTimer += engine::Time::deltaTime();
  // The time past the interval carries into the next one, and a sum of
  // frame times a hair short of it counts, so 60 frames at 60 fps are a
  // second every time rather than 61 now and then.
  if (HasReachedCarrierTime(m_hitLaserActiveIntervalTimer, m_kHitLaserActiveInterval)) {
    // The slack lets the timer pass slightly early, so the difference can be negative: 0.99995
    // would leave -0.00005 and is raised to 0, while 1.01 carries 0.01 over.
    m_hitLaserActiveIntervalTimer = std::max(m_hitLaserActiveIntervalTimer - m_kHitLaserActiveInterval, 0.f);
    // Wraps round in order of arrival: with three records, index 2 is followed by 0. A single
    // record is followed by itself, so its id stays the same and UpdateHitCount sees no change.
    SetShown((m_hitLaserIndex + 1) % static_cast<int>(m_hitLaserLaunchers.size()));
  }
  // Only hits arriving before the next late update keep a record alive.
  for (HitLaserLauncherInfo& record : m_hitLaserLaunchers) record.isHit = false;
}

// Compares record ids, not launchers, so a launcher that was dropped and comes back counts as a
// new arrival. m_isHitLaserCount keeps the total balanced: switching from one launcher to another
// while lit repeats the pulse and sound but adds nothing.
void Focus::UpdateHitCount() {
  const HitLaserLauncherInfo* shown = ShownHitLaserLauncher();
  GameManager* gm = GameMgrRef();
  if (shown && m_hitLaserLauncher != m_prevHitLaserLauncher) {
    if (gm) {
      if (LaserLauncher* owner = shown->owner.Get()) gm->SetCompleteTextImageColor(owner->LaserType());
      gm->RequestFocusIconScaling(m_iconIndex);
    }
    if (!m_isHitLaserCount) {
      m_isHitLaserCount = true;
      if (gm) gm->AddFocusHitCount(1);
      PlayVibration();
    }
    PlayLaserHitSE(1.0f);
  } else if (!shown && m_prevHitLaserLauncher != 0 && m_isHitLaserCount) {
    m_isHitLaserCount = false;
    if (gm) {
      gm->AddFocusHitCount(-1);
      // The icon index is still the one from the last lit late update, since the dark path leaves
      // it unchanged.
      gm->SetFocusIconInactive(m_iconIndex);
    }
  }
}

// Glow

void Focus::UpdateEmissiveColor() {
  if (!m_material) return;
  // Maps the sine from -1..1 to 0..1: a sine of -1 gives the minimum colour, 0 the midpoint and 1
  // the maximum.
  const float t = (std::sin(engine::Time::time() * m_emissiveSpeed) + 1.f) / 2.f;
  engine::Color max;
  engine::Color min;
  if (m_useLaserEmissiveColor) {
    max = GetMaxEmissiveColor();
    min = GetMinEmissiveColor();
    // The flag lasts for one glow update; the next hit has to set it again, otherwise the default
    // colours are used.
    m_useLaserEmissiveColor = false;
  } else {
    max = GetMaxDefaultEmissiveColor();
    min = GetMinDefaultEmissiveColor();
  }
  m_emissiveColor.r = Utillity::Easing::Linear(t, 1.f, min.r, max.r);
  m_emissiveColor.g = Utillity::Easing::Linear(t, 1.f, min.g, max.g);
  m_emissiveColor.b = Utillity::Easing::Linear(t, 1.f, min.b, max.b);
  const int id = EmissiveColorID();
  if (m_material->HasProperty(id)) m_material->SetColor(id, m_emissiveColor);
}

engine::Color Focus::GetMaxDefaultEmissiveColor() const {
  if (!m_energyBoxColorTable) {
    DebugLog::WarningLog("Warning - Focus::GetMaxDefaultEmissiveColor() - EnergyBoxColorTable is null...");
    return engine::Color::Black();
  }
  return m_energyBoxColorTable->defaultMaxEmissiveColor;
}

engine::Color Focus::GetMinDefaultEmissiveColor() const {
  if (!m_energyBoxColorTable) {
    DebugLog::WarningLog("Warning - Focus::GetMinDefaultEmissiveColor() - EnergyBoxColorTable is null...");
    return engine::Color::Black();
  }
  return m_energyBoxColorTable->defaultMinEmissiveColor;
}

// Black stands in both for a missing table, which also logs a warning, and for a target with no
// shown launcher.
engine::Color Focus::GetMaxEmissiveColor() const {
  if (!m_energyBoxColorTable) {
    DebugLog::WarningLog("Warning - Focus::GetMaxEmissiveColor() - EnergyBoxColorTable is null...");
    return engine::Color::Black();
  }
  const LaserLauncher* owner = ShownLaserLauncher();
  return owner ? m_energyBoxColorTable->GetMaxEmissiveColor(owner->LaserType()) : engine::Color::Black();
}

engine::Color Focus::GetMinEmissiveColor() const {
  if (!m_energyBoxColorTable) {
    DebugLog::WarningLog("Warning - Focus::GetMinEmissiveColor() - EnergyBoxColorTable is null...");
    return engine::Color::Black();
  }
  const LaserLauncher* owner = ShownLaserLauncher();
  return owner ? m_energyBoxColorTable->GetMinEmissiveColor(owner->LaserType()) : engine::Color::Black();
}

void Focus::PlayLaserHitSE(float volume) { SoundManager::PlaySE(m_laserHitSE, nullptr, false, 0.f, volume); }

// Records

const HitLaserLauncherInfo* Focus::ShownHitLaserLauncher() const {
  // The returned pointer points into the vector, so it is valid only until a record is added or
  // erased; fetch it again after either.
  const int index = IndexOfRecord(m_hitLaserLauncher);
  return index >= 0 ? &m_hitLaserLaunchers[static_cast<size_t>(index)] : nullptr;
}

LaserLauncher* Focus::ShownLaserLauncher() const {
  const HitLaserLauncherInfo* shown = ShownHitLaserLauncher();
  return shown ? shown->owner.Get() : nullptr;
}

// Looks the id up afresh because positions shift when records are erased; id 0 means no record and
// gives -1.
int Focus::IndexOfRecord(uint32_t id) const {
  if (id == 0) return -1;
  for (size_t i = 0; i < m_hitLaserLaunchers.size(); ++i)
    if (m_hitLaserLaunchers[i].id == id) return static_cast<int>(i);
  return -1;
}

// Sets index and id together so they name the same record. The index is not checked, so the list
// must not be empty and the index must lie within it.
void Focus::SetShown(int index) {
  m_hitLaserIndex = index;
  m_hitLaserLauncher = m_hitLaserLaunchers[static_cast<size_t>(index)].id;
}

void Focus::UpdateHalo(bool lit) {
  engine::ParticleSystem* halo = m_haloParticle.Get();
  if (!halo) return;
  engine::GameObject* go = halo->gameObject();
  if (!lit) {
    if (go->activeSelf()) {
      // Runs only on the change from lit to dark; later dark updates find the object inactive and
      // do nothing.
      go->SetActive(false);
      halo->Clear();
    }
    return;
  }
  // The halo follows the pulse; the template's alpha sets its strength.
  engine::Color& c = halo->settings().startColor;
  // c refers to the emitter's own settings, so this assignment changes them in place and passes
  // the existing alpha through.
  c = engine::Color(m_emissiveColor.r, m_emissiveColor.g, m_emissiveColor.b, c.a);
  if (!go->activeSelf()) go->SetActive(true);
  if (!halo->isPlaying()) halo->Play();
  halo->SetParticleColor(c);
}

void Focus::SetBodyColor(const engine::Color& color) {
  const int id = BaseColorID();
  if (m_material && m_material->HasProperty(id)) m_material->SetColor(id, color);
}

}  // namespace Veltrane
