/*
 * Throws the children of an object outward and animates them until the object is destroyed.
 * throw_pieces records a Piece for each child, with its offset, velocity, spin and original look,
 * and start calls it before update begins to age the burst. Each update turns the age into one
 * shared fade amount and passes it to move_piece for every recorded piece. Pieces are computed
 * from the recorded base values, so scale and alpha do not compound from frame to frame.
 */
#include "engine/anim/particle_burst.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/render_components.h"

namespace engine {

namespace {

// Any unit vector at right angles to v.
vec3 burst_perpendicular(vec3 v) {
  // The helper axis must not be near parallel to v: crossing (0, 1, 0) with itself gives a zero
  // vector, which cannot be normalised.
  const vec3 other = std::abs(v.y) < 0.9f ? vec3_up : vec3_right;
  return glm::normalize(glm::cross(v, other));
}

}  // namespace

void ParticleBurst::describe(TypeInfo<ParticleBurst>& t) {
  t.field("speed_min", &ParticleBurst::speed_min)
      .field("speed_max", &ParticleBurst::speed_max)
      .field("direction", &ParticleBurst::direction)
      .field("spread", &ParticleBurst::spread)
      .field("gravity", &ParticleBurst::gravity)
      .field("drag", &ParticleBurst::drag)
      .field("lifetime", &ParticleBurst::lifetime)
      .field("shrink", &ParticleBurst::shrink)
      .field("end_scale", &ParticleBurst::end_scale)
      .field("fade", &ParticleBurst::fade)
      .field("fade_start", &ParticleBurst::fade_start)
      .field("spin", &ParticleBurst::spin);
}

vec3 ParticleBurst::draw_direction() {
  Random& rng = world().random();
  vec3 axis = transform().transform_direction(direction);
  // A zero direction, or one flattened by a zero scale, has no heading, so it falls back to up.
  axis = glm::length(axis) > 1e-6f ? glm::normalize(axis) : vec3_up;
  // Uniform over the spherical cap: cos(theta) is uniform between cos(spread) and 1.
  const float cos_max = std::cos(glm::radians(std::clamp(spread, 0.f, 180.f)));
  // A spread of 60 draws from 0.5 to 1, and 180 draws from -1 to 1, which covers the whole sphere.
  const float cos_t = rng.range(cos_max, 1.f);
  const float sin_t = std::sqrt(std::max(0.f, 1 - cos_t * cos_t));
  const float phi = rng.range(0.f, glm::two_pi<float>());
  const vec3 u = burst_perpendicular(axis);
  const vec3 v = glm::cross(axis, u);
  return axis * cos_t + (u * std::cos(phi) + v * std::sin(phi)) * sin_t;
}

void ParticleBurst::throw_pieces() {
  live_.thrown = true;
  Random& rng = world().random();
  const vec3 origin = transform().position();
  // Sorting the two speeds lets them be authored in either order.
  const float lo = std::min(speed_min, speed_max), hi = std::max(speed_min, speed_max);
  for (GameObject* child : transform().children()) {
    Piece p;
    p.object = child->ref();
    p.offset = child->transform().position() - origin;
    p.velocity = draw_direction() * rng.range(lo, hi);
    if (spin != 0) {
      const vec3 axis = rng.inside_unit_sphere();
      // A draw very near the centre of the sphere has no usable direction to normalise.
      p.spin_axis = glm::length(axis) > 1e-4f ? glm::normalize(axis) : vec3_up;
      p.spin_rate = rng.range(-spin, spin);
    }
    p.base_scale = child->transform().local_scale();
    const MeshRenderer* renderer = fade ? child->get_component<MeshRenderer>() : nullptr;
    p.has_color = renderer != nullptr;
    if (renderer) p.base_color = renderer->color;
    live_.pieces.push_back(p);
  }
}

void ParticleBurst::start() {
  if (lifetime <= 0) log("ParticleBurst on \"" + game_object().name() + "\": lifetime must be above 0");
  throw_pieces();
}

void ParticleBurst::move_piece(Piece& p, float dt, float fade_amount) {
  GameObject* o = p.object.get();
  // The piece may have been destroyed on its own since the throw.
  if (!o) return;
  Transform& t = o->transform();
  const bool still = p.velocity == vec3(0) && gravity == 0;
  if (!still) {
    // The mean of the old and new velocity keeps a thrown arc exact under constant gravity.
    const vec3 before = p.velocity;
    p.velocity.y -= gravity * dt;
    // The factor stops at 0, so a large drag or a long frame halts the piece instead of reversing
    // it.
    if (drag > 0) p.velocity *= std::max(0.f, 1 - drag * dt);
    // From rest with gravity 10 and dt 0.1, velocity becomes -1 and the offset -0.05, which equals
    // half of g times t squared.
    p.offset += (before + p.velocity) * (0.5f * dt);
    // The offset is added in world axes to the burst's current position, so moving the burst
    // carries the pieces along but turning it does not swing their paths.
    t.set_position(transform().position() + p.offset);
  }
  if (p.spin_rate != 0) t.set_local_rotation(angle_axis(p.spin_rate * dt, p.spin_axis) * t.local_rotation());
  if (shrink) t.set_local_scale(p.base_scale * glm::mix(1.f, end_scale, fade_amount));
  // Colour is rebuilt from base_color, so changes made to the renderer's colour during the burst
  // are overwritten.
  if (p.has_color)
    if (MeshRenderer* r = o->get_component<MeshRenderer>())
      r->color = vec4(vec3(p.base_color), p.base_color.a * (1 - fade_amount));
}

void ParticleBurst::update() {
  if (!live_.thrown) throw_pieces();
  const float dt = world().delta_time();
  // With no game time passing, nothing ages or moves.
  if (dt <= 0) return;
  live_.age += dt;
  const float life = std::max(lifetime, 1e-4f);
  const float t = std::min(live_.age / life, 1.f);
  // Stopping at 0.999 keeps the divisor below above zero. With fade_start 0.5 and a life of 2, an
  // age of 1.5 gives t 0.75 and a fade amount of 0.5.
  const float from = std::clamp(fade_start, 0.f, 0.999f);
  const float fade_amount = t <= from ? 0.f : (t - from) / (1 - from);
  for (Piece& p : live_.pieces) move_piece(p, dt, fade_amount);
  if (live_.age >= life && !game_object().is_destroy_pending()) world().destroy(game_object());
}

}  // namespace engine
