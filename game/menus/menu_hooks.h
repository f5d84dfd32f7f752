#pragma once
// What the program sets up for the menus: the development build's testing configuration and leaving
// the game from its exit buttons.
namespace engine {
class App;
}

namespace game {

void apply_menu_options(engine::App& app);

}  // namespace game
