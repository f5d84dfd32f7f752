#pragma once
// SDL events into the frame's Input; the window loop calls it for each event after Input::begin_frame.
//   fingers   SDL touch fingers become touches 1, 2, ... (SDL finger id + 1); the window losing focus
//             cancels every touch
//   mouse     the left button is finger 0 (down, drag, up); every movement feeds the "Mouse X" and
//             "Mouse Y" axes (pixels x 0.1, up positive); mouse events SDL makes from touches are dropped
//   keys      named by SDL's key name in lower case: "space", "a", "1", "return", "escape",
//             "left shift", "up", "f1"; auto-repeat is ignored
// Positions are pixels of `window_size` (the drawable size) with the origin at the bottom left.
#include <glm/vec2.hpp>
#include <string>

union SDL_Event;

namespace engine {

class Input;

inline constexpr float mouse_axis_scale = 0.1f;

void feed_sdl_event(const SDL_Event& event, Input& input, glm::ivec2 window_size);

// The Input name of an SDL key code (see above); empty for keys SDL cannot name.
std::string sdl_key_name(int keycode);

}  // namespace engine
