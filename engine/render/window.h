#pragma once
// The game's SDL window with an OpenGL 3.3 core context made current on the calling thread.
#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/log.h"

namespace engine {

struct WindowDesc {
  std::string title = "Sky Marksman";
  glm::ivec2 size{1280, 720};
  bool resizable = true;
  bool fullscreen = false;  // desktop fullscreen at the display's resolution
  bool vsync = false;       // off so frame time can be measured; the window loop turns it on
};

enum class Vsync { off, adaptive, on };

class Window {
 public:
  // Logs one line and returns nothing when there is no display or no GL 3.3.
  static std::unique_ptr<Window> create(const WindowDesc& desc, const Log& log);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  glm::ivec2 size() const;           // in screen coordinates (what mouse and touch report)
  glm::ivec2 drawable_size() const;  // in pixels (what GL draws)
  void set_size(glm::ivec2 size);
  void set_title(const std::string& title);
  void set_fullscreen(bool on);
  void swap();
  // Asks for adaptive vsync (a late frame is shown at once), then plain vsync; what the driver accepted.
  // A driver may accept and still not wait (virtual displays): the caller measures.
  Vsync set_vsync(bool on);
  // The refresh rate of the window's display in Hz; 0 when the display does not say.
  int refresh_rate() const;
  // Minimised or hidden: nothing drawn is seen.
  bool hidden() const;
  // Matches SDL events (windowID) to this window without exposing SDL types.
  std::uint32_t id() const;

 private:
  struct Impl;
  explicit Window(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
