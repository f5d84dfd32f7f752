#pragma once
// Network B's banner at the bottom centre. It takes the game id and test mode of the network's
// initialiser on the same object and loads its first banner 5 s after start, again on every scene
// load. Nothing loads or shows in the country kept free of ads (unless lifted); a banner not ready
// hands the slot to the in-house banners.
#include <string>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class NimboBanner : public engine::Component {
 public:
  static constexpr float first_load_delay = 5;

  std::string gameId;
  std::string placementId = "bannerPlacement";
  bool testMode = true;

  void start();
  void on_scene_loaded(const std::string& scene);
  void on_destroy();

  void LoadBanner();
  void show_banner_nimbo();
  void ShowBannerWhenReady();
  void hide_banner_nimbo();

  static void describe(engine::TypeInfo<NimboBanner>& t);

 private:
  void initialise();
};

}  // namespace game
