/*
 * Turns hits on a barrel or a building into a single explosion. Both entry points lead to
 * blow_up(), which latches blown_, spawns the replacements and shakes the camera. The blast()
 * routine waits for the next frame before it messages soldiers, sound and music and removes the
 * object.
 */
#include "game/player/on_barrel_explode.h"

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/common/component_calls.h"
#include "game/common/names.h"
#include "game/player/blast_effects.h"

namespace game {

namespace {
constexpr float kReplacementLifetime = 6;
constexpr int kBlastMusic = 2;
}  // namespace

void on_barrel_explode::explode_barrel() {
  // A building with the default 1500 health goes up on the fifteenth bullet, when health reaches
  // 0. A barrel goes up on the first, whatever its health.
  health -= kBulletWear;
  if (!is_building || health <= 0) blow_up();
}

void on_barrel_explode::explode_barrel_rocket() {
  blow_up();
}

void on_barrel_explode::blow_up() {
  // A bullet and a rocket can land in the same frame; the object goes up once.
  if (blown_) return;
  blown_ = true;
  // A building's replacement keeps the building's orientation; a barrel's gets a fixed -90 degrees
  // about x, whichever way the barrel was turned.
  const engine::quat rot = is_building ? transform().rotation() : engine::euler(-90, 0, 0);
  for (const engine::ObjectRef& replacement : destroy_prefab) {
    spawn_effect(world(), replacement, transform().position(), rot, kReplacementLifetime);
    start_routine(blast());
  }
  shake_main_camera(world());
}

engine::Routine on_barrel_explode::blast() {
  co_await engine::next_frame();
  const engine::vec3 centre = transform().position();
  for_each_in_bands(world(), names::tag::enemy_soldier, centre, min_explode_distance, max_explode_distance,
                    [this](engine::GameObject& soldier, blast_band band) {
                      if (band == blast_band::close)
                        soldier.send_message(is_building ? names::msg::die_with_building
                                                         : names::msg::die_with_barrel_explosion);
                      else if (band == blast_band::far)
                        soldier.send_message(names::msg::damage_is, kFarDamage);
                      // Outside the band test, so a soldier handed to this callback is alerted
                      // whichever band he is in.
                      soldier.send_message(names::msg::start_shooting);
                    });
  send_to_tag(world(), names::tag::interactive_sound,
              is_building ? names::msg::building_blast_sound : names::msg::barrel_shot_sound);
  send_to_tag(world(), names::tag::ingame_music, names::msg::change_music, int32_t{kBlastMusic});
  // Comes last because the steps above still read this object's position and is_building.
  world().destroy(game_object());
}

void on_barrel_explode::describe(engine::TypeInfo<on_barrel_explode>& t) {
  using B = on_barrel_explode;
  t.field("destroy_prefab", &B::destroy_prefab)
      .field("max_explode_distance", &B::max_explode_distance)
      .field("min_explode_distance", &B::min_explode_distance)
      .field("is_building", &B::is_building)
      .field("health", &B::health)
      .operation("explode_barrel", &B::explode_barrel)
      .operation("explode_barrel_rocket", &B::explode_barrel_rocket);
}

}  // namespace game
