#pragma once
// The hand-out rule both distributing position containers share: a point is held by one soldier at a
// time, a draw always lands on another free point, and a point whose holder has died or gone is free
// again (otherwise dead soldiers would slowly use up a level's points and the draw would find none).
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

struct drawn_point {
  engine::ObjectRef point;
  int index = -1;  // -1: nothing drawn, the soldier keeps what it holds
};

class point_pool {
 public:
  // One free flag per point (false = free), as the container builds them before its first frame.
  static void build(std::vector<bool>& locks, std::size_t points);

  // Draws a random free index for `soldier`, then releases `held` (when not -1), and marks the new
  // index as held by `soldier`. With no free point it logs `who` once and draws nothing.
  static drawn_point draw(engine::Component& container, const std::vector<engine::ObjectRef>& points,
                          std::vector<bool>& locks, std::vector<engine::ObjectRef>& holders, int& counter,
                          engine::GameObject& soldier, int held, std::string_view who);
};

}  // namespace game
