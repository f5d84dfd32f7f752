#pragma once
// What the game asks of the device: which platform it runs as, the screen, orientation and sleep
// settings, today's UTC date, opening links and the share sheet. The desktop build has no share sheet
// or orientation sensor: sharing copies to the clipboard and raises a toast, orientation is recorded
// while the window stays landscape. Headless runs open nothing; they record what would have opened.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log;

// The game targets Android, so a desktop build reports android unless started with --platform desktop.
enum class RunningPlatform { android, desktop, ios };

std::optional<RunningPlatform> parse_running_platform(std::string_view name);
const char* to_string(RunningPlatform p);

enum class ScreenOrientation {
  portrait,
  portrait_upside_down,
  landscape_left,
  landscape_right,
  auto_rotation
};

// Sleep time-out values with a meaning of their own; any other value is seconds.
constexpr int sleep_never = -1;
constexpr int sleep_system_setting = -2;

struct UtcDate {
  int year = 1970;
  int month = 1;  // 1-12
  int day = 1;    // 1-31
  bool operator==(const UtcDate&) const = default;
};

using SystemClock = std::function<std::chrono::system_clock::time_point()>;

struct Toast {
  std::string text;
  std::chrono::system_clock::time_point raised_at;
  std::chrono::milliseconds duration{2500};
};

struct PlatformOptions {
  RunningPlatform running = RunningPlatform::android;
  bool headless = false;
  SystemClock clock;  // empty: the system clock
};

class Platform {
 public:
  explicit Platform(const Log& log, PlatformOptions options = {});

  RunningPlatform running() const { return options_.running; }
  bool headless() const { return options_.headless; }

  // Set by the window glue on creation and resize.
  void set_screen_size(int width, int height);
  int screen_width() const { return screen_w_; }
  int screen_height() const { return screen_h_; }

  void set_orientation(ScreenOrientation o) { orientation_ = o; }
  ScreenOrientation orientation() const { return orientation_; }

  // sleep_never also keeps the desktop screen saver off while a window is up.
  void set_sleep_timeout(int value);
  int sleep_timeout() const { return sleep_timeout_; }

  std::chrono::system_clock::time_point now() const;
  UtcDate utc_date() const;

  // Refuses anything validate_url refuses (one log line). Without video, or headless, the link is only
  // recorded. Every accepted link is recorded in opened_urls.
  bool open_url(std::string_view url);
  const std::vector<std::string>& opened_urls() const { return opened_urls_; }

  void share(std::string_view text);
  const std::vector<std::string>& shared_texts() const { return shared_texts_; }

  // The last toast raised; the UI glue draws it while toast_visible().
  const std::optional<Toast>& toast() const { return toast_; }
  bool toast_visible() const;

 private:
  bool video_up() const;

  const Log& log_;
  PlatformOptions options_;
  int screen_w_ = 1280;
  int screen_h_ = 720;
  ScreenOrientation orientation_ = ScreenOrientation::landscape_left;
  int sleep_timeout_ = sleep_system_setting;
  std::vector<std::string> opened_urls_;
  std::vector<std::string> shared_texts_;
  std::optional<Toast> toast_;
};

UtcDate utc_date_of(std::chrono::system_clock::time_point t);

}  // namespace engine
