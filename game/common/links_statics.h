#pragma once
// The outgoing links every screen opens, chosen per store edition by `links` (ads) and read by the
// menus and the HUD. The second more-games link is replaced by the one the promotion server answers.
#include <string>

namespace game {

struct links_statics {
  static constexpr const char* developer_page =
      "https://play.google.com/store/apps/developer?id=Sky+Marksman+Studio";
  static constexpr const char* privacy_page = "https://skymarksman.example.com/privacy";

  static inline std::string rate_us_link;
  static inline std::string more_games_link;
  static inline std::string more_games_link1 = developer_page;
  static inline std::string privacy_link = privacy_page;
};

}  // namespace game
