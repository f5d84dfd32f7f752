#pragma once
// The developer bot's visit to the main menu before a mission: it opens the level given on the command
// line, spends the profile's coins in the weapon screen and the item store by pressing their buttons
// (the same operations a player's taps reach), then starts the mission with its chosen gun.
//
// What it buys, in order, each only while the coins cover it: the sniper rifle, then the rocket
// launcher (keeping four times `respawn_reserve` coins); then, keeping `respawn_reserve` coins, the upgrades
// of the gun it plays (damage, then clip size, then zoom) on the upgrade screen's stats tab; then medic
// kits up to `medic_kits` and air strikes up to `air_strikes` (keeping `reserve` coins: a kit restores
// for 60 coins the health a respawn gives for 200), grenades up to `grenades` (keeping
// `respawn_reserve`, so a lost try leaves a respawn's price for the next); last, from coins beyond four
// respawns' price, one more air strike for every `levels_per_air_strike` levels, up to `max_air_strikes`.
#include <optional>
#include <string_view>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace engine {
class Button;
}

namespace game {

class weapon_selection;

class autoplay_shopper : public engine::Component {
 public:
  int reserve = 0;
  int respawn_reserve = 200;  // one respawn's price, kept when buying upgrades
  int medic_kits = 4;
  int air_strikes = 2;
  int levels_per_air_strike = 6;
  int max_air_strikes = 8;
  int grenades = 3;
  int play_weapon = 1;  // the gun the mission starts with; the bot takes the others as targets ask

  void update();
  static void describe(engine::TypeInfo<autoplay_shopper>& t);

 private:
  // One purchase or menu step per frame, so every screen has shown its state before the next press.
  bool buy_weapons(weapon_selection& screen);
  bool buy_upgrades(weapon_selection& screen);
  bool buy_items(weapon_selection& screen);
  // The shown button whose click calls `call` (with the int argument `arg` when given), or none.
  engine::Button* shown_button(std::string_view call, std::optional<int> arg = std::nullopt) const;
  void press(engine::Button& b);
  int coins() const;
  int stage_ = 0;
  int wait_frames_ = 0;
  bool stats_tab_open_ = false;
};

}  // namespace game
