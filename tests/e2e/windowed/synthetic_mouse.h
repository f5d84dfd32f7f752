#pragma once
// A left-button mouse event for the program's own window, as a player's click would arrive.
#include <SDL.h>

#include <glm/glm.hpp>

namespace e2e {

inline void push_mouse(Uint32 type, glm::ivec2 at) {
  SDL_Event e{};
  e.type = type;
  e.button.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = at.x;
  e.button.y = at.y;
  SDL_PushEvent(&e);
}

}  // namespace e2e
