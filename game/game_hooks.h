#pragma once
// How the game plugs into the program: its types, its first scene, its flags and its summary.
namespace engine {
struct GameHooks;
}

namespace game {

engine::GameHooks make_game_hooks();

}  // namespace game
