#pragma once
// What the menus ask of the program itself: to quit, and to open a store or web link (through the
// platform, which checks it). The program installs the quit handler at start-up; tests read the record.
#include <functional>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace game {

struct app_requests {
  static inline std::function<void()> on_quit;
  static inline bool quit_requested = false;
  static inline std::vector<std::string> opened_urls;

  static void quit(engine::World& world);
  static void open_url(engine::World& world, const std::string& url);
  static void reset_statics();
};

}  // namespace game
