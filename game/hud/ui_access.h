#pragma once
// Widgets and other engine components reached through their registered fields, so game code only needs
// their data names ("Text".text, "Image".fill_amount). Every call is safe on an empty reference.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"

namespace game {

bool set_field(engine::GameObject* obj, std::string_view type, std::string_view field,
               const nlohmann::json& value);
nlohmann::json get_field(const engine::GameObject* obj, std::string_view type, std::string_view field);

void set_text(const engine::ObjectRef& obj, const std::string& text);
std::string text_of(const engine::ObjectRef& obj);
void set_fill(const engine::ObjectRef& obj, float amount);
float fill_of(const engine::ObjectRef& obj);

void set_shown(const engine::ObjectRef& obj, bool on);
bool is_shown(const engine::ObjectRef& obj);

}  // namespace game
