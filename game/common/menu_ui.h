#pragma once
// Small helpers every menu component shares: showing objects, widget texts and fills, the click sound,
// and price labels read as numbers. Every call is safe on an empty reference.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/common/shared_statics.h"

namespace game::menu_ui {

void show(const engine::ObjectRef& obj, bool on);
void show_all(const std::vector<engine::ObjectRef>& objs, bool on);
// Hides every object of the row, then shows the one at `index` when the row has it.
void show_only(const std::vector<engine::ObjectRef>& objs, int index);
bool shown(const engine::ObjectRef& obj);

void set_text(const engine::ObjectRef& obj, std::string text);
std::string text_of(const engine::ObjectRef& obj);
// Makes the object's image a left-to-right filled bar when it is not filled yet.
void make_filled(const engine::ObjectRef& obj);
void set_fill(const engine::ObjectRef& obj, float amount);
float fill_of(const engine::ObjectRef& obj);

// "Click" to the main camera, which plays the click sound.
void click(engine::World& world);

// A price label's number: leading digits after optional blanks, 0 when there are none.
int read_int(std::string_view text);

// Active objects carrying a component of that data type name, in hierarchy order.
std::vector<engine::GameObject*> objects_with(engine::World& world, std::string_view type);

// The profile's coin balance, 0 when it was never written.
int coins(engine::World& world);

// The release flag of the date checker gates banners and the mission-start ad; until ads are
// released for this install none is asked for.
inline bool banners_released() {
  return read_date_statics::dev_release;
}

// Banner requests to the ads object; showing waits for the release flag, hiding never does.
void show_banner(const engine::ObjectRef& ads, const char* network);
void hide_banner(const engine::ObjectRef& ads);

// Ads are kept away from one country unless the boot scene lifted that.
bool country_allows_ads(engine::World& world);

}  // namespace game::menu_ui
