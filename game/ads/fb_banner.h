#pragma once
// Network A's banner, 50 units high, along the bottom edge. Loading never displays it; a show before it
// has loaded falls back to the in-house banners and loads one, and hiding reloads (dropping the banner
// on screen).
#include <array>
#include <string>
#include <utility>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"
#include "engine/platform/platform.h"

namespace game {

class Fb_Banner : public engine::Component {
 public:
  enum class AdPosition { custom = 0, top = 1, bottom = 2 };
  static constexpr float height = 50;

  std::string fb_banner_id = "fb-sim-banner";
  AdPosition currentAdViewPosition = AdPosition::bottom;
  engine::ScreenOrientation currentScreenOrientation = engine::ScreenOrientation::landscape_left;
  bool banner_loaded = false;

  void awake();
  void start() { LoadBanner(); }
  // A turned screen shows the banner again where it was, as the network lays banners out per
  // orientation.
  void update();
  void on_destroy();

  void LoadBanner();
  void show_fb_banner();
  void hide_fb_banner() { LoadBanner(); }
  void ChangePosition();
  void SetAdViewPosition(AdPosition p);

  static void describe(engine::TypeInfo<Fb_Banner>& t);

 private:
  std::string placement() const { return "banner:" + fb_banner_id; }
  bool on_screen_ = false;
};

}  // namespace game

namespace engine {

template <>
struct EnumWords<game::Fb_Banner::AdPosition> {
  static constexpr std::array<std::pair<game::Fb_Banner::AdPosition, const char*>, 3> words{
      {{game::Fb_Banner::AdPosition::custom, "custom"},
       {game::Fb_Banner::AdPosition::top, "top"},
       {game::Fb_Banner::AdPosition::bottom, "bottom"}}};
};

}  // namespace engine
