/*
 * Keeps the player's item counts in step between the profile, this component and the HUD. awake
 * seeds missing keys and start loads the counts, so awake has to come first on a new profile. Each
 * spending method then checks its count, lowers it, stores it and calls set_gui_values. The fields
 * are working copies: after the profile is changed elsewhere, calculate_variable_values must run
 * to bring them up to date.
 */
#include "game/player/store_item_controller.h"

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "game/common/names.h"
#include "game/common/pref_defaults.h"
#include "game/hud/in_game_gui.h"

namespace game {

void store_item_controller::awake() {
  engine::PrefStore& p = world().prefs();
  // Only missing keys are written, so a new profile starts with one air strike and one medic pack
  // while a returning player's counts stay as they are.
  set_int_if_missing(p, names::key::air_strike_count, 1);
  set_int_if_missing(p, names::key::medic_pack_count, 1);
  set_int_if_missing(p, names::key::shield_count, 0);
  set_int_if_missing(p, names::key::rocket_count, 0);
  set_int_if_missing(p, names::key::grenade_count, 0);
}

void store_item_controller::start() {
  read_counts();
  gui_script = world().find_with_tag(names::tag::ingamegui);
  set_gui_values();
  can_bombar = true;
  if (engine::GameObject* p = world().find_with_tag(names::tag::Player)) player = p;
}

void store_item_controller::read_counts() {
  engine::PrefStore& p = world().prefs();
  air_strike_count = p.get_int(names::key::air_strike_count);
  medic_pack_count = p.get_int(names::key::medic_pack_count);
  shield_count = p.get_int(names::key::shield_count);
  rocket_count = p.get_int(names::key::rocket_count);
  grenade_count = p.get_int(names::key::grenade_count);
}

void store_item_controller::calculate_variable_values() {
  read_counts();
  set_gui_values();
}

void store_item_controller::set_gui_values() {
  engine::GameObject* hud = gui_script.get();
  // Without a HUD object or its InGameGUI the refresh is skipped, so items can still be spent.
  if (auto* gui = hud ? hud->get_component<InGameGUI>() : nullptr)
    gui->set_items_gui_values(air_strike_count, medic_pack_count, shield_count, rocket_count, grenade_count);
}

void store_item_controller::bombard_enemies() {
  if (air_strike_count <= 0) return;
  engine::World& w = world();
  engine::vec3 aim{0};
  // The jet aims at the player, or at the main camera when there is no player, or at the origin
  // when neither exists.
  if (engine::GameObject* p = w.find_with_tag(names::tag::Player))
    aim = p->transform().position();
  else if (engine::GameObject* cam = w.find_with_tag(names::tag::MainCamera))
    aim = cam->transform().position();
  if (engine::GameObject* tpl = jet.get()) {
    // With the aim at (100, 0, 50) the copy appears at (90, -2, 50) and then turns towards the
    // aim.
    engine::GameObject& copy = w.instantiate(*tpl, aim + kJetOffset, engine::quat_identity);
    copy.transform().look_at(aim);
  }
  consume_air_strike();
}

void store_item_controller::consume_air_strike() {
  // The decrement comes before the value is passed, so a count of 3 stores 2 and the field and the
  // profile agree.
  if (air_strike_count > 0) world().prefs().set_int(names::key::air_strike_count, --air_strike_count);
  set_gui_values();
}

void store_item_controller::consume_grenade() {
  if (grenade_count > 0) {
    --grenade_count;
    if (engine::GameObject* p = player.get()) p->send_message(names::msg::ThrowingGrenade);
    world().prefs().set_int(names::key::grenade_count, grenade_count);
  }
  set_gui_values();
}

void store_item_controller::use_medic_kit() {
  engine::GameObject* p = player.get();
  // Checked before anything is spent, so a pack is not lost when no player is there to receive the
  // message.
  if (!p || medic_pack_count <= 0) return;
  p->send_message(names::msg::use_medic_kit);
  world().prefs().set_int(names::key::medic_pack_count, --medic_pack_count);
  set_gui_values();
}

void store_item_controller::respwan_player() {
  // Sends the same message as use_medic_kit but leaves the count alone, so this heal costs no
  // pack.
  if (engine::GameObject* p = player.get()) p->send_message(names::msg::use_medic_kit);
}

void store_item_controller::consume_rocket() {
  // Only the count is handled here; no message goes to the player, so the caller has to see to the
  // rocket itself.
  if (!player.get() || rocket_count <= 0) return;
  world().prefs().set_int(names::key::rocket_count, --rocket_count);
  set_gui_values();
}

void store_item_controller::describe(engine::TypeInfo<store_item_controller>& t) {
  using S = store_item_controller;
  t.field("air_strike_count", &S::air_strike_count)
      .field("medic_pack_count", &S::medic_pack_count)
      .field("shield_count", &S::shield_count)
      .field("rocket_count", &S::rocket_count)
      .field("grenade_count", &S::grenade_count)
      .field("player", &S::player)
      .field("gui_script", &S::gui_script)
      .field("jet", &S::jet)
      .field("can_bombar", &S::can_bombar)
      .operation("bombard_enemies", &S::bombard_enemies)
      .operation("consume_air_strike", &S::consume_air_strike)
      .operation("consume_grenade", &S::consume_grenade)
      .operation("consume_rocket", &S::consume_rocket)
      .operation("use_medic_kit", &S::use_medic_kit)
      .operation("respwan_player", &S::respwan_player)
      .operation("calculate_variable_values", &S::calculate_variable_values)
      .operation("set_gui_values", &S::set_gui_values);
}

}  // namespace game
