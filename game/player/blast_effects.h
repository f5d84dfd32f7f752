#pragma once
// What the player's explosives share: the strict distance bands of a blast, the effect copy and the
// camera shake every blast gives.
#include <functional>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {
class World;
}

namespace game {

// Where a victim at `distance` falls: closer than `close`, else closer than `far`, else outside. Both
// tests are strict, so a victim exactly on a band's edge belongs to the band outside it.
enum class blast_band { close, far, outside };

inline blast_band band_of(float distance, float close, float far) {
  if (distance < close) return blast_band::close;
  if (distance < far) return blast_band::far;
  return blast_band::outside;
}

inline float distance_between(const engine::GameObject& a, engine::vec3 b) {
  return glm::distance(a.transform().position(), b);
}

// Calls `hit` for every object tagged `tag`, with its band around `centre`.
void for_each_in_bands(engine::World& world, std::string_view tag, engine::vec3 centre, float close,
                       float far, const std::function<void(engine::GameObject&, blast_band)>& hit);

// A copy of the effect template at `position`, removed after `lifetime` seconds (an empty template
// shows nothing).
void spawn_effect(engine::World& world, const engine::ObjectRef& effect, engine::vec3 position,
                  const engine::quat& rotation, float lifetime = 4);

// Restarts the main camera's shake, so a blast inside a running shake still shakes.
void shake_main_camera(engine::World& world);

}  // namespace game
