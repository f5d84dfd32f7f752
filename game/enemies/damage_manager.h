#pragma once
// Hit points of something a blast can destroy: it sounds a hit, and at zero leaves its remains (under
// the object named "parent") and is removed.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class DamageManager : public engine::Component {
 public:
  int HP = 100;
  std::vector<std::string> HitSound;  // clip names; one plays at random on each hit
  engine::ObjectRef Effect;
  engine::ObjectRef parent;

  void start();
  // A negative HP means already spent: nothing more happens.
  void take_damage(int amount);

  static void describe(engine::TypeInfo<DamageManager>& t);
};

}  // namespace game
