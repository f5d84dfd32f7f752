#pragma once
// Widgets and other engine components reached through their registered fields, so game code only needs
// their data names. Every call is safe on an empty reference.
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "game/common/menu_ui.h"

namespace game {

bool set_field(engine::GameObject* obj, std::string_view type, std::string_view field,
               const nlohmann::json& value);
nlohmann::json get_field(const engine::GameObject* obj, std::string_view type, std::string_view field);

// Widget texts, fills and visibility go straight to the typed widgets the menus use.
using menu_ui::fill_of;
using menu_ui::set_fill;
using menu_ui::set_text;
using menu_ui::text_of;
inline void set_shown(const engine::ObjectRef& obj, bool on) {
  menu_ui::show(obj, on);
}
inline bool is_shown(const engine::ObjectRef& obj) {
  return menu_ui::shown(obj);
}

}  // namespace game
