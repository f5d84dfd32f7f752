#include "game/enemies/heli_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/physics_components.h"
#include "engine/prefs/pref_store.h"
#include "game/common/component_calls.h"
#include "game/common/names.h"
#include "game/enemies/enemy_heli_flight.h"
#include "game/enemies/enemy_weapon_controller.h"
#include "game/mission/game_manager.h"
#include "game/mission/tutorial.h"

namespace game {

namespace {
constexpr int kTutorialHeliStep = 5;
constexpr int kAimFrames = 10;  // how often a helicopter's gun picks another point around the player

constexpr float kFloorSlack = 0.3f;      // feet may sit this far below the box's floor
constexpr float kStandingHeight = 2.0f;  // and up to this far above its top

void break_model(engine::GameObject& obj, int amount) {
  if (auto* effect = obj.get_component<engine::DestructionEffects>()) effect->apply_damage(float(amount));
}
}  // namespace

// Whether `soldier` stands on the floor of the structure's box (tower guards leave the cabin's
// hierarchy when they take their posts).
static bool stands_on(const engine::Transform& structure, const engine::GameObject& soldier) {
  const auto* box = structure.game_object().get_component<engine::BoxCollider>();
  if (!box) return false;
  const engine::vec3 local = structure.inverse_transform_point(soldier.transform().position()) - box->center;
  const engine::vec3 half = box->size * 0.5f;
  return std::abs(local.x) <= half.x && std::abs(local.z) <= half.z && local.y >= -half.y - kFloorSlack &&
         local.y <= half.y + kStandingHeight;
}

// The listed occupants still alive, and the soldiers standing on the structure that the list does not
// hold (a wave's fresh tower guards replace the prepared ones).
std::vector<engine::GameObject*> occupied_structure::occupants() {
  std::vector<engine::GameObject*> out;
  for (const engine::ObjectRef& r : enemy_in_tower)
    if (engine::GameObject* o = r.get()) out.push_back(o);
  for (engine::GameObject* s : world().find_all_with_tag(names::tag::enemy_soldier))
    if (std::find(out.begin(), out.end(), s) == out.end() && stands_on(transform(), *s)) out.push_back(s);
  return out;
}

// The occupants leave the structure before it goes, so they fall where they stood instead of vanishing
// with it.
void occupied_structure::drop_occupants(int amount) {
  for (engine::GameObject* soldier : occupants()) {
    if (soldier->transform().is_child_of(removed_object().transform()))
      world().set_parent(*soldier, nullptr, true);
    soldier->send_message(names::msg::damage_is, amount);
  }
}

engine::GameObject& occupied_structure::removed_object() {
  engine::Transform* parent = transform().parent();
  return parent ? parent->game_object() : game_object();
}

bool occupied_structure::take_blow(int amount) {
  if (is_destroyed) return false;
  total_health -= amount;
  if (total_health >= 0) return false;
  is_destroyed = true;
  ++GameManager::heli_destroyed;
  engine::World& w = world();
  drop_occupants(amount);
  engine::GameObject& removed = removed_object();
  break_model(game_object(), amount);
  if (&removed != &game_object()) break_model(removed, amount);
  if (engine::GameObject* fx = explosion.get())
    w.instantiate(*fx, transform().position(), engine::quat_identity);
  if (engine::GameObject* sound = w.find_with_tag(names::tag::interactive_sound))
    sound->send_message(names::msg::building_blast_sound);
  else
    log("heli_controller: no interactive_sound object for the blast");
  game_object().set_tag(names::tag::Untagged);
  w.destroy(removed);
  return true;
}

void heli_controller::damage_is(int amount) {
  take_blow(amount);
}

void heli_controller_1::start() {
  enemy_count = int(enemy_in_tower.size());
  aim_weapon();
  // The first mission's tutorial brings a helicopter to shoot down while the player cannot be hurt; it
  // holds its fire, so none of its shots lands once the tutorial is over.
  const bool tutorial_target = tutorial::is_tut_running && GameManager::level_no == 1;
  if (tutorial_target) hover_before_the_gunner();
  if (engine::GameObject* gun = weapon.get(); gun && !tutorial_target)
    gun->send_message(names::msg::start_firing);
}

// A first-time player has not yet learnt to look about: the tutorial's target takes its station
// straight out from the gunner's view, a little below his eye, instead of one of the battle stations.
void heli_controller_1::hover_before_the_gunner() {
  constexpr float kAhead = 45, kBelowEye = 4;
  auto* flight = game_object().get_component<enemy_heli_flight>();
  const engine::GameObject* cam = world().find_with_tag(names::tag::MainCamera);
  if (!flight || !cam) return;
  engine::vec3 ahead = cam->transform().forward();
  ahead.y = 0;
  if (glm::length(ahead) < 1e-3f) return;
  flight->station =
      cam->transform().position() + glm::normalize(ahead) * kAhead - engine::vec3(0, kBelowEye, 0);
  flight->station_points = {flight->station};
}

void heli_controller_1::update() {
  if (world().time().frame_count % kAimFrames == 0) aim_weapon();
}

// The gun fires at the points around the player that helicopters aim at, or at the player when it
// has none.
void heli_controller_1::aim_weapon() {
  engine::GameObject* gun = weapon.get();
  auto* fire = gun ? gun->get_component<enemy_weapon_controller>() : nullptr;
  engine::GameObject* player = world().find_with_tag(names::tag::Player);
  if (!fire || !player) return;
  std::vector<engine::GameObject*> points;
  if (engine::Component* health = player->get_component(names::type::player_damage_controller))
    if (const engine::FieldAccessorBase* f = health->type().find_field("pos_to_shoot_heli"))
      f->visit_refs(health, [&](engine::ObjectRef& r) {
        if (engine::GameObject* o = r.get()) points.push_back(o);
      });
  fire->player = player;
  fire->player_pos =
      points.empty() ? player->transform().position()
                     : points[size_t(world().random().range(0, int(points.size())))]->transform().position();
}

void heli_controller_1::damage_is(int amount) {
  if (is_destroyed) return;
  if (total_health - amount < 0)
    if (engine::GameObject* points = wandering_points_to_destroy.get()) world().destroy(*points);
  take_blow(amount);
  if (is_destroyed) ++run_destroyed;
}

// Only a helicopter shot down ends the tutorial's last step: one removed with the scene (the player
// left the mission) leaves the step for the next mission.
void heli_controller_1::on_destroy() {
  if (is_destroyed && world().prefs().get_int(names::key::tut) == kTutorialHeliStep)
    send_to_tag(world(), names::tag::tutorial, names::msg::complete_tut);
}

void heli_controller_1::describe(engine::TypeInfo<heli_controller_1>& t) {
  describe_structure(t);
  t.field("weapon", &heli_controller_1::weapon)
      .field("wandering_points_to_destroy", &heli_controller_1::wandering_points_to_destroy)
      .operation("damage_is", &heli_controller_1::damage_is);
}

}  // namespace game
