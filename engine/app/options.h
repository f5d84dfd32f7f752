#pragma once
// The program's command line. Parsing never exits: a bad flag or value comes back as an error text,
// and the caller prints the usage and exits 2.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct AppOptions {
  bool headless = false;
  bool fullscreen = false;
  bool check_data = false;
  bool development = false;
  bool autoplay = false;
  // "--autoplay idle": the bot starts the mission, then does nothing.
  bool autoplay_idle = false;
  std::optional<std::filesystem::path> profile;  // default: the XDG data folder
  std::filesystem::path data_dir;                // default: the installed assets folder
  std::optional<std::filesystem::path> log_file;
  std::optional<std::uint64_t> seed;
  float fixed_dt = 1.0f / 60.0f;  // headless frame time
  std::optional<long> frames;     // stop after this many frames
  std::optional<double> seconds;  // stop after this much game time
  std::optional<int> level;
  std::optional<int> weapon;
  std::optional<std::string> scene;
  std::optional<std::filesystem::path> screenshot;
  std::optional<std::filesystem::path> audio_out;  // record the sound mix to this WAV file
  long screenshot_frame = 1;
  std::string platform = "android";  // the running platform the game is told
  // Windowed frame-rate cap when vsync does not pace the frames; 0 uncapped. Unset: the game's setting,
  // else 60.
  std::optional<int> fps_cap;
  // Fill rate of every simulated ad network, 0 (never an ad) to 1; unset: each network's own setting.
  std::optional<float> ads_fill;
};

struct ParseResult {
  AppOptions options;
  std::optional<std::string> error;  // set: print usage, exit 2
  bool help = false;
};

ParseResult parse_options(const std::vector<std::string>& args, std::filesystem::path default_data_dir);
std::string usage_text();

}  // namespace engine
