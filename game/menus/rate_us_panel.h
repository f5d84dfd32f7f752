/*
 * Holds the popup's link and a class-wide flag that turns true on enabling and false when a button
 * closes the popup.
 */
#pragma once
// The rate-us popup.
#include <string>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class rate_us_panel : public engine::Component {
 public:
  std::string rate_link = "market://details?id=com.skymarksman.game";
  // Static, so other code can ask whether the popup is open without a reference to it.
  static inline bool is_rate_us = false;

  void on_enable() { is_rate_us = true; }
  void rate_us_pressed();
  // A second operation name with the same effect.
  void rate_us_ingame_pressed() { rate_us_pressed(); }
  void close_ingame_pressed();
  void close_main_menu_pressed();

  static void describe(engine::TypeInfo<rate_us_panel>& t);
  static void reset_statics() { is_rate_us = false; }
};

}  // namespace game
