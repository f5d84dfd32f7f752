#include "game/player/air_strike_movement.h"

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics_components.h"
#include "game/common/component_calls.h"
#include "game/common/names.h"
#include "game/player/blast_effects.h"

namespace game {

namespace {
constexpr float kBombLifetime = 4;
// Thrown down from the jet, a bomb lands about a second after the soldier's blast it stands for.
constexpr float kBombDropSpeed = 30;
}  // namespace

void air_strike_movement::start() {
  engine::World& w = world();
  if (engine::GameObject* player = w.find_with_tag(names::tag::Player)) {
    player_trans = player;
    const engine::vec3 p = player->transform().position();
    // The world's forward seen from the jet's own frame: the heading it was given, read back as a line
    // through the player.
    const engine::vec3 d = transform().inverse_transform_direction(engine::vec3_forward);
    start_pos = p - kBehind * d;
    final_pos = p + kAhead * d;
    transform().set_position(start_pos);
    transform().look_at(p);
    send_to_tag(w, names::tag::interactive_sound, names::msg::play_request_air_support);
    invoke(names::msg::make_runable, kRunAfter);
  } else {
    log("Player not found");
  }
  w.destroy(game_object(), kLifetime);
}

void air_strike_movement::update() {
  if (!can_move || !player_trans.get()) return;
  transform().set_position(
      engine::move_towards(transform().position(), final_pos, kSpeed * world().delta_time()));
  if (call_destruction) return;
  call_destruction = true;
  for (engine::GameObject* vehicle : world().find_all_with_tag(names::tag::Enemy))
    vehicle->send_message(names::msg::damage_is, int32_t{kVehicleDamage});
  std::vector<engine::ObjectRef> soldiers;
  for (engine::GameObject* s : world().find_all_with_tag(names::tag::enemy_soldier)) soldiers.emplace_back(s);
  start_routine(kill_soldiers(std::move(soldiers)), "kill_soldiers");
}

engine::Routine air_strike_movement::kill_soldiers(std::vector<engine::ObjectRef> soldiers) {
  for (const engine::ObjectRef& ref : soldiers) {
    if (engine::GameObject* s = ref.get()) {
      drop_bomb_over(*s);
      s->send_message(names::msg::die_with_air_strike);
      shake_main_camera(world());
    }
    co_await engine::wait_seconds(kKillInterval);
  }
}

void air_strike_movement::drop_bomb_over(const engine::GameObject& soldier) {
  engine::GameObject* tpl = bomb.get();
  if (!tpl) return;
  // Released at the jet's height straight over the soldier, it falls onto the blast it stands for.
  engine::vec3 at = soldier.transform().position();
  at.y = transform().position().y;
  engine::GameObject& copy = world().instantiate(*tpl, at, engine::quat_identity);
  if (auto* body = copy.get_component<engine::Rigidbody>())
    body->add_force(engine::vec3(0, -kBombDropSpeed, 0), engine::ForceMode::velocity_change);
  world().destroy(copy, kBombLifetime);
}

void air_strike_movement::describe(engine::TypeInfo<air_strike_movement>& t) {
  using A = air_strike_movement;
  t.field("player_trans", &A::player_trans)
      .field("start_pos", &A::start_pos)
      .field("final_pos", &A::final_pos)
      .field("can_move", &A::can_move)
      .field("call_destruction", &A::call_destruction)
      .field("bomb", &A::bomb)
      .operation("make_runable", &A::make_runable);
}

}  // namespace game
