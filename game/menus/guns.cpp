/*
 * Seeds a weapon's unlock flag in the preferences and shows the locked or the owned object to
 * match. awake has to run before activate_lock_unlock, because it builds the weapon_string that
 * completes the key read there.
 */
#include "game/menus/guns.h"

#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "game/common/menu_ui.h"
#include "game/common/pref_defaults.h"
#include "game/menus/weapon_selection.h"

namespace game {

using menu_ui::show;

void guns::awake() {
  weapon_string = std::to_string(this_weapon_no);
  engine::PrefStore& p = world().prefs();
  const std::string key = unlocked_key(this_weapon_no);
  set_int_if_missing(p, key, 0);
  // Weapon 1 is always owned: its flag is forced to 1 even if 0 was stored before.
  if (this_weapon_no == 1) p.set_int(key, 1);
}

void guns::activate_lock_unlock() {
  const bool locked = world().prefs().get_int("weapons_unlocked_" + weapon_string) == 0;
  show(locked_obj, locked);
  show(owned_obj, !locked);
}

void guns::describe(engine::TypeInfo<guns>& t) {
  t.field("this_weapon_no", &guns::this_weapon_no)
      .field("locked_obj", &guns::locked_obj)
      .field("owned_obj", &guns::owned_obj)
      .field("weapon_string", &guns::weapon_string)
      .operation("activate_lock_unlock", &guns::activate_lock_unlock);
}

}  // namespace game
