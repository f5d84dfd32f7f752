#pragma once
// Zoom step buttons: "+" zooms in a step (or into the zoom), "-" out a step (or out of the zoom).
#include <string>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class ZoomInOut : public engine::Component {
 public:
  enum BtnType { zoomIn = 0, zoomOut = 1 };
  engine::ObjectRef guiBtn;
  std::string imgActive, imgSimple;
  BtnType btnType = zoomIn;

  void start();
  void update();
  static void describe(engine::TypeInfo<ZoomInOut>& t);

 private:
  void step(int direction);
  void show(const std::string& texture);
  bool was_pressed_ = false;
};

}  // namespace game
