#pragma once
// The horizontal level list that scrolls itself to the newest open level and springs back at its ends.
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class levelSelection_Scroll : public engine::Component {
 public:
  engine::ObjectRef panel;
  engine::ObjectRef center;
  std::vector<engine::ObjectRef> bttn;
  std::vector<engine::ObjectRef> unlocked;  // index = level number
  engine::ObjectRef mid_coll;
  bool dragging = false;
  bool start = false;
  int unlocked_level_number = 0;
  float coll_size_x = 0;
  float coll_size_y = 0;
  float speed = 1;

  void on_enable();
  void update();
  void on_disable();

  void StartDrag() { dragging = true; }
  void EndDrag() { dragging = false; }
  void LerpToBttn(float x);

  // Gap between the newest level's box and the centre box along the list, in canvas units (negative
  // when they overlap); empty when either box is missing.
  std::optional<float> distance_to_centre() const;

  static void describe(engine::TypeInfo<levelSelection_Scroll>& t);

 private:
  engine::GameObject* level(int number) const;
};

}  // namespace game
