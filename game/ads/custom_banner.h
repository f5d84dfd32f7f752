#pragma once
// The game's own banners on a menu or mission canvas. `custom_banner` shows one of its list at random
// each time it is asked; `custom_banner_timer` cycles through its list every 3 s of real time, so it
// keeps its pace on a paused screen. Both stay hidden until ads are released for this install.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class custom_banner : public engine::Component {
 public:
  std::vector<engine::ObjectRef> banners;
  engine::ObjectRef ads_Object;

  void on_enable();
  void on_disable() { stop_all_routines(); }

  void on_btn_banner() { show_random(); }
  void screen_change() { show_random(); }
  void close_btn_banner();
  void more_game_pressed_1();
  void open_link(const std::string& id);

  static void describe(engine::TypeInfo<custom_banner>& t);

 private:
  void show_random();
};

class custom_banner_timer : public engine::Component {
 public:
  static constexpr double cycle_seconds = 3.0;

  std::vector<engine::ObjectRef> banners;
  int counter = 0;

  void on_enable();
  void on_disable() { stop_all_routines(); }

  void on_btn_banner();
  void close_btn_banner();
  void disable_all();
  void disable_it() { disable_all(); }
  void more_game_pressed_1();
  void open_link(const std::string& id);

  static void describe(engine::TypeInfo<custom_banner_timer>& t);

 private:
  engine::Routine cycle();
};

}  // namespace game
