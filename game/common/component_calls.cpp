/*
 * Reaches components by type name, health by climbing the hierarchy and objects by tag; a target
 * that isn't found is a quiet no-op or a null result.
 */
#include "game/common/component_calls.h"

#include "engine/core/world.h"
#include "game/common/names.h"

namespace game {

bool call_component(engine::GameObject& obj, std::string_view type, std::string_view op,
                    const engine::Value& arg, bool require_enabled) {
  engine::Component* c = obj.get_component(type);
  if (!c || (require_enabled && !c->is_active_and_enabled())) return false;
  // The name becomes a message id first, then is looked up in this component's own type, so an
  // operation only a sibling has returns false.
  const engine::Operation* operation = c->type().op(obj.world().registry().message_id(op));
  if (!operation) return false;
  operation->call(*c, arg);
  return true;
}

engine::GameObject* health_owner(engine::GameObject& hit) {
  // Climbs parents only, so health on a sibling or child isn't found.
  for (engine::Transform* t = &hit.transform(); t; t = t->parent()) {
    engine::GameObject& obj = t->game_object();
    if (obj.get_component(names::type::enemy_damage) || obj.get_component(names::type::enemy_controller) ||
        obj.get_component(names::type::enemy_damage_manager))
      return &obj;
  }
  return nullptr;
}

void send_to_tag(engine::World& world, std::string_view tag, std::string_view message,
                 const engine::Value& arg) {
  if (engine::GameObject* obj = world.find_with_tag(tag)) world.send_message(*obj, message, arg);
}

}  // namespace game
