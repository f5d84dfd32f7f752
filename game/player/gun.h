#pragma once
// The player's weapon. A gun fires by a ray from the screen centre: what was hit and how hard is
// decided at that moment, then a visible bullet carries the damage there. One component serves the
// bolt-action rifle, the automatic rifle (and rotary machine gun) and the rocket launcher; flags tell
// them apart. The gun also runs its cooldown/bolt/reload states, drives the zoom field of view,
// colours the crosshair, sways the model and keeps the clip indicator current.
#include <string>
#include <vector>

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/component_ref.h"
#include "engine/data/type_registry.h"
#include "game/common/shared_statics.h"
#include "game/player/fps_controller.h"

namespace engine {
class Animation;
class Animator;
class Camera;
}  // namespace engine

namespace game {

class InGameGUI;
class enemy_damage;
class rotate;

class Gun : public engine::Component, public Gun_statics {
 public:
  // States of `gunState`.
  static constexpr int kReady = 0, kCooldown = 1, kBolt = 2, kReloadDue = 3, kReloading = 4, kIdle = 100;
  static constexpr int kIgnoredLayer = 8;

  static inline int IndexZoom = 0;
  static inline bool Zooming = false;
  static inline bool flag_alarmed = false;

  engine::ObjectRef crosshair, crosshair_sniper;
  bool is_machine_gun = false, is_rocket_launcher = false, is_snipper = false;
  engine::ObjectRef zoom_btn, shoot_btn, MissileOuter;
  bool Active = true;
  engine::ObjectRef NormalCamera;
  float FireRate = 0.2f;
  float KickPower = 10;
  std::vector<float> ZoomFOVLists;
  float CooldownTime = 0.8f;
  float BoltTime = 0.35f;
  bool HideGunWhileZooming = true;
  std::string SoundGunFire, SoundBoltStart, SoundBoltEnd, SoundReloadStart;
  float MouseSensitive = 1;
  float MouseSensitiveZoom = 0.5f;
  bool SemiAuto = false;
  bool InfinityAmmo = true;
  int Clip = 30, ClipSize = 30, AmmoIn = 1;
  int AmmoPack = 90;
  engine::ObjectRef Shell, ShellSpawn;
  std::string IdlePose = "Idle", ShootPose = "Shoot", ReloadPose = "Reload", BoltPose = "Bolt",
              Run_anim = "Run";
  bool gun_with_animator = true;
  float range = 1500;
  engine::ObjectRef zoom_panel, non_zoom_panel;
  engine::ObjectRef golden_bullet_pos, golden_bullet_obj;
  engine::ObjectRef zoom_slider, clip_size_panel, head_shot_obj, ingame_music, player_bullet, muzzle;
  engine::ObjectRef gun_view, move_gun, rocket;
  bool hide_zoom = false;

  // Run time.
  int gunState = kIdle;
  double timefire = -1e9, cooldowntime = -1e9;
  bool boltout = false, can_bolt = false;
  float fovTemp = 60;
  engine::vec3 positionTemp{0};
  engine::quat rotationTemp{1, 0, 0, 0};
  int screen_width_mid = 640, screen_height_mid = 360;
  int clip_size_bullets = 1;
  int gun_damage = 0;
  float zoom_threshold = 25;
  float value_radial_slider = 0;
  bool called = false, once = false, zoom_pressed = false, zoom_temp_bool = false;
  int bullet_missed = 0, cons_bullet_miss = 0;
  float lerper = 0, gun_assign_speed = 0;
  int temp_gun_state = 0;
  // A rocket launcher's share of the level's rocket allowance not yet loaded. It is loaded before the
  // player's own rockets ("rocket_count"), which are spent only once it is used up.
  int level_rockets = 0;
  engine::vec3 temp_gun_view_original_pos{-0.114f, 0.156f, -0.311f};

  void awake();
  void start();
  void on_enable();
  void on_disable();
  void update();
  void fixed_update();

  void Shoot();
  void Zoom();
  void ZoomDelta(int plus);
  void Reload();
  void SetActive(bool on);
  void update_rocket();
  void increase_rockets(int n);
  // Rockets a launcher can still load: the allowance left and the player's own.
  int rockets_to_load() const { return AmmoPack + level_rockets; }
  void fov_radial_slider_value(float v) { value_radial_slider = v; }
  void run();
  void stop();
  void active_panel();
  // Tells the clip indicator the rounds left in the magazine and how many a full one holds.
  void bullet_fired();
  int rounds_left() const;
  int magazine_rounds() const;
  void alarm_enemies();
  void flash_the_muzzel();
  void FadeTo(float aValue, float aTime);
  void go_for_bolt() {}

  FPSController* motor() const { return FPSmotor_.get(); }
  engine::Camera* normal_camera() const;
  engine::Animation* clip_anim() const;

  static void describe(engine::TypeInfo<Gun>& t);
  static void reset_statics();

 private:
  // Magazine size, damage, idle clip and the reload's buttons count a gun as automatic only with both.
  bool automatic() const { return SemiAuto && InfinityAmmo; }
  void pick_magazine_and_damage();
  void run_state();
  void state_ready();
  void state_bolt();
  // How far the bolt cycle has come, 0 to 1: the bolt clip's own progress, or the share of its length
  // gone by since the bolt began, whichever is further.
  float bolt_progress() const;
  void state_reload_due();
  void state_reloading();
  void fire_ray();
  void after_shot();
  void punish_misses();
  void record_enemy_hit(engine::GameObject& collider_obj, engine::vec3 origin, engine::vec3 dir);
  bool start_golden_shot(engine::GameObject& obj, engine::vec3 point);
  void launch_bullet(engine::GameObject* target, float damage, engine::vec3 point);
  void eject_shell();
  void colour_crosshair();
  void follow_zoom_fov();
  void zoom_fraction_step(float f);
  void spin_barrel(bool up);
  // A launcher with no rockets left whose last rocket has gone from the model.
  bool out_of_rockets() const;
  // Loads the next rocket, from the allowance while it lasts.
  void load_rocket();
  // Tells the HUD the allowance's rockets left, `in_tube` being one loaded and not yet fired.
  void publish_level_rockets(int in_tube);
  void refresh_clip_view_flags();
  void cross_fade(const std::string& clip, float seconds);
  void play_sound(const std::string& clip) const;
  void send_to_all(std::string_view tag, std::string_view message) const;
  void set_crosshair_colour(const engine::ObjectRef& img, engine::vec4 c) const;
  // White: fading (or faded) after a miss.
  bool crosshair_faded() const;
  void set_zoom_param(bool on) const;
  engine::Routine flash_routine();
  engine::Routine fade_routine(float aValue, float aTime);

  engine::ComponentRef<InGameGUI> in_game_gui_;
  bool loaded_own_rocket_ = true;  // the rocket in the tube is one of the player's, spent when fired
  double bolt_started_ = 0;        // game time the current bolt cycle began
  // This bolt cycle's round is taken from Clip; a bolt cut short by a switch resumes it.
  bool bolt_paid_ = false;
  engine::ComponentRef<FPSController> FPSmotor_;
  engine::ComponentRef<rotate> rot_;
  engine::ComponentRef<enemy_damage> enemy_damage_script_;
  engine::ComponentRef<engine::Animator> anim_controller_;
};

}  // namespace game
