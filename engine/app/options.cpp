#include "engine/app/options.h"

#include <charconv>
#include <functional>
#include <map>

#include "engine/platform/platform.h"

namespace engine {

namespace {

template <class T>
bool parse_number(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

struct Flag {
  bool takes_value;
  std::function<std::optional<std::string>(AppOptions&, const std::string&)> apply;
};

std::optional<std::string> bad(const std::string& flag, const std::string& value, const char* want) {
  return flag + ": '" + value + "' is not " + want;
}

template <class T, class Check>
Flag number_flag(const std::string& name, Check check, const char* want) {
  return {true, [name, check, want](AppOptions& o, const std::string& v) -> std::optional<std::string> {
            T n{};
            if (!parse_number(v, n) || !check(o, n)) return bad(name, v, want);
            return std::nullopt;
          }};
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
  static const std::map<std::string, Flag> table = {
      {"--headless", switch_flag(&AppOptions::headless)},
      {"--fullscreen", switch_flag(&AppOptions::fullscreen)},
      {"--check-data", switch_flag(&AppOptions::check_data)},
      {"--development", switch_flag(&AppOptions::development)},
      {"--autoplay", switch_flag(&AppOptions::autoplay)},
      {"--profile", path_flag(&AppOptions::profile)},
      {"--data", path_flag(&AppOptions::data_dir)},
      {"--log", path_flag(&AppOptions::log_file)},
      {"--screenshot", path_flag(&AppOptions::screenshot)},
      {"--seed", number_flag<std::uint64_t>(
                     "--seed", [](AppOptions& o, std::uint64_t n) { return o.seed = n, true; },
                     "a non-negative integer")},
      {"--fixed-dt",
       number_flag<float>(
           "--fixed-dt", [](AppOptions& o, float s) { return s > 0 && s <= 1 && (o.fixed_dt = s, true); },
           "a frame time in seconds (0 < s <= 1)")},
      {"--frames", number_flag<long>(
                       "--frames", [](AppOptions& o, long n) { return n >= 0 && (o.frames = n, true); },
                       "a non-negative frame count")},
      {"--seconds", number_flag<double>(
                        "--seconds", [](AppOptions& o, double s) { return s >= 0 && (o.seconds = s, true); },
                        "a non-negative number of seconds")},
      {"--level", number_flag<int>(
                      "--level", [](AppOptions& o, int n) { return o.level = n, true; }, "an integer")},
      {"--weapon", number_flag<int>(
                       "--weapon", [](AppOptions& o, int n) { return o.weapon = n, true; }, "an integer")},
      {"--screenshot-frame",
       number_flag<long>(
           "--screenshot-frame",
           [](AppOptions& o, long n) { return n >= 0 && (o.screenshot_frame = n, true); },
           "a non-negative frame number")},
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
      value = args[++i];
    }
    if (auto e = it->second.apply(r.options, value)) {
      r.error = *e;
      return r;
    }
  }
  return r;
}

std::string usage_text() {
  return "usage: skymarksman [flags]\n"
         "  --headless               run without a window, with a fixed frame time\n"
         "  --fullscreen             open the window full screen\n"
         "  --frames N               stop after N frames\n"
         "  --seconds S              stop after S seconds of game time\n"
         "  --fixed-dt S             headless frame time in seconds (default 1/60)\n"
         "  --seed N                 seed the random generator\n"
         "  --scene NAME             start in this scene instead of the boot scene\n"
         "  --level N                start the mission at level N\n"
         "  --weapon N               use weapon N in the mission\n"
         "  --autoplay               let the developer bot play the mission\n"
         "  --data DIR               read scenes and templates from DIR\n"
         "  --profile PATH           use this profile file\n"
         "  --log PATH               also write the log to PATH\n"
         "  --screenshot PATH        save a PNG screenshot at --screenshot-frame N (default 1)\n"
         "  --platform NAME          the platform the game is told it runs on (android, desktop, ios)\n"
         "  --check-data             check every scene and template, list all problems, exit\n"
         "  --development            start in the testing configuration\n";
}

}  // namespace engine
