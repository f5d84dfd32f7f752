#pragma once
// Routes the screens' banner requests on the ad object: to a network's banner wrapper on the same
// object, or to the game's own in-house banners. Nothing is shown before ads are released for this
// install, nor (unless lifted) in the one country kept free of ads.
#include <string>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class Banner_Manager : public engine::Component {
 public:
  engine::Component* nimbo_banner_script = nullptr;  // NimboBanner on this object, when there is one
  engine::Component* fb_banner_script = nullptr;     // Fb_Banner on this object, when there is one

  void awake() { fetch_scripts(); }
  void start() { fetch_scripts(); }
  void on_enable() { fetch_scripts(); }

  void show_banner(const std::string& key);
  void hide_banner();

  static void describe(engine::TypeInfo<Banner_Manager>& t);

 private:
  void fetch_scripts();
};

// Sends `message` to the in-house banners (the objects tagged "custom_banner" and
// "custom_banner_timer"), each skipped when missing.
void tell_in_house_banners(engine::World& world, std::string_view message);

}  // namespace game
