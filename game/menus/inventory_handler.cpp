/*
 * Switches tabs by first hiding and dimming every entry, then showing and lighting those at the
 * chosen index. No record of the open tab is kept, so the result does not depend on what was shown
 * before. The once_tut flag limits the tutorial message to one per arming of the flag.
 */
#include "game/menus/inventory_handler.h"

#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/widgets/graphics.h"
#include "game/common/component_calls.h"
#include "game/common/names.h"
#include "game/common/ui_access.h"

namespace game {

namespace {
constexpr engine::vec4 kTabOn{1, 1, 1, 1};
constexpr engine::vec4 kTabOff{0.5f, 0.5f, 0.5f, 1};
// "my_custom_level_fail_tut_purchase" while the forced tutorial is armed.
constexpr int kForcedTutorialArmed = 1;

// The sign is tested before the conversion to size_t. Each list is checked by itself, so they may
// differ in length, and an index beyond all of them leaves every tab off.
const engine::ObjectRef* entry(const std::vector<engine::ObjectRef>& list, int index) {
  return index >= 0 && size_t(index) < list.size() ? &list[size_t(index)] : nullptr;
}

void tint(const engine::ObjectRef& obj, engine::vec4 color) {
  if (engine::GameObject* o = obj.get())
    if (auto* img = o->get_component<engine::Image>()) img->set_color(color);
}
}  // namespace

void InventoryHandler::on_enable() {
  ChangeInventory(1);
  // Set after the call above, so when the flag was false the opening switch to tab 1 sends no
  // tutorial message and the next tab change can.
  once_tut = true;
}

void InventoryHandler::ChangeInventory(int index) {
  if (world().prefs().get_int(names::key::my_custom_level_fail_tut_purchase) == kForcedTutorialArmed &&
      once_tut) {
    // Cleared before sending, so a receiver that changes tabs in response would not trigger a
    // second message.
    once_tut = false;
    send_to_tag(world(), names::tag::forced_failed_tut, names::msg::SwitchNext);
  }
  for (const engine::ObjectRef& o : coinsTrays) set_shown(o, false);
  for (const engine::ObjectRef& o : upgradeButtons) set_shown(o, false);
  for (const engine::ObjectRef& o : fillImages) tint(o, kTabOff);
  if (const engine::ObjectRef* o = entry(upgradeButtons, index)) set_shown(*o, true);
  if (const engine::ObjectRef* o = entry(coinsTrays, index)) set_shown(*o, true);
  if (const engine::ObjectRef* o = entry(fillImages, index)) tint(*o, kTabOn);
}

void InventoryHandler::describe(engine::TypeInfo<InventoryHandler>& t) {
  using S = InventoryHandler;
  t.field("upgradeButtons", &S::upgradeButtons)
      .field("coinsTrays", &S::coinsTrays)
      .field("fillImages", &S::fillImages)
      .field("once_tut", &S::once_tut)
      .operation("ChangeInventory", &S::ChangeInventory);
}

}  // namespace game
