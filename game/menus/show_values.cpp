/*
 * Reads the profile's counters and prints the one chosen by the component's type. Nothing watches
 * the store: a display changes only when show runs, which happens as it wakes, is enabled or
 * starts. Code that changes a counter while displays are visible therefore has to call refresh_all
 * afterwards.
 */
#include "game/menus/show_values.h"

#include <string>

#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "game/common/menu_ui.h"
#include "game/common/names.h"

namespace game {

namespace {
// Both ends are included, and the character at index 0 is left out of the sum.
constexpr size_t kFirstStar = 1, kLastStar = 30;
}  // namespace

int show_values::stars_in(std::string_view s) {
  // A string shorter than 31 characters counts what it has; characters that are not digits count 0.
  int sum = 0;
  // For "0312" the first character is skipped and the rest give 3 + 1 + 2 = 6. An empty string
  // gives 0.
  for (size_t i = kFirstStar; i <= kLastStar && i < s.size(); ++i)
    if (s[i] >= '0' && s[i] <= '9') sum += s[i] - '0';
  return sum;
}

void show_values::refresh_all(engine::World& world) {
  for (engine::GameObject* o : menu_ui::objects_with(world, names::type::show_values))
    if (auto* display = o->get_component<show_values>()) display->show();
}

void show_values::show() {
  engine::PrefStore& p = world().prefs();
  // These copies are updated whatever the display's type; the label itself is written from a fresh
  // read below.
  coins_count = p.get_int(names::key::total_coins);
  airstrike_count = p.get_int(names::key::air_strike_count);
  medic_count = p.get_int(names::key::medic_pack_count);
  grenade_count = p.get_int(names::key::grenade_count);
  switch (type) {
    case coins:
      menu_ui::set_text(text, std::to_string(p.get_int(names::key::total_coins)));
      break;
    case medic:
      menu_ui::set_text(text, std::to_string(p.get_int(names::key::medic_pack_count)));
      break;
    case airstrike:
      menu_ui::set_text(text, std::to_string(p.get_int(names::key::air_strike_count)));
      break;
    case grenade:
      menu_ui::set_text(text, std::to_string(p.get_int(names::key::grenade_count)));
      break;
    case stars:
      // Reset first, because show runs repeatedly and would otherwise add to the previous total.
      total_str = 0;
      for (std::string_view key :
           {names::key::stars_value1, names::key::stars_value2, names::key::stars_value3})
        total_str += stars_in(p.get_string(key));
      menu_ui::set_text(text, std::to_string(total_str));
      break;
    // type is a plain int that scene data can fill, so a value outside the enum is possible; the
    // label then keeps its text.
    default:
      log("select your type");
  }
}

void show_values::describe(engine::TypeInfo<show_values>& t) {
  using S = show_values;
  // "type" names the component in scene data, so the display's kind goes by "counter_type" there.
  t.field("counter_type", &S::type)
      .field("text", &S::text)
      .field("coins_count", &S::coins_count)
      .field("medic", &S::medic_count)
      .field("airstrike", &S::airstrike_count)
      .field("grenade", &S::grenade_count)
      .field("total_str", &S::total_str)
      .operation("show", &S::show);
}

}  // namespace game
