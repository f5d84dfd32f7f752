#pragma once
// The window's focus and visibility, told to the world's components once per change, as the
// mainstream engines do:
//   on_application_focus(false)  the window lost keyboard focus; (true) when it has it again
//   on_application_pause(true)   the window was minimised or hidden; (false) when it is shown again
// The window loop feeds it every SDL event; a mission pauses on these, the menus simply idle.
union SDL_Event;

namespace engine {

class World;

class AppFocus {
 public:
  void feed(const SDL_Event& event, World& world);
  bool focused() const { return focused_; }
  bool paused() const { return paused_; }

 private:
  bool focused_ = true;
  bool paused_ = false;
};

}  // namespace engine
