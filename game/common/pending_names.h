#pragma once
// Names the game already uses whose receivers (components, operations, tagged objects, profile writers)
// belong to parts of the game not built yet. names_check accepts exactly these, and reports an entry
// once its receiver exists, so each list only shrinks as those parts land.
#include <initializer_list>
#include <string_view>

namespace game::pending {

inline const std::initializer_list<std::string_view> types = {};

inline const std::initializer_list<std::string_view> messages = {
    "start_killing_player",
};

inline const std::initializer_list<std::string_view> tags = {
    "building_blocker",
    "player_move_points",
    "Bullet",
    "enemy",
    "Particle",
    "quad",
};

inline const std::initializer_list<std::string_view> pref_keys = {
    "Playing_first_time", "stars_value1", "stars_value2", "stars_value3",
};

}  // namespace game::pending
