#pragma once
// The program: owns the log, registry, profile store, world, scene loading and engine systems, and runs
// the frame loop headless (fixed frame time) or in a window. The game plugs in through GameHooks.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/options.h"
#include "engine/app/systems.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/data/scene_loader.h"
#include "engine/data/type_registry.h"
#include "engine/prefs/pref_store.h"

namespace engine {

// The one-line JSON summary printed at exit of a headless run.
struct RunSummary {
  std::string scene;
  int level = 0;
  std::string result = "none";  // the game sets "win", "lose"...
  long frames = 0;
  double game_time = 0;
  int kills = 0;
  int coins = 0;  // the game's coins: earned by this run
  int levels_unlocked = 0;
  double damage_taken = 0;  // damage the player accepted, over every life
  int deaths = 0;
  int humvees = 0;  // vehicles the game reports destroyed by this run
  int helis = 0;
};
std::string summary_json(const RunSummary& s);

class App;

struct GameHooks {
  std::function<void(Registry&)> register_types;
  std::string first_scene = "boot";
  // After the world exists and before the first scene loads: apply the game's flags.
  std::function<void(App&)> configure;
  // Each frame after the world's frame (the autoplay bot, for instance).
  std::function<void(App&)> after_frame;
  std::function<void(App&, RunSummary&)> fill_summary;
  // --check-data: the game's own checks over the registry and the data folder, as problem lines.
  std::function<std::vector<std::string>(const Registry&, const std::filesystem::path&)> check_data;
};

class App {
 public:
  App(AppOptions options, GameHooks hooks);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Runs to the end; returns the process exit code.
  int run();

  const AppOptions& options() const { return options_; }
  Log& log() { return log_; }
  World& world() { return *world_; }
  SceneManager& scenes() { return *scenes_; }
  EngineSystems& systems() { return *systems_; }
  SessionPrefStore& prefs() { return *prefs_; }

  // One whole frame of `dt` seconds after input has been fed; false once the program should stop.
  bool step_frame(float dt);
  void request_quit() { quit_ = true; }
  bool quit_requested() const { return quit_; }
  long frame_count() const { return frames_; }

 private:
  int check_data();
  int run_headless();
  bool limits_reached() const;

  AppOptions options_;
  GameHooks hooks_;
  Log log_;
  Registry registry_;
  std::unique_ptr<SessionPrefStore> prefs_;
  std::unique_ptr<World> world_;
  std::unique_ptr<DataLoader> loader_;
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<EngineSystems> systems_;
  bool quit_ = false;
  bool log_file_failed_ = false;  // --log could not be opened: the run stops before it starts
  long frames_ = 0;
};

// Provided by the windowed backend (engine/app/windowed_loop.cpp): opens the window, feeds SDL input,
// clamps frame time to 0.1 s, renders, takes screenshots; returns the exit code.
int run_windowed(App& app);

// The whole program: parse, build, run. `default_data_dir` is where the assets are installed.
int run_program(int argc, char** argv, GameHooks hooks, std::filesystem::path default_data_dir);

}  // namespace engine
