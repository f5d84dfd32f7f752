/*
 * Drives the player's weapon, with one class covering bolt-action rifles, automatics, the machine
 * gun and the rocket launcher. Shoot checks the gates, casts a ray from the camera's centre, turns
 * the hit into a golden shot or a bullet carrying damage, and then charges the round. update
 * advances gunState through cooldown, bolt and reload, and eases the zoom. Clip, AmmoIn and
 * AmmoPack mean different things for the different kinds, so rounds_left and magazine_rounds are
 * what the indicator is fed from. Zoom, alarm and head-shot state is static and shared between
 * guns, and is reset by start.
 */
#include "game/player/gun.h"

#include <optional>

#include "engine/anim/animation_components.h"
#include "engine/audio/audio_components.h"
#include "engine/core/world.h"
#include "engine/physics/physics_components.h"
#include "engine/physics/physics_system.h"
#include "engine/platform/platform.h"
#include "engine/platform/platform_system.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/render_components.h"
#include "engine/ui/widgets/graphics.h"
#include "game/common/component_calls.h"
#include "game/common/names.h"
#include "game/common/ui_access.h"
#include "game/enemies/enemy_damage.h"
#include "game/hud/in_game_gui.h"
#include "game/mission/enemy_spawner.h"
#include "game/mission/game_manager.h"
#include "game/player/bullet_manager.h"
#include "game/player/clip_size_manager.h"
#include "game/player/fps_controller.h"
#include "game/player/golden_effect_controller.h"
#include "game/player/look_helpers.h"
#include "game/player/player_bullet_mover.h"
#include "game/player/rotate.h"
#include "game/profile/game_data.h"

namespace game {

namespace {
const engine::vec4 kRed{1, 0, 0, 1};
const engine::vec4 kGreen{0, 1, 0, 1};
constexpr float kJitter = 0.35f;
engine::GameObject& root_of(engine::GameObject& obj) {
  return obj.transform().root().game_object();
}
// The object a hit counts against: the hit's root, except that a live enemy carried inside a bigger
// object (a released wave still under the battlefield, a tower's cabin) stands for itself; otherwise
// the battlefield would take the damage.
engine::GameObject& hit_root(engine::GameObject& obj) {
  for (engine::Transform* t = &obj.transform(); t; t = t->parent()) {
    engine::GameObject& o = t->game_object();
    if (o.compare_tag(names::tag::enemy_soldier) || o.compare_tag(names::tag::Enemy)) return o;
  }
  return root_of(obj);
}
struct centre_ray {
  engine::vec3 origin{0}, direction{0};
  std::optional<engine::RaycastHit> hit;
};
// The ray from the main camera's centre that both aiming and the crosshair use; empty without a
// camera or physics.
std::optional<centre_ray> cast_centre_ray(engine::World& w, float range) {
  engine::Camera* cam = engine::Camera::main(w);
  auto* physics = w.find_system<engine::PhysicsSystem>();
  if (!cam || !physics) return std::nullopt;
  centre_ray r{cam->transform().position(), cam->transform().forward(), std::nullopt};
  // The mask has a single bit cleared, so the ray passes through objects on kIgnoredLayer and can
  // strike any other layer.
  r.hit = physics->raycast(r.origin, r.direction, range, ~(1u << Gun::kIgnoredLayer));
  return r;
}
}  // namespace

void Gun::awake() {
  // The rest pose is captured before fixed_update starts to sway the gun; the sway is computed
  // from it, so the offsets do not add up over time.
  positionTemp = transform().local_position();
  rotationTemp = transform().local_rotation();
  if (engine::GameObject* hud = world().find_with_tag(names::tag::ingamegui))
    in_game_gui_ = hud->get_component<InGameGUI>();
  bullet_missed = 0;
}

void Gun::start() {
  // Replaces whatever range the data gave a SemiAuto gun.
  if (SemiAuto) range = 50;
  head_shot_count = 0;
  flag_alarmed = false;
  IndexZoom = 0;
  Zooming = false;
  if (engine::Animation* a = clip_anim()) a->set_animate_off_screen(true);
  FPSmotor_ = root_of(game_object()).get_component_in_children<FPSController>();
  set_shown(zoom_panel, false);
  // fovTemp is the unzoomed view that SetActive and follow_zoom_fov return to, so it is read
  // before any zoom has changed the camera.
  if (engine::Camera* cam = normal_camera()) fovTemp = cam->field_of_view;
  // Must come before bullet_fired, which reports the magazine chosen here.
  pick_magazine_and_damage();
  bullet_fired();
  if (engine::Platform* p = engine::find_platform(world())) {
    screen_width_mid = p->screen_width() / 2;
    screen_height_mid = p->screen_height() / 2;
  }
  // Upgrade level 4 gives 5 * 4 + 20 = 40, the percentage by which a full turn of the dial narrows
  // the view.
  zoom_threshold = 5.0f * float(game_data::get_Instance(world())->zoom) + 20;
  if (is_machine_gun) {
    rot_ = game_object().get_component_in_children<rotate>(true);
    gun_assign_speed = 500;
  }
  if (engine::GameObject* z = zoom_btn.get())
    if (auto* img = z->get_component<engine::Image>(); img && !hide_zoom) img->set_enabled(true);
  engine::PrefStore& prefs = world().prefs();
  // The run animation plays while the stored key is 0, and storing 1 below keeps later starts from
  // playing it again until something resets the key.
  if (prefs.get_int(names::key::run, 0) == 0) {
    if (engine::Animator* a = anim_controller_.get(); a && gun_with_animator)
      a->set_bool("running", true);
    else if (engine::Animation* clip = clip_anim(); clip && clip->has_clip(Run_anim))
      clip->cross_fade(Run_anim, 0.1f, true);
    prefs.set_int(names::key::run, 1);
  }
}

// The magazine depends on the upgrade and the kind of gun. With an ist_clip_size of 3 a machine
// gun gets 300, another automatic 160 and the rest 3. The launcher then overrides this with one
// rocket in the tube (AmmoIn 1) and none waiting (Clip 0).
void Gun::pick_magazine_and_damage() {
  game_data* stats = game_data::get_Instance(world());
  const int c = stats->ist_clip_size;
  const int magazine = automatic() ? (is_machine_gun ? 100 * c : 50 * c + 10) : c;
  ClipSize = Clip = AmmoIn = clip_size_bullets = magazine;
  bolt_paid_ = false;
  if (is_rocket_launcher) {
    Clip = 0;
    ClipSize = AmmoIn = clip_size_bullets = 1;
    AmmoPack = world().prefs().get_int(names::key::rocket_count);
    if (InGameGUI* gui = in_game_gui_.get()) gui->update_rocket_value(AmmoPack);
    // The rocket that starts in the tube is the allowance's first when the level grants one.
    level_rockets = enemy_spawner::max_rockets;
    loaded_own_rocket_ = level_rockets <= 0;
    // With a grant of 3 the tube takes one, level_rockets drops to 2, and the display is told 2 +
    // 1 = 3. With no grant the starting rocket counts as the player's own.
    if (!loaded_own_rocket_) --level_rockets;
    publish_level_rockets(loaded_own_rocket_ ? 0 : 1);
  }
  const int d = stats->ist_damage;
  // With an ist_damage of 2 this is 60 for a machine gun, 140 for another automatic and 200 for
  // the rest. Levels 1 and 2 replace it with 150 whatever the upgrade.
  gun_damage = automatic() ? (is_machine_gun ? 20 * d + 20 : 60 * d + 20) : 100 * d;
  if (GameManager::level_no == 1 || GameManager::level_no == 2) gun_damage = 150;
}

void Gun::on_enable() {
  // Looked up here if not yet known, because enabling can come before start and the zoom and run
  // code depends on it.
  if (!anim_controller_.get()) anim_controller_ = game_object().get_component_in_children<engine::Animator>();
  set_shown(crosshair_sniper, is_snipper);
  set_shown(crosshair, !is_snipper);
  set_shown(zoom_btn, true);
  set_shown(shoot_btn, true);
  set_shown(non_zoom_panel, true);
  if (!is_rocket_launcher) {
    send_to_tag(world(), names::tag::ingamegui, names::msg::disbale_out_of_rocket);
  } else {
    AmmoPack = world().prefs().get_int(names::key::rocket_count);
    if (InGameGUI* gui = in_game_gui_.get()) gui->update_rocket_value(AmmoPack);
  }
  // Drops a cooldown, bolt or reload that a weapon switch cut short. state_ready starts the bolt
  // or reload again if AmmoIn is 0, and bolt_paid_ keeps an interrupted bolt from costing a second
  // round.
  gunState = kReady;
  bullet_fired();  // the indicator shows this gun's magazine after a switch
  if (engine::GameObject* v = gun_view.get())
    if (auto* cam = v->get_component<engine::Camera>()) cam->set_enabled(true);
}

void Gun::on_disable() {
  // Hides a flash that was still showing when the gun was put away, since flash_routine might not
  // get to do it.
  if (!is_rocket_launcher) set_shown(muzzle, false);
}

// Leaves zoom by setting the fields directly instead of calling Zoom, which is a toggle and would
// turn zoom on for a gun that was not zoomed.
void Gun::SetActive(bool on) {
  Active = on;
  game_object().set_active(on);
  Zooming = false;
  set_shown(zoom_panel, false);
  IndexZoom = 0;
  if (engine::Camera* cam = normal_camera()) cam->field_of_view = fovTemp;
}

void Gun::ZoomDelta(int plus) {
  if (!Active) return;
  if (plus > 0) {
    // The index stays within the list: with three entries it runs from 0 to 2, and further steps
    // do nothing. A plus of zero counts as a step down.
    if (IndexZoom + 1 < int(ZoomFOVLists.size())) ++IndexZoom;
  } else if (IndexZoom > 0) {
    --IndexZoom;
  }
}

void Gun::Reload() {
  set_zoom_param(false);
  // Accepted from ready alone, so a request during a cooldown, a bolt or a running reload is
  // dropped; zoom is still switched off in the animator.
  if (gunState == kReady) gunState = kReloadDue;
}

void Gun::update_rocket() {
  if (!is_rocket_launcher) return;
  AmmoPack = world().prefs().get_int(names::key::rocket_count);
  if (InGameGUI* gui = in_game_gui_.get()) gui->update_rocket_value(AmmoPack);
}

void Gun::increase_rockets(int n) {
  if (!is_rocket_launcher || n <= 0) return;
  level_rockets += n;
  // level_rockets leaves out the rocket in the tube, so one is added for it, unless that rocket is
  // the player's own or the tube is empty.
  publish_level_rockets(loaded_own_rocket_ || AmmoIn + Clip == 0 ? 0 : 1);
}

void Gun::publish_level_rockets(int in_tube) {
  if (InGameGUI* gui = in_game_gui_.get()) gui->set_rocket_remaining(level_rockets + in_tube);
}

// Rockets granted by the level are spent before the player's own. The rocket goes into Clip and
// not AmmoIn, so the bolt step that follows in state_ready is what makes it ready to fire.
void Gun::load_rocket() {
  Clip = 1;
  if (level_rockets > 0) {
    --level_rockets;
    loaded_own_rocket_ = false;
    publish_level_rockets(1);
    return;
  }
  loaded_own_rocket_ = true;
  AmmoPack = std::max(AmmoPack - 1, 0);
  if (InGameGUI* gui = in_game_gui_.get()) gui->update_rocket_value(AmmoPack);
}

void Gun::bullet_fired() {
  engine::GameObject* panel = clip_size_panel.get();
  if (!panel) return;
  // A different magazine size is taken as the sign of another gun, and last_time_bullets is set to
  // the current count so the difference does not look like rounds just fired.
  if (auto* indicator = panel->get_component<clip_size_manager>();
      indicator && indicator->magazine != magazine_rounds()) {
    // Another magazine (a start or a gun switch): nothing was fired from it yet.
    indicator->magazine = magazine_rounds();
    indicator->last_time_bullets = rounds_left();
  }
  world().send_message(*panel, names::msg::set_bullet_active, engine::Value(int32_t(rounds_left())));
}

int Gun::rounds_left() const {
  // The indicator reads empty from the moment a reload is due, even though the fields may still
  // hold rounds that are being replaced.
  if (gunState == kReloadDue || gunState == kReloading) return 0;
  // An automatic still fires the shot that finds the magazine empty; a bolt-action rifle holds the
  // rounds ready plus its bolt cycles left.
  if (SemiAuto) return Clip + 1;
  // Three rounds ready and three bolt cycles of three make 3 + 3 * 3 = 12, which agrees with
  // magazine_rounds: 3 * (3 + 1).
  return AmmoIn + Clip * clip_size_bullets;
}

int Gun::magazine_rounds() const {
  if (is_rocket_launcher) return 1;
  if (SemiAuto) return ClipSize + 1;
  return clip_size_bullets * (ClipSize + 1);
}

void Gun::alarm_enemies() {
  send_to_all(names::tag::enemy_soldier, names::msg::start_shooting);
  if (engine::GameObject* m = ingame_music.get())
    world().send_message(*m, names::msg::change_music, int32_t(2));
}

void Gun::flash_the_muzzel() {
  start_routine(flash_routine(), "flash_the_muzzel");
}

engine::Routine Gun::flash_routine() {
  set_shown(muzzle, true);
  co_await engine::wait_seconds(0.05f);
  set_shown(muzzle, false);
}

void Gun::FadeTo(float aValue, float aTime) {
  // An earlier fade is stopped first, or two routines would write different alphas to the same
  // images.
  stop_routine("FadeTo");
  start_routine(fade_routine(aValue, aTime), "FadeTo");
}

engine::Routine Gun::fade_routine(float aValue, float aTime) {
  // The crosshair's strokes are images below its object; the object is looked up each frame, as it may
  // be gone by a later one.
  const engine::ObjectRef target = crosshair;
  auto images = [&target] {
    engine::GameObject* o = target.get();
    return o ? o->get_components_in_children<engine::Image>(true) : std::vector<engine::Image*>{};
  };
  const std::vector<engine::Image*> first = images();
  if (first.empty()) co_return;
  // The first image's alpha is the starting point for the whole crosshair. From 1 to 0.2 over 0.5
  // s, t is 0.5 after 0.25 s and the alpha 0.6.
  const float from = first.front()->color.a;
  // The floor on aTime avoids a division by zero; a duration of 0 reaches the end on the next
  // frame.
  for (float t = 0;; t += world().delta_time() / std::max(aTime, 1e-4f)) {
    const std::vector<engine::Image*> now = images();
    if (now.empty()) co_return;
    for (engine::Image* img : now)
      img->color = engine::vec4(1, 1, 1, engine::lerp(from, aValue, std::min(t, 1.0f)));
    if (t >= 1) co_return;
    co_await engine::next_frame();
  }
}

void Gun::Shoot() {
  // Fire needs an active gun in the ready state, a round in AmmoIn and more than FireRate seconds
  // since the last shot: with 0.1, a shot at 2.0 blocks the next until after 2.1.
  if (!Active || world().time().time <= timefire + FireRate || gunState != kReady || AmmoIn <= 0) return;
  // A held trigger would otherwise launch a second golden bullet and a second slow-motion camera.
  if (golden_effect_controller::is_golden_bullet) return;
  if (FPSController* m = motor()) m->Stun(KickPower);
  play_sound(SoundGunFire);
  if (is_rocket_launcher) {
    set_shown(rocket, false);
    if (InGameGUI* gui = in_game_gui_.get()) {
      // The rocket's origin decides which counter the display changes: an own rocket is reported
      // as used, while a granted one is shown by publishing the allowance with nothing in the
      // tube.
      if (loaded_own_rocket_)
        gui->rocket_used();
      else
        publish_level_rockets(0);
    }
  }
  if (SemiAuto) flash_the_muzzel();
  fire_ray();
  // Runs however fire_ray ended, so a shot into empty sky costs its round and its cooldown too.
  after_shot();
}

// Sorts a hit into head, blocker, golden shot, enemy or anything else. The order matters: a head
// is first swapped for the soldier that owns it, and the golden shot is tried before the ordinary
// enemy case because it takes that case's place.
void Gun::fire_ray() {
  const std::optional<centre_ray> ray = cast_centre_ray(world(), range);
  if (!ray) return;
  const engine::vec3 origin = ray->origin;
  const engine::vec3 dir = ray->direction;
  const std::optional<engine::RaycastHit>& hit = ray->hit;
  engine::GameObject* collider_obj = hit ? hit->object.get() : nullptr;
  if (!collider_obj) {
    // Nothing struck: the miss is counted, but soldiers are not alarmed, the run of consecutive
    // misses is unchanged and no bullet is launched.
    ++bullet_missed;
    return;
  }
  // The first shot to strike anything, even scenery, wakes the soldiers; the flag keeps later
  // shots from repeating the message.
  if (!flag_alarmed) {
    flag_alarmed = true;
    alarm_enemies();
  }
  engine::GameObject* obj = collider_obj;
  float damage = 0;
  if (obj->compare_tag(names::tag::head)) {
    if (head_shot_obj.get()) {
      ++head_shot_count;
      set_shown(head_shot_obj, true);
      send_to_tag(world(), names::tag::interactive_sound, names::msg::play_head_shot);
    } else {
      log("head shot blip is missing");
    }
    // obj becomes the owner before its tag is read below, so a head also passes the enemy case:
    // with a gun_damage of 200 the bullet carries 1000 + 200 = 1200.
    obj = &hit_root(*obj);
    cons_bullet_miss = 0;
    damage = 1000;
  }
  const std::string& tag = obj->tag();
  const bool enemy_tag = tag == "Enemy" || tag == "enemy_soldier" || tag == "body";
  if (tag == "blocker") {
    ++bullet_missed;
    ++cons_bullet_miss;
  } else if (start_golden_shot(*obj, hit->point)) {
    record_enemy_hit(*collider_obj, origin, dir);
    // The golden bullet stands in for the ordinary one, so the method ends here; a rocket launcher
    // goes on and launches its rocket as well.
    if (!is_rocket_launcher) {
      punish_misses();
      return;
    }
  } else if (enemy_tag) {
    record_enemy_hit(*collider_obj, origin, dir);
    obj = &hit_root(*obj);
    cons_bullet_miss = 0;
    damage += float(gun_damage);
  } else {
    ++bullet_missed;
    ++cons_bullet_miss;
  }
  launch_bullet(obj, damage, hit->point);
  punish_misses();
}

// Returns false to let the hit go on as an ordinary one. The store is asked first, then the struck
// object is traced to its soldier; nothing is frozen or spawned until both agree.
bool Gun::start_golden_shot(engine::GameObject& obj, engine::vec3 point) {
  bullet_manager* store = Singleton<bullet_manager>::get_Instance(world());
  if (!store || !store->should_golden_bullet()) return false;
  // A limb counts as well as the soldier itself (the last soldier is usually hit in a limb), but only a
  // limb of that live soldier: a corpse's limbs are still tagged "body" and a golden shot there kills
  // nothing.
  if (!hit_root(obj).compare_tag(names::tag::enemy_soldier)) return false;
  send_to_all(names::tag::enemy_soldier, names::msg::golden_shot_stop_navmesh_agent);
  if (engine::GameObject* tmpl = golden_bullet_obj.get()) {
    const engine::vec3 at =
        golden_bullet_pos.get() ? golden_bullet_pos.get()->transform().position() : transform().position();
    engine::GameObject& gb = world().instantiate(*tmpl, at, engine::quat_identity);
    // The point sets where the bullet flies and the object decides who takes the blow, so both are
    // sent right after creation, ahead of the flight's end.
    world().send_message(gb, names::msg::set_final_target, point);
    world().send_message(gb, names::msg::set_final_gb, obj.ref());
  }
  cons_bullet_miss = 0;
  return true;
}

// Leaves the shot's ray and the struck body part on the soldier's health component before any
// bullet carries damage to it. It needs a ragdoll part with an enemy_damage at or above it, and
// otherwise records nothing.
void Gun::record_enemy_hit(engine::GameObject& collider_obj, engine::vec3 origin, engine::vec3 dir) {
  engine::Ragdoll* doll = engine::Ragdoll::of_part(collider_obj);
  if (!doll) return;
  auto* health = collider_obj.get_component_in_parent<enemy_damage>();
  if (!health) return;
  health->ray = shot_ray{origin, dir};
  health->parts = {doll->part_index(collider_obj)};
  enemy_damage_script_ = health;
}

void Gun::launch_bullet(engine::GameObject* target, float damage, engine::vec3 point) {
  engine::GameObject* tmpl = player_bullet.get();
  if (!tmpl) return;
  const engine::vec3 from =
      MissileOuter.get() ? MissileOuter.get()->transform().position() : transform().position();
  engine::GameObject& b = world().instantiate(*tmpl, from, engine::quat_identity);
  auto* mover = b.get_component<player_bullet_mover>();
  if (!mover) return;
  // The bullet carries its victim and damage with it, so the hit was decided by the ray and not by
  // what the bullet meets on its way.
  mover->target_object = target ? target->ref() : engine::ObjectRef();
  mover->damage_is = damage;
  engine::Random& r = world().random();
  // A point at exactly the origin is read as no point, and the bullet is aimed 150 units ahead of
  // the camera along the gun's forward direction.
  if (point == engine::vec3(0)) {
    engine::Camera* cam = engine::Camera::main(world());
    mover->target = (cam ? cam->transform().position() : engine::vec3(0)) + 150.0f * transform().forward();
  } else {
    // Scatters the end point by up to 0.35 on each axis; the damage is already fixed, so this
    // changes only where the bullet is seen to go.
    mover->target = point + engine::vec3(r.range(-kJitter, kJitter), r.range(-kJitter, kJitter),
                                         r.range(-kJitter, kJitter));
  }
}

void Gun::punish_misses() {
  // fire_ray adds at most one miss per shot and calls this after adding it, so the count is caught
  // at exactly 2 and starts again from 0.
  if (cons_bullet_miss != 2 || !flag_alarmed) return;
  cons_bullet_miss = 0;
  // Two misses in a row hurt the player just with an InfinityAmmo gun that is neither a machine
  // gun nor SemiAuto: 12 up to level 7, 6 from level 8.
  if (InfinityAmmo && !is_machine_gun && !SemiAuto)
    send_to_tag(world(), names::tag::Player, names::msg::make_damage,
                GameManager::level_no <= 7 ? 12.0f : 6.0f);
}

void Gun::after_shot() {
  if (is_machine_gun) spin_barrel(true);
  boltout = false;
  if (engine::Animation* a = clip_anim()) {
    a->stop();
    if (a->has_clip(ShootPose)) a->play(ShootPose);
  }
  timefire = cooldowntime = world().time().time;
  can_bolt = false;
  // A SemiAuto gun stays ready and counts in Clip, with AmmoIn refilled so that Shoot's test
  // passes; FireRate alone spaces its shots. Another gun spends AmmoIn and goes through a
  // cooldown, and its shell is ejected later, during the bolt.
  if (SemiAuto) {
    eject_shell();
    // The shot that finds Clip at 0 is still fired and then asks for the reload, so a Clip of 160
    // gives 161 shots.
    if (Clip < 1) {
      gunState = kReloadDue;
    } else {
      AmmoIn = clip_size_bullets;
      --Clip;
    }
  } else {
    gunState = kCooldown;
    --AmmoIn;
  }
  bullet_fired();
}

void Gun::eject_shell() {
  engine::GameObject* tmpl = Shell.get();
  engine::GameObject* spawn = ShellSpawn.get();
  if (!tmpl || !spawn) return;
  engine::Transform& at = spawn->transform();
  engine::GameObject& s = world().instantiate(*tmpl, at.position(), at.rotation());
  if (auto* body = s.get_component<engine::Rigidbody>()) {
    body->add_force(at.right() * 2.0f);
    engine::Random& r = world().random();
    body->add_torque(10.0f * engine::vec3(r.range(0.f, 360.f), r.range(0.f, 360.f), r.range(0.f, 360.f)));
  }
  // Shells clear themselves away after 5 s, or they would pile up with sustained fire.
  world().destroy(s, 5);
}

void Gun::update() {
  colour_crosshair();
  // Stops here while the launcher has nothing to load, so the state machine and zoom stand still;
  // once rockets are added the test fails and update goes on.
  if (out_of_rockets()) {
    if (InGameGUI* gui = in_game_gui_.get()) gui->rocket_finished();
    return;
  }
  engine::Camera* cam = normal_camera();
  if (FPSController* m = motor(); HideGunWhileZooming && m && cam && cam->enabled()) m->HideGun(!Zooming);
  refresh_clip_view_flags();
  if (zoom_pressed) {
    engine::Animator* a = anim_controller_.get();
    // Waits until the zoom animation has played through before the tutorial message goes out, and
    // once limits that to a single time until Zoom switches off.
    if (a && a->current_state_is("state1") && a->current_state_normalized_time() >= 1 && !once) {
      if (world().prefs().get_int(names::key::tut) == 2)
        send_to_tag(world(), names::tag::tutorial, names::msg::zoom_move_tut);
      zoom_temp_bool = once = true;
      zoom_pressed = false;
    }
  }
  // The states below are timed by the clips, so without an Animation component none of them
  // advance.
  if (!clip_anim() || !Active) return;
  spin_barrel(false);
  run_state();
  if (FPSController* m = motor()) {
    // Uses the MouseSensitiveZoom from the previous frame, as follow_zoom_fov computes the new one
    // afterwards.
    m->sensitivityXMult = m->sensitivityYMult = Zooming ? MouseSensitiveZoom : MouseSensitive;
    m->Noise = Zooming;
  }
  follow_zoom_fov();
  // Sound slows with time but not below half pitch: a time scale of 0.1 still plays at 0.5.
  if (auto* src = game_object().get_component<engine::AudioSource>())
    src->pitch = std::max(world().time().time_scale, 0.5f);
}

// The rocket model doubles as the sign of a loaded tube: Shoot hides it and the reload shows it
// again. A launcher with nothing left to load but its last rocket still in the tube is therefore
// not out.
bool Gun::out_of_rockets() const {
  engine::GameObject* rocket_model = rocket.get();
  return is_rocket_launcher && rockets_to_load() == 0 && rocket_model && !rocket_model->active_self();
}

void Gun::refresh_clip_view_flags() {
  engine::Animation* a = clip_anim();
  if (!a) return;
  if (a->has_clip(ShootPose) && a->normalized_time(ShootPose) > 0.9f) can_bolt = true;
  if (a->has_clip(BoltPose) && a->normalized_time(BoltPose) > 0.9f) {
    set_shown(zoom_btn, true);
    set_shown(shoot_btn, true);
  }
  // The rocket model appears 40% into the reload clip, before state_reloading has loaded the
  // round.
  if (is_rocket_launcher && rockets_to_load() > 0 && a->has_clip(ReloadPose) &&
      a->normalized_time(ReloadPose) >= 0.4f)
    set_shown(rocket, true);
}

void Gun::colour_crosshair() {
  const std::optional<centre_ray> ray = cast_centre_ray(world(), range);
  if (!ray) return;
  engine::GameObject* obj = ray->hit ? ray->hit->object.get() : nullptr;
  if (obj) {
    // Red is for anything belonging to a live soldier and for objects tagged wood; the rest,
    // vehicles included, shows green.
    const bool enemy =
        hit_root(*obj).compare_tag(names::tag::enemy_soldier) || obj->compare_tag(names::tag::wood);
    stop_routine("FadeTo");  // a fade running from an earlier miss would paint over the colour
    set_crosshair_colour(crosshair, enemy ? kRed : kGreen);
    set_crosshair_colour(crosshair_sniper, enemy ? kRed : kGreen);
    return;
  }
  set_crosshair_colour(crosshair_sniper, kGreen);
  if (SemiAuto) {
    // Once per miss: restarted every frame the fade would never get past its first step.
    if (!crosshair_faded()) FadeTo(0.2f, 0.5f);
  } else {
    // A red plain crosshair over empty sky would still say "on target".
    set_crosshair_colour(crosshair, kGreen);
  }
}

bool Gun::crosshair_faded() const {
  engine::GameObject* obj = crosshair.get();
  engine::Image* img = obj ? obj->get_component_in_children<engine::Image>(true) : nullptr;
  // The fade paints the images white and changes their alpha, while the aiming colours are red or
  // green. White therefore means a fade has already begun, and a missing image counts as faded so
  // that none is started.
  return !img || engine::vec3(img->color) == engine::vec3(1);
}

void Gun::set_crosshair_colour(const engine::ObjectRef& ref, engine::vec4 c) const {
  engine::GameObject* obj = ref.get();
  if (!obj) return;
  for (auto* img : obj->get_components_in_children<engine::Image>(true)) img->color = c;
}

// A bolt-action shot goes from ready to cooldown and back, then through the bolt once AmmoIn is
// empty, and through reload due and reloading once Clip is empty too. kIdle, set by run, has no
// case and so holds the gun still until stop is called.
void Gun::run_state() {
  switch (gunState) {
    case kReady:
      state_ready();
      break;
    case kCooldown:
      if (world().time().time >= cooldowntime + CooldownTime) gunState = kReady;
      break;
    case kBolt:
      state_bolt();
      break;
    case kReloadDue:
      state_reload_due();
      break;
    case kReloading:
      state_reloading();
      break;
    default:
      break;
  }
}

void Gun::state_ready() {
  cross_fade(automatic() ? ShootPose : IdlePose, 1);
  if (AmmoIn >= 1) return;
  // A bolt already paid for is finished even with Clip at 0; without that test the round taken for
  // it would be lost to a reload.
  if (Clip < 1 && !bolt_paid_) {
    gunState = kReloadDue;
    return;
  }
  // Straight to the clip: a bolt clip still fading out (from a bolt cut short by a weapon switch) counts
  // as playing and would be left to fade away.
  if (engine::Animation* a = clip_anim(); a && a->has_clip(BoltPose)) a->cross_fade(BoltPose, 0.5f, true);
  gunState = kBolt;
  bolt_started_ = world().time().time;
  if (FPSController* m = motor(); m && Zooming) {
    m->CameraForceRotation({0, 0, 20});
    m->Stun(0.2f);
  }
  play_sound(SoundBoltStart);
  // The round cycle is paid at the start of the bolt and bolt_paid_ remembers it, so a bolt begun
  // again after a weapon switch is free.
  if (!bolt_paid_) --Clip;
  bolt_paid_ = true;
}

// Returns the fraction of the bolt done, the larger of the clip's own progress and the time
// passed. A 1.2 s clip at speed 2 lasts 0.6 s, so 0.54 s after the start this gives at least 0.9.
// Without a usable clip it returns 1 and the bolt ends at once.
float Gun::bolt_progress() const {
  engine::Animation* a = clip_anim();
  if (!a || !a->has_clip(BoltPose)) return 1.0f;
  const float speed = a->speed(BoltPose);
  const float length = speed > 0 ? a->length(BoltPose) / speed : 0.0f;
  if (length <= 0) return 1.0f;
  // A clip stopped or replaced under the bolt never reports its end; its length passing still ends it.
  const float elapsed = float(world().time().time - bolt_started_) / length;
  return std::max(a->normalized_time(BoltPose), elapsed);
}

void Gun::state_bolt() {
  const float t = bolt_progress();
  // boltout, cleared by after_shot, limits this to one shell per shot although the condition holds
  // for many frames.
  if (t > BoltTime && Shell.get() && ShellSpawn.get() && !boltout) {
    eject_shell();
    boltout = true;
    if (FPSController* m = motor(); m && Zooming) {
      m->CameraForceRotation({0, 0, -5});
      m->Stun(0.1f);
    }
  }
  if (t <= 0.9f) return;
  gunState = kReady;
  set_shown(zoom_btn, true);
  set_shown(shoot_btn, true);
  // The gun can fire again just from here: AmmoIn was 0 through the whole bolt, and clearing
  // bolt_paid_ makes the next one cost its round.
  AmmoIn = clip_size_bullets;
  bolt_paid_ = false;
  bullet_fired();
  cross_fade(IdlePose, 0.3f);
  play_sound(SoundBoltEnd);
}

// Repeats each frame until a reload can start, so a gun without ammunition waits here with its
// buttons hidden and carries on when AmmoPack grows.
void Gun::state_reload_due() {
  if (Zooming) Zoom();
  set_shown(zoom_btn, false);
  set_shown(shoot_btn, false);
  if (out_of_rockets()) {
    set_shown(zoom_btn, true);
    set_shown(shoot_btn, true);
  }
  engine::Animation* a = clip_anim();
  // InfinityAmmo guns also need an AmmoPack of at least 1 to begin, though their reload does not
  // take anything from it.
  if (a && a->has_clip(ReloadPose) && (is_rocket_launcher ? rockets_to_load() : AmmoPack) >= 1) {
    a->cross_fade(ReloadPose, 1, true);
    gunState = kReloading;
    Zooming = false;
    play_sound(SoundReloadStart);
  }
}

void Gun::state_reloading() {
  engine::Animation* a = clip_anim();
  // The reload is complete at 90% of the clip; leaving earlier keeps the state and tries again
  // next frame.
  if (!a || !a->has_clip(ReloadPose) || a->normalized_time(ReloadPose) < 0.9f) return;
  gunState = kReady;
  // Other guns still have AmmoIn at 0 here and go on to the bolt, which shows the buttons when it
  // ends.
  if (automatic()) {
    set_shown(zoom_btn, true);
    set_shown(shoot_btn, true);
  }
  if (InfinityAmmo) {
    Clip = ClipSize;
  } else if (is_rocket_launcher) {
    load_rocket();
  } else {
    // A last reload may be partial: with 7 in the pack and a ClipSize of 5 the first gives 5 and
    // leaves 2, the next gives 2 and leaves 0.
    Clip = std::min(AmmoPack, ClipSize);
    AmmoPack = std::max(AmmoPack - ClipSize, 0);
  }
  bullet_fired();
}

void Gun::Zoom() {
  Zooming = !Zooming;
  if (Zooming) {
    set_zoom_param(true);
    zoom_pressed = true;
    // The machine gun's panels are switched by follow_zoom_fov instead, so they are left alone
    // here.
    if (is_machine_gun) return;
    set_shown(non_zoom_panel, false);
    if (!SemiAuto && !is_rocket_launcher) {
      set_shown(zoom_panel, true);
      set_shown(crosshair_sniper, false);
    }
    return;
  }
  // Clears the tutorial wait as well, so the next zoom starts it afresh.
  zoom_pressed = once = zoom_temp_bool = false;
  set_zoom_param(false);
  set_shown(zoom_panel, false);
  set_shown(non_zoom_panel, true);
  if (is_snipper) set_shown(crosshair_sniper, true);
}

void Gun::follow_zoom_fov() {
  engine::Camera* cam = normal_camera();
  if (!cam) return;
  if (!Zooming) {
    // Closes a tenth of the gap per update: going from 20 back to 60 the view passes 24 and then
    // 27.6.
    cam->field_of_view += (fovTemp - cam->field_of_view) / 10;
    return;
  }
  if (ZoomFOVLists.empty()) return;
  // IndexZoom is shared between guns and their lists may differ in length, so it is held within
  // this one.
  const float L = ZoomFOVLists[std::clamp(IndexZoom, 0, int(ZoomFOVLists.size()) - 1)];
  // Narrower views turn more slowly: at 30 degrees the factor is 0.016 * 30 = 0.48 of the normal
  // sensitivity.
  MouseSensitiveZoom = MouseSensitive * 0.16f / 10 * L;
  const float f = std::clamp(value_radial_slider * 0.01f, -1.f, 1.f);
  zoom_fraction_step(f);
  // Each step of the list sets the view, and the dial narrows it further by up to the zoom upgrade's
  // share of it (an upward drag widens it): every step and every turn of the dial shows.
  const float target = std::clamp(L * (1 - f * zoom_threshold / 100), 1.f, std::max(fovTemp, L));
  // For a list step of 30, a half-turned dial and a threshold of 40, the target is 30 * (1 - 0.5 *
  // 0.4) = 24.
  cam->field_of_view += (target - cam->field_of_view) / 10;
  if (is_machine_gun) {
    set_shown(non_zoom_panel, false);
    set_shown(zoom_panel, true);
  }
}

// Reports the dial crossing 5% and not its position; called remembers which side it was last on,
// so holding it at 20% sends one fade and turning it back sends one more along with the movement
// messages.
void Gun::zoom_fraction_step(float f) {
  if (f >= 0.05f && !called) {
    send_to_tag(world(), names::tag::fade, names::msg::fade_in);
    called = true;
  } else if (f <= 0.05f && called) {
    send_to_tag(world(), names::tag::fade, names::msg::fade_in);
    world().send_message_upwards(game_object(), names::msg::zoom_pressed);
    send_to_tag(world(), names::tag::Player, names::msg::now_move);
    called = false;
  }
}

void Gun::spin_barrel(bool up) {
  rotate* spinner = rot_.get();
  if (!is_machine_gun) return;
  const float dt = world().delta_time();
  const bool held = up || world().input().key("f");
  // Set from lerper before lerper changes, so the barrel's speed trails by one call.
  if (spinner) spinner->speed = engine::lerp(0.f, gun_assign_speed, lerper);
  // Spins up at 50 per second, full after 0.02 s, and runs down over a whole second once neither a
  // shot nor the key drives it.
  lerper = held ? engine::move_towards(lerper, 1.f, 50 * dt) : engine::move_towards(lerper, 0.f, dt);
}

void Gun::fixed_update() {
  FPSController* m = motor();
  if (!Active || !m) return;
  // Half the walking speed, capped at 10, picks the bob: a speed of 6 gives 3 and the strong one,
  // 3 gives 1.5 and the middle one, and 1 gives 0.5, which stops the rhythm.
  const float s = std::clamp(m->character_speed() * 0.5f, 0.f, 10.f);
  float freq = 1, amp = 0.1f;
  if (s > 2) {
    freq = 1.4f;
    amp = 0.2f;
  } else if (s < 1) {
    freq = 0;
    amp = 0.05f;
  }
  const float t = float(world().time().time);
  const float dt = world().delta_time();
  transform().set_local_position(
      engine::lerp(transform().local_position(), positionTemp + walk_bob(amp, freq, t), 4 * dt));
  const engine::vec3 rest = engine::to_euler(rotationTemp);
  // The turn difference tilts the gun on two axes and sideways movement rolls it by up to 7
  // degrees per unit of direction, measured from the rest rotation.
  const engine::vec3 aim = rest + engine::vec3(m->rotationDif.x, m->rotationDif.y, 7 * m->direction.x);
  transform().set_local_rotation(engine::slerp(transform().local_rotation(), engine::euler(aim), 3 * dt));
}

void Gun::run() {
  engine::Animator* a = anim_controller_.get();
  if (a) a->set_bool("zooming", false);
  // Zoom is left before the state is overwritten, which also restores the panels that zooming had
  // hidden.
  if (Zooming) Zoom();
  if (a) {
    a->set_bool("running", true);
  } else {
    cross_fade(Run_anim, 0.1f);
    temp_gun_state = gunState;
    if (engine::GameObject* v = gun_view.get(); v && move_gun.get())
      v->transform().set_position(
          engine::move_towards(v->transform().position(), move_gun.get()->transform().position(), 5));
  }
  // kIdle blocks Shoot, Reload and the state machine while the player runs.
  gunState = kIdle;
  if (InGameGUI* gui = in_game_gui_.get()) gui->deactive_ingame_panel();
}

void Gun::stop() {
  // A reload interrupted by the run starts over, since its clip was replaced; other states resume
  // as ready and are sorted out by state_ready.
  gunState = temp_gun_state == kReloading ? kReloadDue : kReady;
}

void Gun::active_panel() {
  if (InGameGUI* gui = in_game_gui_.get()) gui->activeate_ingame_panel();
  // The player is in a new position, so the next hit alarms the soldiers again.
  flag_alarmed = false;
  if (engine::Animator* a = anim_controller_.get())
    a->set_bool("running", false);
  else if (engine::GameObject* v = gun_view.get())
    v->transform().set_local_position(temp_gun_view_original_pos);
  cross_fade(ShootPose, 1);
}

engine::Camera* Gun::normal_camera() const {
  return engine::ComponentRef<engine::Camera>(NormalCamera).get();
}

engine::Animation* Gun::clip_anim() const {
  return game_object().get_component_in_children<engine::Animation>(true);
}

void Gun::cross_fade(const std::string& clip, float seconds) {
  engine::Animation* a = clip_anim();
  if (!a || !a->has_clip(clip)) return;
  // state_ready asks for its pose every frame; restarting a clip that is already playing would
  // hold it at its beginning.
  if (!a->is_playing(clip)) a->cross_fade(clip, seconds, true);
}

void Gun::play_sound(const std::string& clip) const {
  if (clip.empty()) return;
  if (auto* src = game_object().get_component<engine::AudioSource>()) src->play_one_shot(clip);
}

void Gun::set_zoom_param(bool on) const {
  if (engine::Animator* a = anim_controller_.get()) a->set_bool("zooming", on);
}

void Gun::send_to_all(std::string_view tag, std::string_view message) const {
  // Sends to every object with the tag at the time of the call; soldiers that appear later do not
  // get the message.
  for (engine::GameObject* obj : world().find_all_with_tag(tag)) world().send_message(*obj, message);
}

void Gun::reset_statics() {
  IndexZoom = 0;
  Zooming = false;
  flag_alarmed = false;
  head_shot_count = 0;
}

void Gun::describe(engine::TypeInfo<Gun>& t) {
  using G = Gun;
  t.field("crosshair", &G::crosshair)
      .field("crosshair_sniper", &G::crosshair_sniper)
      .field("is_machine_gun", &G::is_machine_gun)
      .field("is_rocket_launcher", &G::is_rocket_launcher)
      .field("is_snipper", &G::is_snipper)
      .field("zoom_btn", &G::zoom_btn)
      .field("shoot_btn", &G::shoot_btn)
      .field("MissileOuter", &G::MissileOuter)
      .field("Active", &G::Active)
      .field("NormalCamera", &G::NormalCamera)
      .field("FireRate", &G::FireRate)
      .field("KickPower", &G::KickPower)
      .field("ZoomFOVLists", &G::ZoomFOVLists)
      .field("CooldownTime", &G::CooldownTime)
      .field("BoltTime", &G::BoltTime)
      .field("HideGunWhileZooming", &G::HideGunWhileZooming)
      .field("SoundGunFire", &G::SoundGunFire)
      .field("SoundBoltStart", &G::SoundBoltStart)
      .field("SoundBoltEnd", &G::SoundBoltEnd)
      .field("SoundReloadStart", &G::SoundReloadStart)
      .field("MouseSensitive", &G::MouseSensitive)
      .field("MouseSensitiveZoom", &G::MouseSensitiveZoom)
      .field("SemiAuto", &G::SemiAuto)
      .field("InfinityAmmo", &G::InfinityAmmo)
      .field("Clip", &G::Clip)
      .field("ClipSize", &G::ClipSize)
      .field("AmmoIn", &G::AmmoIn)
      .field("AmmoPack", &G::AmmoPack)
      .field("level_rockets", &G::level_rockets)
      .field("Shell", &G::Shell)
      .field("ShellSpawn", &G::ShellSpawn)
      .field("IdlePose", &G::IdlePose)
      .field("ShootPose", &G::ShootPose)
      .field("ReloadPose", &G::ReloadPose)
      .field("BoltPose", &G::BoltPose)
      .field("Run_anim", &G::Run_anim)
      .field("gun_with_animator", &G::gun_with_animator)
      .field("range", &G::range)
      .field("zoom_panel", &G::zoom_panel)
      .field("non_zoom_panel", &G::non_zoom_panel)
      .field("golden_bullet_pos", &G::golden_bullet_pos)
      .field("golden_bullet_obj", &G::golden_bullet_obj)
      .field("zoom_slider", &G::zoom_slider)
      .field("clip_size_panel", &G::clip_size_panel)
      .field("head_shot_obj", &G::head_shot_obj)
      .field("ingame_music", &G::ingame_music)
      .field("player_bullet", &G::player_bullet)
      .field("muzzle", &G::muzzle)
      .field("gun_view", &G::gun_view)
      .field("move_gun", &G::move_gun)
      .field("rocket", &G::rocket)
      .field("hide_zoom", &G::hide_zoom)
      .operation("Shoot", &G::Shoot)
      .operation("Zoom", &G::Zoom)
      .operation("ZoomDelta", &G::ZoomDelta)
      .operation("Reload", &G::Reload)
      .operation("SetActive", &G::SetActive)
      .operation("update_rocket", &G::update_rocket)
      .operation("increase_rockets", &G::increase_rockets)
      .operation("fov_radial_slider_value", &G::fov_radial_slider_value)
      .operation("run", &G::run)
      .operation("stop", &G::stop)
      .operation("active_panel", &G::active_panel)
      .operation("bullet_fired", &G::bullet_fired)
      .operation("alarm_enemies", &G::alarm_enemies)
      .operation("flash_the_muzzel", &G::flash_the_muzzel)
      .operation("go_for_bolt", &G::go_for_bolt);
}

}  // namespace game
