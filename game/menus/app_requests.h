#pragma once
// What the menus ask of the program itself: to quit, and to open a store or web link. The program
// installs the handlers at start-up; without them (tests) the requests are only recorded.
#include <functional>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace game {

struct app_requests {
  static inline std::function<void()> on_quit;
  static inline std::function<void(const std::string&)> on_open_url;
  static inline bool quit_requested = false;
  static inline std::vector<std::string> opened_urls;

  static void quit(engine::World& world);
  static void open_url(engine::World& world, const std::string& url);
  static void reset_statics();
};

}  // namespace game
