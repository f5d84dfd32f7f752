#pragma once
// A one-shot burst of authored pieces: hit puffs, sparks, splashes, explosions and short-lived decals.
//
// ParticleBurst {speed_min, speed_max, direction vec3, spread, gravity, drag, lifetime, shrink,
//                end_scale, fade, fade_start, spin}
//   Before its first frame it throws each direct child of its object outward along `direction` (in
//   the object's local space; default up) within a cone of `spread` degrees around it (180 = every
//   way), at a speed drawn from [speed_min, speed_max], and gives it a random spin of up to `spin`
//   degrees per second. Every frame of game time the pieces fall by `gravity` (units/s², world down;
//   negative rises, e.g. smoke), slow by `drag` (fraction of speed lost per second) and, from
//   `fade_start` (0..1 of the life) on, scale toward `end_scale` of their size when `shrink` and fade
//   the alpha of their MeshRenderer "color" to 0 when `fade` (the piece must be transparent to show
//   it). After `lifetime` seconds the whole object is destroyed. Draws come from the world's seeded
//   random source, so a seeded run replays the same burst. Pieces ride along when the object moves.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/data/type_registry.h"

namespace engine {

class ParticleBurst : public Component {
 public:
  float speed_min = 1;
  float speed_max = 3;
  vec3 direction{0, 1, 0};
  float spread = 60;  // degrees from `direction`
  float gravity = 9.81f;
  float drag = 0;      // per second
  float lifetime = 1;  // seconds
  bool shrink = true;
  float end_scale = 0;
  bool fade = false;
  float fade_start = 0;  // normalised life
  float spin = 0;        // degrees per second

  static void describe(TypeInfo<ParticleBurst>& t);

  void start();
  void update();

 private:
  struct Piece {
    ObjectRef object;
    vec3 offset{0};  // from the burst's origin, world axes
    vec3 velocity{0};
    vec3 spin_axis{0, 1, 0};
    float spin_rate = 0;
    vec3 base_scale{1};
    vec4 base_color{1};
    bool has_color = false;
  };
  // A copy of a burst starts afresh with its own pieces.
  struct Live {
    std::vector<Piece> pieces;
    float age = 0;
    bool thrown = false;
    Live() = default;
    Live(const Live&) {}
    Live& operator=(const Live&) { return *this; }
  };
  void throw_pieces();
  vec3 draw_direction();
  void move_piece(Piece& p, float dt, float fade_amount);
  Live live_;
};

}  // namespace engine
