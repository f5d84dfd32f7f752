/*
 * Carries the player along a list of route points and switches aim and gun over for each leg.
 * start() collects the route and the objects it needs, move_to_next_point() opens a leg, update()
 * follows the marker and turns towards the point, and arrive() closes the leg. start_moving is set
 * for the length of a leg and gates update().
 */
#include "game/player/player_move_assult.h"

#include "engine/core/world.h"
#include "game/common/hierarchy.h"
#include "game/common/names.h"
#include "game/common/ui_access.h"
#include "game/enemies/enemy_weapon_controller.h"
#include "game/mission/array_start_pos.h"
#include "game/player/duck_manager.h"
#include "game/player/gun.h"
#include "game/player/mouse_look.h"
#include "game/player/speed_giver.h"

namespace game {

namespace {
Gun* tagged_gun(engine::World& w) {
  engine::GameObject* g = w.find_with_tag(names::tag::gun);
  return g ? g->get_component<Gun>() : nullptr;
}
}  // namespace

void Player_move_assult::start() {
  engine::World& w = world();
  if (engine::GameObject* route = w.find_with_tag(names::tag::player_move_points)) {
    move_points.clear();
    each_in_tree(*route, [&](engine::GameObject& o) { move_points.push_back(o.ref()); });
    // The container is entry 0 and current_point starts at 0, so this first call heads for entry
    // 1.
    move_to_next_point();
  }
  if (Gun* g = tagged_gun(w)) {
    gun = g;
    engine::GameObject& root = g->transform().root().game_object();
    if (MouseLook* look = root.get_component_in_children<MouseLook>()) {
      mouse_look_script = look;
      // The first leg has already begun above, when mouse_look_script may not have been set yet,
      // so the look is switched off here; arrive() turns it on again.
      look->set_enabled(false);
    }
  }
  if (engine::GameObject* env = w.find_with_tag(names::tag::env))
    if (const array_start_pos* starts = env->get_component<array_start_pos>()) {
      cameraPath = starts->cameraPath;
      gizmoToFollow = starts->gizmoToFollow;
    }
}

void Player_move_assult::move_to_next_point() {
  // At the end of the route the call does nothing: with 4 entries current_point stays at 3.
  if (current_point + 1 >= int(move_points.size())) return;
  ++current_point;
  if (gizmoToFollow.get()) {
    set_shown(gizmoToFollow, true);
    set_shown(cameraPath, true);
    if (MouseLook* look = mouse_look_script.get()) look->set_enabled(false);
  }
  start_moving = true;
  // Looks the gun up afresh, so a different gun tagged since the last leg is the one used until
  // arrival.
  if (Gun* g = tagged_gun(world())) {
    gun = g;
    g->run();
  }
}

void Player_move_assult::update() {
  if (!start_moving || current_point >= int(move_points.size())) return;
  engine::GameObject* point = move_points[size_t(current_point)].get();
  if (!point) return;
  if (engine::GameObject* marker = gizmoToFollow.get())
    transform().set_position(marker->transform().position());
  const engine::vec3 to = point->transform().position() - transform().position();
  // Practically on top of the point there is no usable direction to turn to.
  if (glm::length(to) > 1e-4f)
    transform().set_rotation(
        engine::slerp(transform().rotation(), engine::look_rotation(to), kTurnRate * world().delta_time()));
  const float d = glm::length(to);
  // At a distance of 6 the gun is stopped while the run goes on; at 0.8 arrive() runs first and
  // the gun is stopped after it.
  if (d < kArrivalDistance) arrive();
  if (d < kGunReadyDistance)
    if (Gun* g = gun.get()) g->stop();
}

void Player_move_assult::arrive() {
  if (Gun* g = gun.get()) g->active_panel();
  if (engine::GameObject* enemy = world().find_with_tag(names::tag::Enemy))
    if (auto* weapon = enemy->get_component_in_children<enemy_weapon_controller>()) weapon->get_player_pos();
  if (MouseLook* look = mouse_look_script.get()) {
    look->set_enabled(true);
    // A point with a speed_giver sets the yaw that MouseLook then eases towards. update() has
    // already checked that the point exists.
    if (notTesting)
      if (const speed_giver* giver = move_points[size_t(current_point)].get()->get_component<speed_giver>())
        look->set_xtemp(giver->xTemp);
  }
  if (DuckManager* ducker = game_object().get_component<DuckManager>()) ducker->UpdateDuckPositions();
  start_moving = false;
  set_shown(cameraPath, false);
  set_shown(gizmoToFollow, false);
}

void Player_move_assult::describe(engine::TypeInfo<Player_move_assult>& t) {
  using P = Player_move_assult;
  // The gun and look references are not registered, as start() finds them through the tagged gun.
  t.field("notTesting", &P::notTesting)
      .field("move_points", &P::move_points)
      .field("current_point", &P::current_point)
      .field("start_moving", &P::start_moving)
      .field("cameraPath", &P::cameraPath)
      .field("gizmoToFollow", &P::gizmoToFollow)
      .operation("move_to_next_point", &P::move_to_next_point);
}

}  // namespace game
