#pragma once
// In-house promotion cards: `custom_ad_static` shows a promoted game (picture, name, store package)
// changing every 5 s of game time; `custom_ad_panel` shows one of its panels at random on the same
// pace. Both stand still while the game is paused.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class custom_ad_static : public engine::Component {
 public:
  static constexpr double change_seconds = 5.0;

  engine::ObjectRef icon;       // carries the image
  engine::ObjectRef game_name;  // carries the text
  std::vector<std::string> game_images;
  std::vector<std::string> game_names;
  std::vector<std::string> games_links;  // store package identifiers
  std::string pkg_id;
  std::string sponsored_link = "https://skymarksman.example.com/partners/privacy";

  void on_enable() { start_routine(change_game()); }
  void on_disable() { stop_all_routines(); }
  void on_destroy() { stop_all_routines(); }

  void open_link();
  void open_sponsored_link();

  static void describe(engine::TypeInfo<custom_ad_static>& t);

 private:
  engine::Routine change_game();
};

class custom_ad_panel : public engine::Component {
 public:
  static constexpr double change_seconds = 5.0;

  std::vector<engine::ObjectRef> panels;

  void on_enable() { start_routine(change_panel()); }
  void on_disable() { stop_all_routines(); }

  void off_all_panels();
  void open_link(const std::string& id);

  static void describe(engine::TypeInfo<custom_ad_panel>& t);

 private:
  engine::Routine change_panel();
};

}  // namespace game
