#pragma once
// The developer bot behind --autoplay: it plays a mission through the player's own inputs (the start
// button's key, MouseLook's aim targets, the fire and zoom buttons' keys) so a level runs headless.
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/component_ref.h"
#include "engine/data/type_registry.h"

namespace engine {
class App;
class PhysicsSystem;
}  // namespace engine

namespace game {

class DuckManager;
class GameManager;
class Gun;
class GunHanddle;
class InGameGUI;
class MouseLook;

class autoplay_bot : public engine::Component {
 public:
  bool idle = false;     // starts the mission, then leaves the controls alone
  int low_health = 40;   // a medic kit is used below this health, when one is owned
  int duck_health = 80;  // below this health the bot fights from cover, up only to fire
  int group_size = 3;    // soldiers this close together are worth a grenade or an air strike
  int max_respawns = 2;  // respawns bought with coins in one mission

  void update();
  // Whether the mission's outcome has stood for this many real seconds. A loss counts once the respawn
  // offer is over, so the run ends on the failure panel.
  bool mission_decided_for(double seconds);
  static void describe(engine::TypeInfo<autoplay_bot>& t);

 private:
  // What the bot drives, held from the first look-up; looked up again only once the held one is gone.
  template <class T>
  T* held(engine::ComponentRef<T>& ref);
  engine::ComponentRef<GunHanddle> hand_;
  engine::ComponentRef<InGameGUI> gui_;
  engine::ComponentRef<MouseLook> look_;
  engine::ComponentRef<GameManager> manager_;
  engine::ComponentRef<DuckManager> ducker_;
  engine::ObjectRef tutorial_;
  bool tutorial_looked_up_ = false;
  engine::PhysicsSystem* physics();
  engine::PhysicsSystem* physics_ = nullptr;
  bool physics_looked_up_ = false;

  void tap_key(const char* key);
  bool aim_at_nearest();
  engine::GameObject* choose_target(engine::vec3 eye);
  // Whether the rocket launcher has a rocket to fire (loaded, packed or the level's own).
  bool rocket_at_hand();
  // Presses an item button as a player would: a medic kit when hurt, a grenade at the group in the
  // sights, an air strike on any group. Returns whether it pressed one this frame.
  bool use_items(engine::GameObject* target, bool on_target);
  // Takes the rocket launcher for a vehicle while it has a rocket, the sniper rifle for a target beyond
  // the own gun's reach, and the player's own gun otherwise; only guns the player owns.
  void choose_gun(engine::GameObject* target);
  // Whether the player owns the hand's gun `gun_index` (weapon number gun_index + 1).
  bool owns(int gun_index);
  engine::vec3 transform_of_view();
  // How far the gun in hand shoots.
  float gun_reach();
  // Where shots leave from: the view's place standing up, also while it is down in cover.
  engine::vec3 firing_eye();
  // Takes a gun that has been cycling its bolt or reloading for too long down and up again. Returns
  // whether it did this frame.
  bool unjam(GunHanddle& hand, const Gun& gun);
  // Whether a pull of the trigger would fire the gun within `seconds` (0: now).
  bool ready_within(const Gun* gun, double seconds);
  // Hurt, ducks behind the cover whenever there is no shot to fire. Returns whether it pressed duck.
  bool take_cover(const Gun* gun, bool on_target);
  // The first mission's tutorial step, 0 when none runs.
  int tutorial_step();
  // At the tutorial's switching steps, takes the next gun as the step's panel asks. Returns whether
  // it acted this frame.
  bool follow_tutorial(GunHanddle& hand);
  // Writes a line on the fight's state to the log every few game seconds.
  void report();
  // Buys the respawn the offer shows when the profile's coins cover its price.
  bool respawn_if_affordable();
  int respawns_ = 0;
  double next_report_at_ = 0;
  int switched_at_step_ = 0;
  int own_gun_ = -1;  // the gun the mission started with
  double next_item_at_ = 0;
  double seen_at_ = 0;       // game time an enemy was last in sight
  double kill_at_ = 0;       // game time the bot last saw the kill count rise
  int kills_seen_ = -1;      // the kill count when the bot last looked
  double stood_up_at_ = -1;  // game time the bot last came up from cover to fire
  double busy_since_ = -1;   // game time the gun in hand began cycling its bolt or reloading
  const engine::GameObject* sniper_for_ = nullptr;  // the target the sniper rifle was taken for
  int soldier_health_ = -1;                         // a soldier's health when first met
  engine::ObjectRef chosen_;                        // the target being aimed at, kept while it stays in sight
  double shot_at_ = 0;                              // game time the kept target was chosen or last fired at
  engine::ObjectRef given_up_;  // a target with no shot found for long, passed over while there are others
  engine::GameObject* target_ = nullptr;  // the soldier aimed at this frame
  // The target's wanted view angles (yaw, pitch) last frame: the view trails a turning gunship by a few
  // frames, so the bot aims ahead by the angles' own drift.
  engine::vec2 last_angles_{0};
  engine::GameObject* lead_for_ = nullptr;
  engine::vec3 last_forward_{0, 0, 1};    // the view's facing last frame
  std::optional<engine::vec3> last_eye_;  // where shots left from last frame
  bool start_pressed_ = false;
  bool zoom_pressed_ = false;
  bool firing_ = false;
  std::string released_key_;
  double decided_at_ = -1;
};

// Installed as the program's after-frame hook: adds the bot to a mission scene once, and ends the run
// a few seconds after the mission is decided.
void run_autoplay(engine::App& app);

}  // namespace game
