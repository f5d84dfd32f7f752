/*
 * Wraps an SDL window and its GL context behind an Impl, which keeps SDL types out of the header.
 * create() builds in a fixed order: video subsystem, GL attributes, window, context. A failure on
 * the way logs and returns null, and the Impl's members release whatever was already made. A
 * Window is therefore constructed only once all three parts exist, and its methods use the stored
 * handle without checking it.
 */
#include "engine/render/window.h"

#include <SDL.h>

#include <cassert>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

namespace {

// SDL counts init/quit per subsystem, so several windows (or tests) can each hold one.
struct VideoSubsystem {
  // SDL returns 0 on success. Quitting only after a successful init keeps SDL's count balanced.
  bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  ~VideoSubsystem() {
    if (ok) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  VideoSubsystem() = default;
  VideoSubsystem(const VideoSubsystem&) = delete;
  VideoSubsystem& operator=(const VideoSubsystem&) = delete;
};

struct SdlWindowDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};

// SDL_GLContext is itself a void pointer, hence unique_ptr<void>, which cannot delete without a
// deleter of its own.
struct GlContextDeleter {
  void operator()(void* c) const { SDL_GL_DeleteContext(static_cast<SDL_GLContext>(c)); }
};

}  // namespace

// Members are destroyed in reverse: context, then window, then the video subsystem.
struct Window::Impl {
  VideoSubsystem video;
  std::unique_ptr<SDL_Window, SdlWindowDeleter> window;
  std::unique_ptr<void, GlContextDeleter> context;
};

namespace {

// The software GL driver frees and allocates megabytes of per-frame data: with glibc's defaults the
// heap top goes back to the kernel and is faulted in again every frame (about 1.4 ms of a mission
// frame at 1280x720). Keeping it costs at most the driver's own peak.
void keep_heap_between_frames() {
#if defined(__GLIBC__)
  // Blocks below 32 MiB (32 << 20 bytes) normally come from the heap instead of mmap, whose pages
  // return to the kernel on every free.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  // The heap top is trimmed only when more than 128 MiB of it is free, and each growth asks for 16
  // MiB extra, so the kernel is called less often.
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
  mallopt(M_TOP_PAD, 16 << 20);
#endif
}

}  // namespace

std::unique_ptr<Window> Window::create(const WindowDesc& desc, const Log& log) {
  // The limits are process-wide and must be in place before the driver starts allocating.
  keep_heap_between_frames();
  auto impl = std::make_unique<Impl>();
  if (!impl->video.ok) {
    log.error(std::string("window: cannot start video: ") + SDL_GetError());
    return nullptr;
  }
  // SDL reads these attributes while it makes the window and the context, so setting them later
  // would have no effect on either.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  // With high DPI allowed, drawable_size() can exceed size(): at a display scale of 2, a 1280x720
  // window has 2560x1440 pixels.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (desc.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  impl->window.reset(SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      desc.size.x, desc.size.y, flags));
  if (!impl->window) {
    log.error(std::string("window: cannot create: ") + SDL_GetError());
    return nullptr;
  }
  impl->context.reset(SDL_GL_CreateContext(impl->window.get()));
  if (!impl->context) {
    log.error(std::string("window: no OpenGL 3.3 core context: ") + SDL_GetError());
    return nullptr;
  }
  // The swap interval belongs to the current context, so this has to follow SDL_GL_CreateContext,
  // which makes the new one current.
  SDL_GL_SetSwapInterval(desc.vsync ? 1 : 0);
  // The constructor is private, out of reach of make_unique.
  return std::unique_ptr<Window>(new Window(std::move(impl)));
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here, where Impl is complete, because unique_ptr needs the full type to delete it.
Window::~Window() = default;

glm::ivec2 Window::size() const {
  glm::ivec2 s;
  SDL_GetWindowSize(impl_->window.get(), &s.x, &s.y);
  return s;
}

glm::ivec2 Window::drawable_size() const {
  glm::ivec2 s;
  SDL_GL_GetDrawableSize(impl_->window.get(), &s.x, &s.y);
  return s;
}

void Window::set_size(glm::ivec2 size) {
  assert(size.x > 0 && size.y > 0);
  SDL_SetWindowSize(impl_->window.get(), size.x, size.y);
}

void Window::set_title(const std::string& title) {
  SDL_SetWindowTitle(impl_->window.get(), title.c_str());
}

void Window::set_fullscreen(bool on) {
  SDL_SetWindowFullscreen(impl_->window.get(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::swap() {
  SDL_GL_SwapWindow(impl_->window.get());
}

Vsync Window::set_vsync(bool on) {
  if (!on) {
    SDL_GL_SetSwapInterval(0);
    return Vsync::off;
  }
  // Interval -1 asks for adaptive vsync. SDL returns non-zero where that is unsupported, and the
  // next line then tries the plain interval of 1.
  if (SDL_GL_SetSwapInterval(-1) == 0) return Vsync::adaptive;
  if (SDL_GL_SetSwapInterval(1) == 0) return Vsync::on;
  return Vsync::off;
}

int Window::refresh_rate() const {
  SDL_DisplayMode mode{};
  // A failed query also gives 0, so callers have a single value for an unknown rate.
  if (SDL_GetWindowDisplayMode(impl_->window.get(), &mode) != 0) return 0;
  return mode.refresh_rate;
}

bool Window::hidden() const {
  return (SDL_GetWindowFlags(impl_->window.get()) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

std::uint32_t Window::id() const {
  return SDL_GetWindowID(impl_->window.get());
}

}  // namespace engine
