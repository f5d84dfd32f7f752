#pragma once
// Picks the rate-us and more-games links for the store edition this build ships in, and for iPhone.
#include <string>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"
#include "game/common/links_statics.h"

namespace game {

class links : public engine::Component, public links_statics {
 public:
  enum class plate_form_t { android = 0, amazon = 1 };

  plate_form_t plate_form = plate_form_t::android;
  std::string android_app_link = "https://play.google.com/store/apps/details?id=com.skymarksman.game";
  std::string android_more_games = developer_page;
  std::string ios_rate_app = "1700000001";
  std::string ios_more_app = "1700000000";
  std::string amazon_app_link = "amzn://apps/android?p=com.skymarksman.game";
  std::string amazon_more_games = "amzn://apps/android?p=com.skymarksman.game&showAll=1";

  void awake();
  void start();

  static void describe(engine::TypeInfo<links>& t);
  static void reset_statics();

 private:
  void choose(bool on_creation);
};

}  // namespace game
