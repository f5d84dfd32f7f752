#pragma once
// The boot bar that hides the first scene change, driven by time alone.
#include "engine/core/component.h"
#include "engine/core/component_ref.h"
#include "engine/data/type_registry.h"

namespace game {

class preloadingscene;

class fake_loading : public engine::Component {
 public:
  float timeToLoad = 5.0f;
  engine::ObjectRef buttonToLoad;
  bool canRun = true;
  float originalTime = 0;
  engine::ComponentRef<preloadingscene> preloadingscene_script;

  void on_enable();
  void update();

  static void describe(engine::TypeInfo<fake_loading>& t);
};

}  // namespace game
