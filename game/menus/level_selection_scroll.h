#pragma once
// The horizontal level list that scrolls itself to the newest open level and springs back at its ends.
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace engine {
struct UiNode;
class RectTransform;
}  // namespace engine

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

  // Canvas units the content moves per wheel notch.
  float wheel_step = 220;

  static void describe(engine::TypeInfo<levelSelection_Scroll>& t);

 private:
  struct Ends {
    float high, low;  // content x that shows the first button at the left, the last at the right
    float half_view;
  };
  engine::GameObject* level(int number) const;
  // The list's ends once its view has been laid out: the buttons fill the view from edge to edge
  // instead of stopping with the first (or last) button at the centre.
  std::optional<Ends> view_ends() const;
  const engine::UiNode* view_node() const;
  void scroll_by_wheel(engine::RectTransform& content);
  bool placed_ = false;
};

}  // namespace game
