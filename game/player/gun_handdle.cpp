/*
 * Every switch, whether from start, SwitchGun or next_gun, runs through select_gun, which stores
 * the choice in the game data and, while the camera is enabled, deactivates the guns before
 * activating one. Only select_gun sets current_, so until a selection succeeds no gun receives the
 * forwarded commands. Tutorial progress is read from the preferences and answered with messages to
 * tagged objects.
 */
#include "game/player/gun_handdle.h"

#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/render_components.h"
#include "game/common/component_calls.h"
#include "game/common/names.h"
#include "game/player/fps_controller.h"
#include "game/player/gun.h"
#include "game/profile/game_data.h"

namespace game {

void GunHanddle::start() {
  if (Guns.empty())
    for (Gun* g : game_object().transform().root().game_object().get_components_in_children<Gun>(true))
      Guns.push_back(g->game_object().ref());
  auto* cam = engine::ComponentRef<engine::Camera>(FPScamera).get();
  // Each gun needs the camera and its unzoomed field of view before select_gun below activates
  // one.
  for (int i = 0; i < gun_count(); ++i)
    if (Gun* g = gun(i)) {
      g->NormalCamera = FPScamera;
      if (cam) g->fovTemp = cam->field_of_view;
    }
  // The menu numbers weapons from 1; its choice picks the matching gun of the list.
  const int chosen = game_data::get_Instance(world())->get_ist_weapon_no() - 1;
  // Stored number 3 gives index 2; a number below 1 or past the list falls back to the first gun.
  temp = chosen >= 0 && chosen < gun_count() ? chosen : 0;
  // Taking up the chosen gun is not a switch: a tutorial resumed at a switching step still waits for one.
  select_gun(temp, false);
}

// Null for an index out of range, a dead reference or an object without a Gun, so callers test the
// result.
Gun* GunHanddle::gun(int i) const {
  if (i < 0 || i >= gun_count()) return nullptr;
  engine::GameObject* obj = Guns[size_t(i)].get();
  return obj ? obj->get_component<Gun>() : nullptr;
}

void GunHanddle::Shoot() {
  if (Gun* g = CurrentGun()) g->Shoot();
}

void GunHanddle::Zoom() {
  if (world().prefs().get_int(names::key::tut) == 3)
    send_to_tag(world(), names::tag::tutorial, names::msg::hide_sniper);
  if (Gun* g = CurrentGun()) g->Zoom();
}

void GunHanddle::Reload() {
  if (Gun* g = CurrentGun()) g->Reload();
}

void GunHanddle::ZoomAdjust(int plus) {
  if (Gun* g = CurrentGun()) g->ZoomDelta(plus);
}

void GunHanddle::SwitchGun(int index) {
  select_gun(index, true);
}

void GunHanddle::select_gun(int index, bool tells_tutorial) {
  game_data* stats = game_data::get_Instance(world());
  stats->set_ist_weapon_no(index + 1);
  stats->setvalues();
  auto* cam = engine::ComponentRef<engine::Camera>(FPScamera).get();
  if (cam && cam->enabled()) {
    // The current gun is switched off too, so choosing it again deactivates and reactivates it.
    for (int i = 0; i < gun_count(); ++i)
      if (Gun* g = gun(i)) g->SetActive(false);
    if (Gun* g = gun(index)) {
      GunIndex = index;
      current_ = g;
      g->SetActive(true);
    }
    // Step 0 matches neither branch below, so the choice made at start leaves both once flags
    // unspent.
    const int tut = tells_tutorial ? world().prefs().get_int(names::key::tut) : 0;
    engine::GameObject* tutorial = world().find_with_tag(names::tag::tutorial);
    if (tut == 2 && once_sniper) {
      if (tutorial) world().send_message(*tutorial, names::msg::shoot_with_sniper);
      once_sniper = false;
    } else if (tut == 4 && once_rpg) {
      if (tutorial) world().send_message(*tutorial, names::msg::shoot_with_rpg);
      once_rpg = false;
    }
  }
  // Outside the camera check, so the third gun is announced even when the camera is disabled.
  if (index == 2) send_to_tag(world(), names::tag::ingamegui, names::msg::switch_gun);
}

void GunHanddle::next_gun() {
  // With three guns, 2 wraps to 0; the count test avoids a modulo by zero.
  temp = gun_count() > 0 ? (temp + 1) % gun_count() : 0;
  SwitchGun(temp);
}

void GunHanddle::HoldBreath(int v) {
  if (Gun* g = CurrentGun())
    if (FPSController* m = g->motor()) m->Holdbreath(float(v));
}

void GunHanddle::hide_gun() {
  // Zooming is static, shared by all guns, so it would stay set after this one is hidden.
  Gun::Zooming = false;
  if (Gun* g = CurrentGun()) g->game_object().set_active(false);
}

void GunHanddle::describe(engine::TypeInfo<GunHanddle>& t) {
  using H = GunHanddle;
  // SwitchGun is overloaded; the cast picks the version taking an index.
  t.field("FPScamera", &H::FPScamera)
      .field("Guns", &H::Guns)
      .field("GunIndex", &H::GunIndex)
      .field("temp", &H::temp)
      .field("once_sniper", &H::once_sniper)
      .field("once_rpg", &H::once_rpg)
      .operation("Shoot", &H::Shoot)
      .operation("Zoom", &H::Zoom)
      .operation("Reload", &H::Reload)
      .operation("ZoomAdjust", &H::ZoomAdjust)
      .operation("SwitchGun", static_cast<void (H::*)(int)>(&H::SwitchGun))
      .operation("next_gun", &H::next_gun)
      .operation("HoldBreath", &H::HoldBreath)
      .operation("hide_gun", &H::hide_gun)
      .operation("Hide", &H::Hide);
}

}  // namespace game
