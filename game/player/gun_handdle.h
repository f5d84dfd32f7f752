#pragma once
// Holds the player's guns, keeps one current and forwards the input layer's commands to it.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/component_ref.h"
#include "engine/data/type_registry.h"
#include "game/player/gun.h"

namespace game {

class GunHanddle : public engine::Component {
 public:
  engine::ObjectRef FPScamera;
  std::vector<engine::ObjectRef> Guns;  // objects carrying a Gun
  int GunIndex = 0;
  int temp = 0;
  bool once_sniper = true, once_rpg = true;

  void start();
  void Shoot();
  void Zoom();
  void Reload();
  void ZoomAdjust(int plus);
  void SwitchGun(int index);
  void SwitchGun() { next_gun(); }
  void next_gun();
  void HoldBreath(int v);
  void hide_gun();
  void Hide() {}

  Gun* CurrentGun() const { return current_.get(); }
  Gun* gun(int i) const;
  int gun_count() const { return int(Guns.size()); }

  static void describe(engine::TypeInfo<GunHanddle>& t);

 private:
  // Makes gun `index` current; only a switch by the player moves the tutorial's switching steps on.
  void select_gun(int index, bool tells_tutorial);
  engine::ComponentRef<Gun> current_;
};

}  // namespace game
