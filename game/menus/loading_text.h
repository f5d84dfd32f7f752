#pragma once
// The loading screen, driven by the real load progress, which holds at "99%" for 15 frames before
// letting go.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class loading_text : public engine::Component {
 public:
  engine::ObjectRef loading_string;
  std::vector<engine::ObjectRef> objs;
  engine::ObjectRef percentage_loaded;
  engine::ObjectRef loading_bar;
  engine::ObjectRef loading_bar_bg;
  int changer = 0;
  int looper = 0;
  bool loaded = false;
  int counter = 0;

  void on_enable();
  void update();
  void start_loading(std::string scene);
  void start_loading_loaded();

  // Where to go when `scene` cannot be loaded: the menu, or the boot scene for the menu itself; empty
  // for the boot scene.
  static std::string fallback_for(const std::string& scene);

  static void describe(engine::TypeInfo<loading_text>& t);

 private:
  engine::Routine load(std::string scene);
  void fill_bars(float amount);
};

}  // namespace game
