/*
 * Holds the device state the game reads and carries out its requests through SDL. Anything that
 * touches SDL first passes video_up(), so the same calls work without a window and still leave
 * their record in opened_urls_ or shared_texts_. Time comes from now(), which prefers the clock in
 * the options, so both the UTC date and the toast's lifetime follow an injected clock.
 */
#include "engine/platform/platform.h"

#include <SDL.h>

#include <utility>

#include "engine/core/log.h"
#include "engine/platform/url_check.h"

namespace engine {

namespace {
constexpr std::pair<RunningPlatform, const char*> platform_names[] = {
    {RunningPlatform::android, "android"},
    {RunningPlatform::desktop, "desktop"},
    {RunningPlatform::ios, "ios"},
};
}  // namespace

// The match is exact and case-sensitive: "ios" is accepted, "iOS" gives nullopt.
std::optional<RunningPlatform> parse_running_platform(std::string_view name) {
  for (const auto& [platform, word] : platform_names)
    if (name == word) return platform;
  return std::nullopt;
}

const char* to_string(RunningPlatform p) {
  for (const auto& [platform, word] : platform_names)
    if (platform == p) return word;
  return "android";
}

UtcDate utc_date_of(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  // floor rounds towards the past, so one second before the epoch falls on 1969-12-31; a
  // truncating cast would give 1970-01-01.
  const year_month_day ymd{floor<days>(t)};
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

Platform::Platform(const Log& log, PlatformOptions options) : log_(log), options_(std::move(options)) {}

void Platform::set_screen_size(int width, int height) {
  // A refused size leaves the previous one in place, so width and height stay positive for code
  // that divides by them.
  if (width <= 0 || height <= 0) {
    log_.warning("platform: ignored screen size " + std::to_string(width) + "x" + std::to_string(height));
    return;
  }
  screen_w_ = width;
  screen_h_ = height;
}

void Platform::set_sleep_timeout(int value) {
  // Stored before the video check, so sleep_timeout() reports the value without a window too.
  sleep_timeout_ = value;
  if (!video_up()) return;
  if (value == sleep_never)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

std::chrono::system_clock::time_point Platform::now() const {
  return options_.clock ? options_.clock() : std::chrono::system_clock::now();
}

UtcDate Platform::utc_date() const {
  return utc_date_of(now());
}

bool Platform::video_up() const {
  return !options_.headless && SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

bool Platform::open_url(std::string_view url) {
  if (!validate_url(url, log_)) return false;
  // Recorded before the attempt, so a link SDL fails to open is still listed. The stored copy also
  // supplies the terminated string SDL needs, which a string_view does not guarantee.
  opened_urls_.emplace_back(url);
  if (!video_up()) return true;
  // SDL starts the desktop's opener (xdg-open) with the link as one argument, not a shell command line.
  if (SDL_OpenURL(opened_urls_.back().c_str()) != 0) {
    log_.warning(std::string("open_url failed: ") + SDL_GetError());
    return false;
  }
  return true;
}

void Platform::share(std::string_view text) {
  shared_texts_.emplace_back(text);
  if (options_.headless) return;
  if (video_up() && SDL_SetClipboardText(shared_texts_.back().c_str()) != 0)
    log_.warning(std::string("share: clipboard unavailable: ") + SDL_GetError());
  // Replaces any earlier toast and restarts its time.
  toast_ = Toast{"Copied to clipboard", now()};
}

bool Platform::toast_visible() const {
  // The end is exclusive: with the default 2500 ms, a toast shows at 2499 ms and is gone at 2500.
  // An expired toast stays in toast_.
  return toast_ && now() - toast_->raised_at < toast_->duration;
}

}  // namespace engine
