/*
 * Wraps widget and object access for the menus so that each step is checked: the reference is
 * resolved, then the component is looked up, and a miss does nothing or gives an empty or zero
 * result. The helpers keep no state of their own; coins and the country come from the preferences
 * at each call, and clicks and banner requests go out as messages.
 */
#include "game/common/menu_ui.h"

#include <cctype>

#include "engine/prefs/pref_store.h"
#include "engine/ui/widgets/graphics.h"
#include "game/common/component_calls.h"
#include "game/common/names.h"
#include "game/common/shared_statics.h"

namespace game::menu_ui {

void show(const engine::ObjectRef& obj, bool on) {
  if (engine::GameObject* o = obj.get()) o->set_active(on);
}

void show_all(const std::vector<engine::ObjectRef>& objs, bool on) {
  for (const auto& o : objs) show(o, on);
}

void show_only(const std::vector<engine::ObjectRef>& objs, int index) {
  // Hiding the whole row first means an index outside it, such as -1, leaves everything hidden.
  // The sign is tested before the cast to size_t, which would turn -1 into a huge number.
  show_all(objs, false);
  if (index >= 0 && size_t(index) < objs.size()) show(objs[size_t(index)], true);
}

bool shown(const engine::ObjectRef& obj) {
  const engine::GameObject* o = obj.get();
  // This is the object's own flag, not its state in the hierarchy, which collect tests below.
  return o && o->active_self();
}

void set_text(const engine::ObjectRef& obj, std::string text) {
  if (engine::GameObject* o = obj.get())
    if (auto* t = o->get_component<engine::Text>()) t->set_text(std::move(text));
}

std::string text_of(const engine::ObjectRef& obj) {
  if (engine::GameObject* o = obj.get())
    if (auto* t = o->get_component<engine::Text>()) return t->text;
  return {};
}

// Changes only an image with no fill method, so one already set to fill another way keeps its
// direction.
void make_filled(const engine::ObjectRef& obj) {
  if (engine::GameObject* o = obj.get())
    if (auto* i = o->get_component<engine::Image>())
      if (i->fill_method == engine::FillMethod::none) i->fill_method = engine::FillMethod::horizontal;
}

void set_fill(const engine::ObjectRef& obj, float amount) {
  if (engine::GameObject* o = obj.get())
    if (auto* i = o->get_component<engine::Image>()) i->set_fill_amount(amount);
}

float fill_of(const engine::ObjectRef& obj) {
  if (engine::GameObject* o = obj.get())
    if (auto* i = o->get_component<engine::Image>()) return i->fill_amount;
  return 0;
}

void click(engine::World& world) {
  send_to_tag(world, names::tag::MainCamera, names::msg::Click);
}

// Stops at the first character that isn't a digit: " 1500 coins" gives 1500, "1,500" gives 1 and
// "-5" gives 0. The casts to unsigned char are needed because isspace and isdigit are undefined
// for negative char values.
int read_int(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  long v = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && v < 1000000000L; ++i)
    v = v * 10 + (text[i] - '0');
  return int(v);
}

namespace {
void collect(engine::GameObject& o, std::string_view type, std::vector<engine::GameObject*>& out) {
  // An inactive object ends the descent, as nothing below it can be active in the hierarchy.
  if (!o.active_in_hierarchy()) return;
  if (o.get_component(type)) out.push_back(&o);
  for (engine::GameObject* c : o.transform().children()) collect(*c, type, out);
}
}  // namespace

std::vector<engine::GameObject*> objects_with(engine::World& world, std::string_view type) {
  std::vector<engine::GameObject*> out;
  for (engine::GameObject* r : world.roots()) collect(*r, type, out);
  return out;
}

int coins(engine::World& world) {
  return world.prefs().get_int(names::key::total_coins, 0);
}

void show_banner(const engine::ObjectRef& ads, const char* network) {
  if (engine::GameObject* a = ads.get(); a && banners_released())
    a->send_message(names::msg::show_banner, network);
}

void hide_banner(const engine::ObjectRef& ads) {
  if (engine::GameObject* a = ads.get()) a->send_message(names::msg::hide_banner);
}

bool country_allows_ads(engine::World& world) {
  return world.prefs().get_string(names::key::which_country) != "Pakistan" ||
         main_menu_1_statics::ignore_country;
}

}  // namespace game::menu_ui
