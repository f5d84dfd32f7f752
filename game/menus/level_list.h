#pragma once
// The mission choice and level list: which missions and levels are open, and the horizontal list that
// scrolls itself to the newest open level and springs back at its ends.
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/data/type_registry.h"

namespace game {

class mission_sel_locking : public engine::Component {
 public:
  std::vector<engine::ObjectRef> mission_locked;
  std::vector<engine::ObjectRef> mission_unlocked;
  int levels_unlocked = 1;
  static inline int levels_in_mission = 20;

  void on_enable();

  static void describe(engine::TypeInfo<mission_sel_locking>& t);
  static void reset_statics() { levels_in_mission = 20; }
};

class level_selection_locking : public engine::Component {
 public:
  std::vector<engine::ObjectRef> unlocked_levels;  // index = level position in the mission
  std::vector<engine::ObjectRef> locked_levels;
  int levels_unlocked = 1;
  int mission_selected = 0;

  void on_enable();

  static void describe(engine::TypeInfo<level_selection_locking>& t);
};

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
