/*
 * Hands control to the engine with the game's hooks and data folder, and returns its result.
 */
#include "engine/app/app.h"
#include "game/game_hooks.h"

int main(int argc, char** argv) {
  return engine::run_program(argc, argv, game::make_game_hooks(), SKY_DATA_DIR);
}
