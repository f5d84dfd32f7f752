/*
 * Passes the id given by a button straight to promotion::open_store_page and keeps no state.
 */
#include "game/ads/open_adv_games.h"

#include "game/ads/promotion_links.h"

namespace game {

void open_adv_games::open_link(const std::string& id) {
  promotion::open_store_page(world(), id);
}

void open_adv_games::describe(engine::TypeInfo<open_adv_games>& t) {
  t.operation("open_link", &open_adv_games::open_link);
}

}  // namespace game
