/*
 * Turns the command line into an AppOptions by looking each argument up in a table of flags. A
 * table entry says whether the flag takes a value and holds a function that validates and stores
 * it, returning an error text when it refuses. parse_options walks the arguments, hands each flag
 * its value and stops at the first error. Combinations of flags are judged after the walk, so
 * their order does not matter. The small builders at the top make the entries for switches, paths
 * and numbers.
 */
#include "engine/app/options.h"

#include <cctype>
#include <charconv>
#include <functional>
#include <map>

#include "engine/platform/platform.h"

namespace engine {

namespace {

// The whole text must be the number: from_chars stops at the first character that does not fit, so
// "12x" leaves ptr short of end and fails. It skips no spaces, takes no leading plus, ignores the
// locale, and refuses a minus sign for an unsigned T such as the seed's.
template <class T>
bool parse_number(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// apply gets an empty string when the flag came without a value, and returns nothing on success or
// the error text.
struct Flag {
  bool takes_value;
  std::function<std::optional<std::string>(AppOptions&, const std::string&)> apply;
  // A switch that may be followed by this one word, which it then takes as its value.
  const char* optional_word = nullptr;
};

std::optional<std::string> bad(const std::string& flag, const std::string& value, const char* want) {
  return flag + ": '" + value + "' is not " + want;
}

// check both tests and stores, so it must write the option only when it returns true. It runs only
// after the text parsed, and both failures give the same message, such as "--level: '101' is not a
// level from 1 to 100".
template <class T, class Check>
Flag number_flag(const std::string& name, Check check, const char* want) {
  return {true, [name, check, want](AppOptions& o, const std::string& v) -> std::optional<std::string> {
            T n{};
            if (!parse_number(v, n) || !check(o, n)) return bad(name, v, want);
            return std::nullopt;
          }};
}

// These limits are also spelled out in the flags' error texts below, so change both together.
constexpr long max_frames = 100'000'000;
constexpr double max_seconds = 86400;  // a day of game time
constexpr int max_level = 100;
constexpr int max_weapon = 15;

// A number within [lo, hi] (NaN is never within) into `member`, a T or an optional T.
template <class T, class M>
Flag bounded_flag(const std::string& name, M AppOptions::*member, T lo, T hi, const char* want) {
  // The comma expression assigns only once both bounds hold, then yields true; a refused number
  // leaves the member as it was.
  return number_flag<T>(
      name, [member, lo, hi](AppOptions& o, T n) { return n >= lo && n <= hi && (o.*member = n, true); },
      want);
}

Flag switch_flag(bool AppOptions::*member) {
  return {false, [member](AppOptions& o, const std::string&) -> std::optional<std::string> {
            o.*member = true;
            return std::nullopt;
          }};
}

// `member` is a path or an optional path.
template <class M>
Flag path_flag(M AppOptions::*member) {
  return {true, [member](AppOptions& o, const std::string& v) -> std::optional<std::string> {
            if (v.empty()) return std::string("a path must not be empty");
            o.*member = std::filesystem::path(v);
            return std::nullopt;
          }};
}

const std::map<std::string, Flag>& flags() {
  // Built on the first call and shared afterwards. Keys match the whole argument, so "--level=3"
  // is an unknown flag while "--level 3" is two arguments.
  static const std::map<std::string, Flag> table = {
      {"--headless", switch_flag(&AppOptions::headless)},
      {"--fullscreen", switch_flag(&AppOptions::fullscreen)},
      {"--check-data", switch_flag(&AppOptions::check_data)},
      {"--development", switch_flag(&AppOptions::development)},
      {"--autoplay",
       {false,
        [](AppOptions& o, const std::string& v) -> std::optional<std::string> {
          o.autoplay = true;
          // v is "idle" or empty, so a later plain --autoplay turns idle off again.
          o.autoplay_idle = v == "idle";
          return std::nullopt;
        },
        "idle"}},
      {"--profile", path_flag(&AppOptions::profile)},
      {"--data", path_flag(&AppOptions::data_dir)},
      {"--log", path_flag(&AppOptions::log_file)},
      {"--screenshot", path_flag(&AppOptions::screenshot)},
      {"--audio-out",
       {true,
        [](AppOptions& o, const std::string& v) -> std::optional<std::string> {
          // The recording is always a WAV file; another extension would misname what is written.
          std::string ext = std::filesystem::path(v).extension().string();
          // Lower-casing lets "mix.WAV" pass. tolower needs the unsigned char cast, as a negative
          // char is outside its domain.
          for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
          if (ext != ".wav" || std::filesystem::path(v).stem().empty())
            return bad("--audio-out", v, "a .wav path");
          o.audio_out = std::filesystem::path(v);
          return std::nullopt;
        }}},
      {"--seed", number_flag<std::uint64_t>(
                     "--seed", [](AppOptions& o, std::uint64_t n) { return o.seed = n, true; },
                     "a non-negative integer")},
      // Every number has a range: a run must end, and a frame must advance time.
      {"--fixed-dt", bounded_flag<float>("--fixed-dt", &AppOptions::fixed_dt, 1e-4f, 1.0f,
                                         "a frame time from 0.0001 to 1 seconds")},
      {"--frames", bounded_flag<long>("--frames", &AppOptions::frames, 1, max_frames,
                                      "a frame count from 1 to 100000000")},
      {"--seconds", bounded_flag<double>("--seconds", &AppOptions::seconds, 0.0, max_seconds,
                                         "a number of seconds from 0 to 86400")},
      {"--level", bounded_flag<int>("--level", &AppOptions::level, 1, max_level, "a level from 1 to 100")},
      {"--weapon",
       bounded_flag<int>("--weapon", &AppOptions::weapon, 0, max_weapon, "a weapon from 0 to 15")},
      {"--fps-cap",
       number_flag<int>(
           "--fps-cap", [](AppOptions& o, int n) { return n >= 0 && n <= 1000 && (o.fps_cap = n, true); },
           "a frame rate from 0 (uncapped) to 1000")},
      {"--ads-fill", bounded_flag<float>("--ads-fill", &AppOptions::ads_fill, 0.f, 1.f,
                                         "a fill rate from 0 to 1")},
      {"--screenshot-frame", bounded_flag<long>("--screenshot-frame", &AppOptions::screenshot_frame, 1,
                                                max_frames, "a frame number from 1 to 100000000")},
      {"--scene",
       {true,
        [](AppOptions& o, const std::string& v) -> std::optional<std::string> {
          // A scene is a name under the data folder, never a path.
          if (v.empty() || v.find_first_of("/\\") != std::string::npos || v[0] == '.')
            return bad("--scene", v, "a scene name");
          o.scene = v;
          return std::nullopt;
        }}},
      {"--platform",
       {true,
        [](AppOptions& o, const std::string& v) -> std::optional<std::string> {
          if (!parse_running_platform(v)) return bad("--platform", v, "android, desktop or ios");
          o.platform = v;
          return std::nullopt;
        }}},
  };
  return table;
}

}  // namespace

// On error the options hold whatever was stored before the bad argument, so callers must look at
// error first. A repeated flag overwrites its earlier value. Help does not end the walk, so help
// and error can both be set.
ParseResult parse_options(const std::vector<std::string>& args, std::filesystem::path default_data_dir) {
  ParseResult r;
  r.options.data_dir = std::move(default_data_dir);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      r.help = true;
      continue;
    }
    auto it = flags().find(arg);
    if (it == flags().end()) {
      r.error = "unknown flag '" + arg + "'";
      return r;
    }
    std::string value;
    if (it->second.takes_value) {
      if (i + 1 >= args.size()) {
        r.error = arg + " needs a value";
        return r;
      }
      // The next argument is taken as it stands, even if it looks like a flag: "--log --headless"
      // sets the log path to "--headless".
      value = args[++i];
    } else if (const char* word = it->second.optional_word;
               word && i + 1 < args.size() && args[i + 1] == word) {
      // The word is consumed only on an exact match; in "--autoplay --level 3" the next argument
      // stays a flag of its own.
      value = args[++i];
    }
    if (auto e = it->second.apply(r.options, value)) {
      r.error = *e;
      return r;
    }
  }
  // Requests that could never be met are refused before anything runs.
  const AppOptions& o = r.options;
  // A data check is exempt from the first rule. The second applies only with --frames: 10 frames
  // refuse a screenshot at frame 11 and accept one at frame 10.
  if (o.screenshot && o.headless && !o.check_data)
    r.error = "--screenshot needs a window; headless runs draw nothing";
  else if (o.screenshot && o.frames && o.screenshot_frame > *o.frames)
    r.error = "--screenshot-frame " + std::to_string(o.screenshot_frame) +
              " comes after the last frame (--frames " + std::to_string(*o.frames) + ")";
  return r;
}

// Kept by hand beside the flag table: a new flag or a changed default needs its line edited here
// too.
std::string usage_text() {
  return "usage: skymarksman [flags]\n"
         "  --headless               run without a window, with a fixed frame time\n"
         "  --fullscreen             open the window full screen\n"
         "  --fps-cap N              windowed frame-rate cap without vsync (default 60, 0 uncapped)\n"
         "  --ads-fill F             fill rate of the simulated ad networks, 0 (no ads) to 1\n"
         "  --frames N               stop after N frames\n"
         "  --seconds S              stop after S seconds of game time\n"
         "  --fixed-dt S             headless frame time in seconds (default 1/60)\n"
         "  --seed N                 seed the random generator\n"
         "  --scene NAME             start in this scene instead of the boot scene\n"
         "  --level N                start the mission at level N\n"
         "  --weapon N               use weapon N in this run (the profile keeps the player's choice)\n"
         "  --autoplay [idle]        let the developer bot play the mission (idle: start it, then do "
         "nothing)\n"
         "  --data DIR               read scenes and templates from DIR\n"
         "  --profile PATH           use this profile file\n"
         "  --log PATH               also write the log to PATH\n"
         "  --screenshot PATH        windowed: save a PNG screenshot at --screenshot-frame N (default 1)\n"
         "  --audio-out PATH.wav     record the sound, in step with game time, to a WAV file\n"
         "  --platform NAME          the platform the game is told it runs on (android, desktop, ios)\n"
         "  --check-data             check every scene and template, list all problems, exit\n"
         "  --development            start in the testing configuration\n";
}

}  // namespace engine
