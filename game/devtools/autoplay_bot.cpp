#include "game/devtools/autoplay_bot.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/app/app.h"
#include "engine/core/world.h"
#include "engine/physics/physics_components.h"
#include "engine/physics/physics_system.h"
#include "engine/prefs/pref_store.h"
#include "game/common/names.h"
#include "game/common/ui_access.h"
#include "game/devtools/autoplay_shopper.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_damage.h"
#include "game/enemies/heli_controller.h"
#include "game/hud/in_game_gui.h"
#include "game/menus/main_menu_1.h"
#include "game/menus/weapon_selection.h"
#include "game/mission/game_manager.h"
#include "game/mission/tutorial.h"
#include "game/player/duck_manager.h"
#include "game/player/golden_effect_controller.h"
#include "game/player/gun.h"
#include "game/player/gun_handdle.h"
#include "game/player/mouse_look.h"

namespace game {

template <class T>
T* autoplay_bot::held(engine::ComponentRef<T>& ref) {
  if (T* c = ref.get()) return c;
  ref = engine::ComponentRef<T>(world().find_object_of_type<T>());
  return ref.get();
}

engine::PhysicsSystem* autoplay_bot::physics() {
  // Systems live as long as the program: one look-up serves the bot's whole life.
  if (!physics_looked_up_) {
    physics_looked_up_ = true;
    physics_ = world().find_system<engine::PhysicsSystem>();
  }
  return physics_;
}

void autoplay_bot::tap_key(const char* key) {
  world().input().key_down(key);
  released_key_ = key;
}

void autoplay_bot::update() {
  engine::Input& in = world().input();
  if (!released_key_.empty()) {
    in.key_up(released_key_);
    released_key_.clear();
    return;
  }
  if (!start_pressed_ && InGameGUI::Mode == -1) {
    tap_key("return");
    start_pressed_ = true;
    return;
  }
  if (idle) return;
  if (respawn_if_affordable()) return;
  if (InGameGUI::Mode != 0) return;
  report();
  auto* hand = held(hand_);
  if (hand && follow_tutorial(*hand)) return;
  Gun* gun = hand ? hand->CurrentGun() : nullptr;
  if (gun && gun->is_snipper && !Gun::Zooming && !zoom_pressed_) {
    tap_key("z");
    zoom_pressed_ = true;
    return;
  }
  if (hand && gun && unjam(*hand, *gun)) return;
  // The trigger rests while a golden shot flies: the shot is the player's to watch.
  const bool on_target = !golden_effect_controller::is_golden_bullet && aim_at_nearest();
  if (hand) choose_gun(target_);
  if (!golden_effect_controller::is_golden_bullet && use_items(target_, on_target)) return;
  if (gun && gun->gunState == Gun::kReady && gun->AmmoIn == 0 && gun->Clip == 0)
    in.key_down("e");
  else
    in.key_up("e");
  if (take_cover(gun, on_target)) return;
  // Down in cover the trigger brings the gunner up, so it is pulled only for a shot the gun is ready for.
  const DuckManager* ducker = held(ducker_);
  const bool pull = on_target && (!ducker || !ducker->isDucking || ready_within(gun, 0));
  if (pull && ducker && ducker->isDucking && !firing_) {
    log("autoplay: stands up to fire");
    stood_up_at_ = world().time().time;
  }
  if (pull) shot_at_ = world().time().time;
  if (pull != firing_) {
    if (pull)
      in.key_down("space");
    else
      in.key_up("space");
    firing_ = pull;
  }
}

namespace {
// The HUD's duck button's key in the mission scene.
constexpr const char* kDuckKey = "c";
// Game seconds after which a gun still cycling its bolt or reloading counts as stuck (a reload takes
// about two).
constexpr double kJammedAfter = 5;
// Game seconds without a shot at the kept target after which the bot turns to the others.
constexpr double kGiveUpAfter = 6;
// Game seconds a duck and back up takes (the gunner's view moves 0.6 m at 2 m/s each way).
constexpr double kDuckAndUp = 0.6;
// Game seconds the bot stays up for the shot it stood up to fire.
constexpr double kUpForAShot = 1.5;
}  // namespace

bool autoplay_bot::unjam(GunHanddle& hand, const Gun& gun) {
  const double now = world().time().time;
  if (gun.gunState != Gun::kBolt && gun.gunState != Gun::kReloading) {
    busy_since_ = -1;
    return false;
  }
  if (busy_since_ < 0) busy_since_ = now;
  if (now - busy_since_ < kJammedAfter || hand.gun_count() < 2) return false;
  // A gun left cycling its bolt or reloading for this long is taken down and up again: the next frame
  // takes the wanted gun back, fresh.
  log("autoplay: gun " + std::to_string(hand.GunIndex) + " stuck cycling, takes it up again");
  busy_since_ = -1;
  hand.SwitchGun(hand.GunIndex == 0 ? 1 : 0);
  zoom_pressed_ = false;
  world().input().key_up("space");
  firing_ = false;
  return true;
}

bool autoplay_bot::ready_within(const Gun* gun, double seconds) {
  return gun && gun->gunState == Gun::kReady && gun->AmmoIn > 0 &&
         world().time().time + seconds > gun->timefire + gun->FireRate;
}

bool autoplay_bot::take_cover(const Gun* gun, bool on_target) {
  const DuckManager* ducker = held(ducker_);
  auto* gui = held(gui_);
  if (!ducker || !gui || ducker->isDucking || ducker->canUpdateRun) return false;
  // Hurt, the gunner stays down whenever there is no shot to fire: while the gun reloads or cycles its
  // bolt, and while the aim settles on the next target. An automatic's pause between two rounds is too
  // short to go down and up in.
  if (gui->player_health >= duck_health || (on_target && ready_within(gun, kDuckAndUp))) return false;
  // Up to fire, it stays up for the shot, even if the aim slips off the target for a moment.
  const double now = world().time().time;
  if (gun && gun->timefire < stood_up_at_ && now - stood_up_at_ < kUpForAShot) return false;
  log("autoplay: ducks at health " + std::to_string(gui->player_health));
  tap_key(kDuckKey);
  world().input().key_up("space");
  firing_ = false;
  return true;
}

engine::vec3 autoplay_bot::firing_eye() {
  const engine::vec3 eye = transform_of_view();
  // Down in cover the view is lowered; shots are fired once it is back up at the standing marker.
  const DuckManager* ducker = held(ducker_);
  if (!ducker || !(ducker->isDucking || ducker->canUpdateRun)) return eye;
  const engine::GameObject* up = ducker->up.get();
  return up && ducker->view ? up->transform().position() : eye;
}

namespace {
constexpr engine::vec3 kChest{0, 1.2f, 0};

// Metres short of a gun's range at which the bot takes a longer one.
constexpr float kReachMargin = 2;
// Body hits of the gun in hand a soldier may need before the bot takes the sniper rifle to it, unless
// the soldier is within close range, where the automatic's rate wins.
constexpr int kHitsBeforeSniper = 4;
constexpr float kCloseRange = 30;
// Game seconds a sniper waits for the head to meet the crosshair before it takes a body shot.
constexpr double kHeadWait = 2;

// A soldier's health, as its health bar shows it.
int health_of(const engine::GameObject& target) {
  if (const auto* h = target.get_component<enemy_damage>()) return h->health_value;
  if (const auto* h = target.get_component<enemy_controller>()) return h->health_value;
  return 0;
}
// Real seconds the bot stays after the outcome, so the results and their coins settle before it leaves.
constexpr double kLingerAfterOutcome = 5;
// Frames the view trails its wanted angles by (the look blends a third of the way, then turns 9/s of
// the rest), and the most lead taken.
constexpr float kLeadFrames = 8.f;
constexpr float kMaxLead = 8.f;
constexpr float kCatchUp = 1.f;
// Metres per frame beyond which the view counts as flying (the gunship flies at 10 m/s and more).
constexpr float kFlyingPerFrame = 0.1f;
// Game seconds between two lines of the bot's progress in the log.
constexpr double kReportEvery = 5;

// Where the bot aims at a target: a soldier's chest, the middle of a vehicle's or a cabin's box.
engine::vec3 aim_point(const engine::GameObject& target) {
  if (const auto* box = target.get_component<engine::BoxCollider>())
    return target.transform().transform_point(box->center);
  return target.transform().position() + kChest;
}

// A soldier's head, where a sniper aims: one hit there kills. The chest when the target has none.
engine::vec3 head_point(const engine::GameObject& target) {
  for (const engine::GameObject* part : target.transform().children())
    if (part->compare_tag(names::tag::head))
      if (const auto* ball = part->get_component<engine::SphereCollider>())
        return part->transform().transform_point(ball->center);
  return aim_point(target);
}

// The object a shot from `eye` towards `dir` would hit: the gun's own ray (its reach, and every layer
// but the one shots pass through), so the bot sees what a bullet would meet and no further.
engine::GameObject* first_hit(engine::PhysicsSystem* physics, engine::vec3 eye, engine::vec3 dir,
                              float reach) {
  auto hit = physics->raycast(eye, dir, reach, ~(1u << Gun::kIgnoredLayer));
  return hit ? hit->object.get() : nullptr;
}

bool belongs_to(const engine::GameObject* hit, const engine::GameObject& target) {
  return hit && hit->transform().is_child_of(target.transform());
}

// Whether a shot fired at `point` would meet the target before anything else.
bool in_sight(engine::PhysicsSystem* physics, engine::vec3 eye, engine::GameObject& target,
              engine::vec3 point, float reach) {
  if (!physics) return true;
  return belongs_to(first_hit(physics, eye, glm::normalize(point - eye), reach), target);
}

// The view's yaw and pitch (degrees, yaw taken the short way round from the view's own) that put
// `point` in the crosshair.
engine::vec2 view_angles(const MouseLook& look, engine::vec3 eye, engine::vec3 point) {
  engine::vec3 d = glm::normalize(point - eye);
  if (const engine::Transform* parent = look.transform().parent()) d = parent->inverse_transform_direction(d);
  float yaw = glm::degrees(std::atan2(d.x, d.z));
  while (yaw - look.rotationX > 180) yaw -= 360;
  while (yaw - look.rotationX < -180) yaw += 360;
  return {yaw, glm::degrees(std::asin(std::clamp(d.y, -1.f, 1.f)))};
}

// Whether the view can turn to `point` at all: the doorway limits its yaw and pitch.
bool within_view_limits(const MouseLook& look, engine::vec3 eye, engine::vec3 point) {
  engine::vec2 a = view_angles(look, eye, point);
  // The limits may lie a turn away from the short way round.
  for (float turn : {0.f, 360.f, -360.f})
    if (a.x + turn >= look.minimumX && a.x + turn <= look.maximumX && a.y >= look.y_min_limit &&
        a.y <= look.y_max_limit)
      return true;
  return false;
}

// Whether the gun fired now would hit the target: its ray from the crosshair meets the target first.
// The view trails a turning gunship, and at sniper distances a body is a fraction of a degree wide, so
// only the ray itself tells.
bool on_crosshair(engine::PhysicsSystem* physics, engine::vec3 eye, engine::vec3 forward,
                  engine::GameObject& target, float reach, bool head) {
  const engine::GameObject* hit = physics ? first_hit(physics, eye, forward, reach) : nullptr;
  return belongs_to(hit, target) && (!head || hit->compare_tag(names::tag::head));
}

bool is_vehicle(const engine::GameObject& target) {
  return target.compare_tag(names::tag::Enemy);
}

Gun* rocket_launcher(const GunHanddle& hand, int* index) {
  for (int i = 0; i < hand.gun_count(); ++i)
    if (Gun* g = hand.gun(i); g && g->is_rocket_launcher) {
      *index = i;
      return g;
    }
  return nullptr;
}

bool has_rocket(const Gun& launcher) {
  // The last rocket counts nowhere while its bolt closes on it; the switch to another gun would cut the
  // bolt short and lose the rocket.
  return launcher.AmmoIn > 0 || launcher.Clip > 0 || launcher.AmmoPack > 0 || launcher.level_rockets > 0 ||
         launcher.gunState == Gun::kBolt;
}
}  // namespace

bool autoplay_bot::rocket_at_hand() {
  auto* hand = held(hand_);
  int rpg = -1;
  const Gun* launcher = hand ? rocket_launcher(*hand, &rpg) : nullptr;
  return launcher && has_rocket(*launcher);
}

// What a player shoots first: a vehicle while a rocket is at hand (the vehicles hit hardest), else the
// nearest soldier or watchtower cabin in sight, then a vehicle in sight (bullets wear one down slowly),
// else the nearest one.
engine::GameObject* autoplay_bot::choose_target(engine::vec3 eye) {
  std::vector<engine::GameObject*> pool;
  auto* hand = held(hand_);
  const bool rockets = rocket_at_hand();
  if (rockets) pool = world().find_all_with_tag(names::tag::Enemy);
  auto bullets_on_vehicle = [rockets](const engine::GameObject& s) { return !rockets && is_vehicle(s); };
  if (pool.empty()) {
    pool = world().find_all_with_tag(names::tag::enemy_soldier);
    // Without a rocket a vehicle still falls to enough bullets.
    for (engine::GameObject* v : world().find_all_with_tag(names::tag::Enemy)) pool.push_back(v);
    for (engine::GameObject* cabin : world().find_all_with_tag(names::tag::wood))
      if (const auto* tower = cabin->get_component<heli_controller>(); tower && !tower->is_destroyed)
        pool.push_back(cabin);
  }
  // A target the doorway keeps out of the view is left until the circuit brings it round.
  const MouseLook* look = held(look_);
  engine::GameObject* nearest = nullptr;
  engine::GameObject* visible = nullptr;
  engine::GameObject* visible_vehicle = nullptr;  // for bullets, the last choice among those in sight
  float nearest_d = 1e30f, visible_d = 1e30f, vehicle_d = 1e30f;
  // What any of the player's guns could hit counts as in sight, so the choice does not change with the
  // gun in hand.
  float reach = 0;
  for (int i = 0; hand && i < hand->gun_count(); ++i)
    if (const Gun* g = hand->gun(i); g && !g->is_rocket_launcher && owns(i))
      reach = std::max(reach, g->range);
  if (reach == 0) reach = gun_reach();
  // A player keeps on the target he is aiming at while it stays in sight, but turns to the others when
  // he has found no shot at it for a while (a guard behind the tower's rail).
  const double now = world().time().time;
  engine::GameObject* kept = chosen_.get();
  if (kept && now - shot_at_ > kGiveUpAfter) {
    given_up_ = chosen_;
    kept = nullptr;
  }
  const engine::GameObject* skipped = pool.size() > 1 ? given_up_.get() : nullptr;
  for (engine::GameObject* s : pool) {
    if (s == skipped || (look && !within_view_limits(*look, eye, aim_point(*s)))) continue;
    const bool seen = in_sight(physics(), eye, *s, aim_point(*s), reach);
    // A vehicle fought with bullets is kept only while no soldier shows up.
    if (s == kept && seen && !bullets_on_vehicle(*s)) return s;
    const float d = glm::distance(eye, s->transform().position());
    if (d < nearest_d) nearest_d = d, nearest = s;
    if (!seen) continue;
    if (!bullets_on_vehicle(*s)) {
      if (d < visible_d) visible_d = d, visible = s;
    } else if (d < vehicle_d) {
      vehicle_d = d, visible_vehicle = s;
    }
  }
  engine::GameObject* best = visible ? visible : visible_vehicle ? visible_vehicle : nearest;
  if (best != kept) shot_at_ = now;
  chosen_ = engine::ObjectRef(best);
  return best;
}

namespace {
// The key of the tutorial's switch-gun button in the mission scene.
constexpr const char* kTutorialSwitchKey = "q";
}  // namespace

int autoplay_bot::tutorial_step() {
  // A finished tutorial switches itself off and never comes back within the mission.
  if (!tutorial_looked_up_) {
    tutorial_looked_up_ = true;
    tutorial_ = engine::ObjectRef(world().find_with_tag(names::tag::tutorial));
  }
  const engine::GameObject* t = tutorial_.get();
  return t && t->active_in_hierarchy() ? world().prefs().get_int(names::key::tut) : 0;
}

bool autoplay_bot::follow_tutorial(GunHanddle& hand) {
  const int step = tutorial_step();
  if (step != tutorial::sniper_switch && step != tutorial::rpg_switch) return false;
  if (own_gun_ < 0) own_gun_ = hand.GunIndex;
  // A player taps the switch button the step's panel shows; when the panel is not there the bot
  // takes the next gun itself, so the step still moves on.
  if (switched_at_step_ != step) {
    switched_at_step_ = step;
    tap_key(kTutorialSwitchKey);
  } else {
    hand.next_gun();
  }
  world().input().key_up("space");
  firing_ = false;
  return true;
}

bool autoplay_bot::owns(int gun_index) {
  // The first mission's tutorial hands the player every gun.
  if (gun_index == 0 || gun_index == own_gun_ || tutorial_step() != 0) return true;
  return world().prefs().get_int(unlocked_key(gun_index + 1)) == 1;
}

engine::vec3 autoplay_bot::transform_of_view() {
  MouseLook* look = held(look_);
  return look ? look->transform().position() : transform().position();
}

void autoplay_bot::choose_gun(engine::GameObject* target) {
  auto* hand = held(hand_);
  if (!hand) return;
  if (own_gun_ < 0) own_gun_ = hand->GunIndex;
  // Until the rocket step the tutorial decides the gun in hand.
  if (const int step = tutorial_step(); step >= tutorial::assult_shoot && step < tutorial::rpg_shoot) return;
  int rpg = -1;
  Gun* launcher = rocket_launcher(*hand, &rpg);
  // The gunship's launcher and the level's rockets are every player's (the tutorial teaches it on
  // level 1); buying it only lets a mission start with it.
  const bool rocket_ready = launcher && has_rocket(*launcher);
  // Rockets are kept for vehicles: a mission started with the launcher fights soldiers with the rifle.
  int want = own_gun_ == rpg ? 0 : own_gun_;
  if (rocket_ready && target && is_vehicle(*target)) {
    want = rpg;
  } else if (const Gun* own = hand->gun(want); target && own && !own->is_snipper) {
    // The sniper rifle, when the player owns one, takes a target beyond the gun's reach, and past close
    // range a soldier the gun would need many hits for: its head shot kills at once. A cabin or a
    // vehicle takes as much from any bullet, so the faster gun is kept for it.
    const engine::vec3 eye = transform_of_view();
    const float d = glm::distance(eye, aim_point(*target));
    const bool far = d > own->range - kReachMargin;
    // The level's soldiers are judged by the first one met, unhurt: they all start alike.
    if (soldier_health_ < 0 && target->compare_tag(names::tag::enemy_soldier))
      soldier_health_ = health_of(*target);
    const bool tough = d > kCloseRange && target->compare_tag(names::tag::enemy_soldier) &&
                       soldier_health_ > kHitsBeforeSniper * own->gun_damage;
    // A target the sniper rifle was taken for keeps it: a soldier swaying at the edge of the reach
    // would otherwise swap the guns every frame, and no shot is ever fired.
    const bool kept = target == sniper_for_;
    for (int i = 0; i < hand->gun_count(); ++i)
      if (const Gun* g = hand->gun(i); g && g->is_snipper && owns(i) && (far || tough || kept)) want = i;
  }
  const Gun* chosen = hand->gun(want);
  sniper_for_ = chosen && chosen->is_snipper ? target : nullptr;
  if (want == hand->GunIndex) return;
  hand->SwitchGun(want);
  zoom_pressed_ = false;  // a gun is taken up unzoomed
  // The trigger is let go with the old gun: the new one fires once it is on the target.
  world().input().key_up("space");
  firing_ = false;
}

namespace {
// The item buttons' keys in the mission scene.
constexpr const char* kMedicKey = "h";
constexpr const char* kGrenadeKey = "g";
constexpr const char* kAirStrikeKey = "b";
// Game seconds between two items, so one use has landed before the next is judged.
constexpr double kItemPause = 3;
// Soldiers this close to one another make a group: within a grenade's reach of the one aimed at (its
// outer band; the nearest die), or under one run of the jet.
constexpr float kGroupRadius = 10;
// Game seconds without any enemy in sight after which the fight counts as stalled.
constexpr double kStalledFor = 8;

int soldiers_within(const std::vector<engine::GameObject*>& soldiers, const engine::GameObject& centre,
                    float radius) {
  int n = 0;
  for (const engine::GameObject* s : soldiers)
    if (glm::distance(s->transform().position(), centre.transform().position()) < radius) ++n;
  return n;
}
}  // namespace

bool autoplay_bot::use_items(engine::GameObject* target, bool on_target) {
  auto* gui = held(gui_);
  const double now = world().time().time;
  if (!gui || now < next_item_at_) return false;
  const char* key = nullptr;
  if (gui->player_health < low_health && gui->total_medic_packs > 0) {
    key = kMedicKey;
  } else {
    const std::vector<engine::GameObject*> soldiers = world().find_all_with_tag(names::tag::enemy_soldier);
    // A pressed button with nothing owned opens the store; the bot only presses for what it has. A
    // group in the sights waits for the grenade until the aim has settled on it.
    if (target && gui->total_grenade_packs > 0 &&
        soldiers_within(soldiers, *target, kGroupRadius) >= group_size) {
      if (on_target) key = kGrenadeKey;
    } else if (gui->total_air_strikes > 0) {
      for (const engine::GameObject* s : soldiers)
        if (soldiers_within(soldiers, *s, kGroupRadius) >= group_size) key = kAirStrikeKey;
      // Soldiers that stay out of sight, or that the bullets have not brought down for a while (a sniper
      // swaying on a flying gunship), are left to the jet; the jet then gets as long again to work.
      if (GameManager::soldier_killed != kills_seen_)
        kills_seen_ = GameManager::soldier_killed, kill_at_ = now;
      if (!soldiers.empty() && (now - seen_at_ > kStalledFor || now - kill_at_ > kStalledFor)) {
        key = kAirStrikeKey;
        kill_at_ = now;
      }
      // With the rockets gone a vehicle takes hundreds of bullets; the jet destroys every one at once.
      if (!world().find_all_with_tag(names::tag::Enemy).empty() && !rocket_at_hand()) key = kAirStrikeKey;
    }
  }
  if (!key) return false;
  tap_key(key);
  next_item_at_ = now + kItemPause;
  return true;
}

bool autoplay_bot::aim_at_nearest() {
  target_ = nullptr;
  auto* look = held(look_);
  if (!look) return false;
  engine::Transform& view = look->transform();
  const engine::vec3 eye = firing_eye();
  engine::GameObject* best = choose_target(eye);
  target_ = best;
  if (!best) return false;
  // With the sniper rifle a soldier is shot in the head, where one hit kills.
  auto* hand = held(hand_);
  const Gun* gun = hand ? hand->CurrentGun() : nullptr;
  const bool head = gun && gun->is_snipper && best->compare_tag(names::tag::enemy_soldier);
  const engine::vec3 point = head ? head_point(*best) : aim_point(*best);
  const engine::vec2 angles = view_angles(*look, eye, point);
  const engine::vec2 drift = lead_for_ == best ? angles - last_angles_ : engine::vec2(0);
  lead_for_ = best;
  last_angles_ = angles;
  const engine::vec2 lead = glm::clamp(drift * kLeadFrames, engine::vec2(-kMaxLead), engine::vec2(kMaxLead));
  // The view trails its angles; through the scope from a flying gunship, what the view still lacks
  // towards the target is asked for on top. Hovering, the view settles by itself and the extra would
  // only make it overshoot.
  const bool flying = last_eye_ && glm::distance(eye, *last_eye_) > kFlyingPerFrame;
  last_eye_ = eye;
  const engine::vec2 lack =
      head && flying ? angles - view_angles(*look, eye, eye + view.forward()) : engine::vec2(0);
  look->rotationXtemp = angles.x + lead.x + kCatchUp * lack.x;
  look->rotationYtemp = angles.y + lead.y + kCatchUp * lack.y;
  // A shot into cover is wasted, and two misses in a row hurt a sniper: the trigger waits until the
  // gun's own ray would hit the target.
  const float reach = gun_reach();
  if (!in_sight(physics(), eye, *best, point, reach)) return false;
  seen_at_ = world().time().time;
  // The trigger is read in the next frame, when the view has turned on: the shot must hit from the
  // view of now and from where the view's own turn takes it next.
  const engine::vec3 forward = view.forward();
  const engine::vec3 next = glm::normalize(forward + (forward - last_forward_));
  last_forward_ = forward;
  // A sniper waits a moment for the head: the zoomed view sways, and a body hit leaves a tough soldier
  // standing. A head that stays hidden is not waited for long.
  const bool need_head =
      head && health_of(*best) > gun->gun_damage && world().time().time - shot_at_ < kHeadWait;
  return on_crosshair(physics(), eye, forward, *best, reach, need_head) &&
         on_crosshair(physics(), eye, next, *best, reach, need_head);
}

float autoplay_bot::gun_reach() {
  auto* hand = held(hand_);
  const Gun* gun = hand ? hand->CurrentGun() : nullptr;
  // Without a gun in hand the bot still chooses what it would shoot at, by what it can see.
  constexpr float kEyeReach = 10000;
  return gun ? gun->range : kEyeReach;
}

bool autoplay_bot::respawn_if_affordable() {
  auto* gui = held(gui_);
  // The offer is taken once the results mode has set in: a respawn before it would be undone by the
  // results mode arriving after it.
  if (!gui || !gui->can_fill_respwan_image || InGameGUI::Mode != 2 || respawns_ >= max_respawns) return false;
  const std::string price_text = menu_ui::text_of(gui->respwan_price_text);
  int price = 0;
  const auto [end, ec] = std::from_chars(price_text.data(), price_text.data() + price_text.size(), price);
  if (ec != std::errc() || world().prefs().get_int(names::key::total_coins) < price) return false;
  ++respawns_;
  log("autoplay: respawn for " + price_text + " coins");
  gui->respwan_button_pressed(engine::Value(gui->respwan_price_text));
  return true;
}

void autoplay_bot::report() {
  const double now = world().time().time;
  if (now < next_report_at_) return;
  next_report_at_ = now + kReportEvery;
  auto* gui = held(gui_);
  auto* hand = held(hand_);
  const Gun* gun = hand ? hand->CurrentGun() : nullptr;
  log("autoplay: t " + std::to_string(int(now)) + " health " + std::to_string(gui ? gui->player_health : -1) +
      " soldiers " + std::to_string(world().count_with_tag(names::tag::enemy_soldier)) + " vehicles " +
      std::to_string(world().count_with_tag(names::tag::Enemy)) + " kills " +
      std::to_string(GameManager::soldier_killed) + " gun " + std::to_string(hand ? hand->GunIndex : -1) +
      " target " + (target_ ? target_->name() : std::string("none")) +
      (gun && gun->is_rocket_launcher ? " rockets " + std::to_string(gun->rockets_to_load()) : ""));
}

void autoplay_bot::describe(engine::TypeInfo<autoplay_bot>& t) {
  t.field("low_health", &autoplay_bot::low_health)
      .field("duck_health", &autoplay_bot::duck_health)
      .field("group_size", &autoplay_bot::group_size)
      .field("max_respawns", &autoplay_bot::max_respawns);
}

void run_autoplay(engine::App& app) {
  if (!app.options().autoplay) return;
  engine::World& w = app.world();
  if (auto* bot = w.find_object_of_type<autoplay_bot>()) {
    if (bot->mission_decided_for(kLingerAfterOutcome)) app.request_quit();
    return;
  }
  if (!w.find_object_of_type<MouseLook>()) {
    // In the main menu the bot shops first and then starts the mission.
    if (w.find_object_of_type<main_menu_1>() && !w.find_object_of_type<autoplay_shopper>())
      w.add_component<autoplay_shopper>(w.create_object("autoplay_shopper"));
    return;
  }
  w.add_component<autoplay_bot>(w.create_object("autoplay_bot")).idle = app.options().autoplay_idle;
}

bool autoplay_bot::mission_decided_for(double seconds) {
  auto* manager = held(manager_);
  if (!manager || !manager->is_game_ended()) return false;
  if (!manager->is_game_status) {
    auto* gui = held(gui_);
    if (gui && (!gui->is_game_ended || gui->can_fill_respwan_image)) return false;
  }
  const double now = world().time().unscaled_time;
  if (decided_at_ < 0) decided_at_ = now;
  return now - decided_at_ >= seconds;
}

}  // namespace game
