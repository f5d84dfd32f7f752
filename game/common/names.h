#pragma once
// Every component type name, message (operation) name, tag and profile key the game passes as a
// string is declared here once, one table per kind; call sites use these constants, and
// names_check verifies the tables against the registry and the data. The tables are X-lists so a name
// is written once and both its constant and its table entry come from it.
#include <string_view>

// clang-format off
// Component types the game reaches by name (engine and game types).
#define SKY_GAME_TYPES(X) \
  X(bird_movement_1) X(BoxCollider) X(CameraShake) X(curve_fadeout_image) X(Damage) \
  X(enemy_attacking_1) X(enemy_attacking_tower) X(enemy_bullet_mover) X(enemy_controller) \
  X(enemy_damage) X(enemy_damage_manager) X(enemy_movement1) X(enemy_movement2) \
  X(enemy_movement_tower) X(FB_Ads_Calling) X(Fb_Banner) X(Gun) X(heli_controller) \
  X(heli_static_movement) X(InGameGUI) X(Light) X(MeshCollider) X(MeshRenderer) X(MouseLook) \
  X(NimboAdsExample) X(NimboBanner) X(Parachute) X(player_damage_controller) X(read_date) X(read_date_starter) \
  X(rotate) X(Share) X(show_values) X(store_item_controller)

// Messages: operations sent by send_message (and upwards/broadcast), invoked, or called by name.
#define SKY_GAME_MESSAGES(X) \
  X(Active) X(activeate_ingame_panel) X(bombard_enemies) X(change_health) X(change_music) X(change_tex) X(Click) \
  X(close_btn_banner) X(hide_banner_nimbo) X(hide_fb_banner) X(on_btn_banner) X(show_banner_nimbo) \
  X(show_fb_banner) X(LoadBanner) \
  X(complete_tut) \
  X(consume_grenade) X(consume_rocket) X(custom_start) X(damage_is) X(destroy_me) X(disbale_ad_panel) \
  X(disbale_out_of_rocket) X(do_not_move) X(DuckBehavior) X(enable_next_wave) \
  X(enemy_dead_with_assult) X(enemy_dead_with_sniper) X(explode) X(explode_barrel) \
  X(explode_barrel_rocket) X(fade_in) X(fade_out) X(fov_radial_slider_value) X(game_is_ended) \
  X(golden_shot_stop_navmesh_agent) X(health_changes) X(hide_banner) X(hide_gun) X(hide_sniper) \
  X(hit_play_2) X(increase_speed) X(make_damage) X(make_game_end_mode) X(make_heli) X(make_hit_false) \
  X(make_humvee) X(make_tutoral_true) X(move_firing_positions) X(move_to_next_point) X(my_spawn_id) \
  X(now_move) X(open_store_panel_no) X(play_click_sound) X(play_fire_sound) X(play_generic_mission_fail) \
  X(play_golden_shot) X(play_head_shot) X(play_hit_2) X(play_hit_sound) X(play_kill_them_all) \
  X(play_mission_accomplish_sound) X(play_mission_accomplished) X(play_moving_sound) \
  X(play_player_killed_sound) X(play_request_air_strike) X(play_under_heavy_fire) X(play_wave_sound) \
  X(play_you_spotted) X(player_dead) X(player_hit) X(player_respwan) X(player_respwaned) \
  X(request_for_next_pos) X(respwan_player) X(Respwan_The_Player) X(rocket_hit) X(rotate_para) \
  X(screen_change) X(send_msg_for_game_end) X(send_msg_for_reswpan) X(set_bullet_active) \
  X(set_final_gb) X(set_final_target) X(set_game_data_values) X(set_prev_panel) X(set_spawn_id) \
  X(share_game) X(shoot_with_rpg) X(shoot_with_sniper) X(show) X(Show_Banner) X(show_banner) \
  X(show_explosion) X(show_nimbo_ad_dev) X(show_total_coins) X(start_action) X(start_ad) \
  X(start_backing) X(start_firing) X(start_killing_player) X(start_loading) X(start_loading_loaded) \
  X(start_moving) X(start_shooting) X(stop_movement) X(success_effect_completed) X(switch_gun) X(SwitchNext) \
  X(translated_text_is) X(true_bool) X(update_rocket) \
  X(game_lost_called) X(show_enemy) \
  X(barrel_shot_sound) X(building_blast_sound) X(calculate_variable_values) X(die_with_air_strike) \
  X(die_with_barrel_explosion) \
  X(die_with_building) X(disable) X(enable_mesh) X(enable_para_objs) X(make_kinematics) X(make_runable) X(play_blast_shot) \
  X(play_request_air_support) X(ThrowingGrenade) \
  X(update_soldier_killed) X(use_medic_kit) X(zoom_move_tut) X(zoom_pressed) X(Zoom_tut) \
  X(ad_the_reward) X(revive_the_reward) X(rotate_ads) X(show_CB_home) X(show_CB_ins) X(show_CB_ins_starter) \
  X(show_nimbo_ad) X(ShowFill_Fb) X(ShowInterstitial_Fb)

// Tags searched for, compared, sent to or set.
#define SKY_GAME_TAGS(X) \
  X(ads_obj) X(blocker) X(body) X(building_blocker) X(Bullet) X(custom_banner) X(dead_soldier) \
  X(custom_banner_timer) \
  X(dest_pos) X(dest_pos_active) X(dest_wand) X(Enemy) X(enemy) X(enemy_soldier) X(enemy_spawner) \
  X(env) X(fade) X(forced_failed_tut) X(gun) X(head) X(heli_spawn_pos) X(humvee_end_pos) X(humvee_spawn_pos) X(ingame_music) X(ingamegui) \
  X(interactive_sound) X(MainCamera) X(Particle) X(Player) X(quad) X(rocket_damage_controller) \
  X(store_item_controller) X(tut_manager) X(tutorial) X(Untagged) X(wood) X(zoom_panel) \
  X(boat_wandering_pos) X(heli_wandering_pos) X(player_move_points) X(double_coins)

// The tags above that the game itself gives objects while it runs.
#define SKY_GAME_TAGS_ASSIGNED(X) \
  X(blocker) X(dead_soldier) X(custom_banner) X(custom_banner_timer)

// Profile keys as X(key, read, written, first_run_default): read by the game, written by it during play,
// given a first-run value (pref_defaults) when missing. Built keys (a weapon's "weapons_unlocked_N",
// game_data's per-weapon statistics) are written and read by the same helpers and are not listed.
#define SKY_GAME_PREF_KEYS(X) \
  X(air_strike_count, true, true, true) X(consent_taken_or_not, true, true, true) \
  X(current_weapon, false, true, false) X(fake_loading_time_factor, true, false, true) \
  X(fps_text, true, true, true) X(grenade_count, true, true, true) \
  X(language_selected, true, true, false) X(level_fail_first_time_tut, true, true, false) \
  X(levels_unlocked, true, true, true) X(like_game, false, true, false) \
  X(medic_pack_count, true, true, true) X(mover_speed, true, true, false) \
  X(music_value, true, true, true) X(my_custom_level_fail_tut_purchase, true, true, false) \
  X(Playing_first_time, true, false, false) X(rand_idle, false, true, false) \
  X(rand_reaction, false, true, false) X(rand_running, false, true, false) \
  X(rate_us_pressed, true, true, true) X(rocket_count, true, true, true) X(run, true, true, false) \
  X(saved_missiles, true, true, true) X(sensitivity_value, true, true, true) \
  X(share_us_propmt, false, true, false) \
  X(shield_count, true, true, false) X(stars_value1, true, false, false) X(stars_value2, true, false, false) \
  X(stars_value3, true, false, false) \
  X(sound_value, true, true, true) X(total_coins, true, true, true) \
  X(tut, true, true, false) X(video_watched, false, false, true) X(weapon_sel_1, true, true, true) \
  X(which_country, true, false, true) X(yes_no_rate_us, false, true, true) \
  X(sen_value, true, true, false) X(Sound, true, true, false) X(Music, true, true, false) \
  X(fps_cap, true, true, true) X(dev_rel, true, true, false)
// clang-format on

namespace game::names {

#define SKY_NAME(n, ...) inline constexpr std::string_view n = #n;
namespace type {
SKY_GAME_TYPES(SKY_NAME)
}
namespace msg {
SKY_GAME_MESSAGES(SKY_NAME)
}
namespace tag {
SKY_GAME_TAGS(SKY_NAME)
}
namespace key {
SKY_GAME_PREF_KEYS(SKY_NAME)
}
#undef SKY_NAME

}  // namespace game::names
