#pragma once
// Calls into sibling components that are known only by their type name (movement and attack
// behaviours are separate components on the same soldier), and messages to objects known by tag.
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/value.h"

namespace engine {
class World;
}

namespace game {

// Runs operation `op` of the component of type `type` on `obj`, when there is one (and, with
// `require_enabled`, only if it is active and enabled). Returns whether it ran.
bool call_component(engine::GameObject& obj, std::string_view type, std::string_view op,
                    const engine::Value& arg = {}, bool require_enabled = true);

// The object carrying an enemy's health (`enemy_damage`, `enemy_controller` or
// `enemy_damage_manager`): the hit object itself or its nearest ancestor with one; null when none does.
engine::GameObject* health_owner(engine::GameObject& hit);

// Sends `message` to the first object tagged `tag`, when there is one.
void send_to_tag(engine::World& world, std::string_view tag, std::string_view message,
                 const engine::Value& arg = {});

}  // namespace game
