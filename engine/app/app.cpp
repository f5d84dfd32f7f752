/*
 * Takes the program from command-line arguments to an exit code. run_program() parses the options
 * and builds an App, whose constructor sets up logging and the type registry. run() then either
 * checks the data folder or creates the profile store, world, scenes and systems in turn, loads
 * the first scene and enters the frame loop. GameHooks are called at set points along the way.
 * Start-up refusals give exit code 2, data problems give 1.
 */
#include "engine/app/app.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>

#include <nlohmann/json.hpp>

#include "engine/anim/anim_system.h"
#include "engine/app/data_check.h"
#include "engine/audio/audio_system.h"
#include "engine/register_engine_types.h"

namespace engine {

std::string summary_json(const RunSummary& s) {
  nlohmann::ordered_json j;
  j["scene"] = s.scene;
  j["level"] = s.level;
  j["result"] = s.result;
  j["frames"] = s.frames;
  // Rounds to three decimals: 12.34567 becomes 12346 / 1000 = 12.346.
  j["game_time"] = std::round(s.game_time * 1000.0) / 1000.0;
  j["kills"] = s.kills;
  j["coins"] = s.coins;
  j["levels_unlocked"] = s.levels_unlocked;
  j["damage_taken"] = std::round(s.damage_taken * 1000.0) / 1000.0;
  j["deaths"] = s.deaths;
  j["humvees"] = s.humvees;
  j["helis"] = s.helis;
  return j.dump();
}

App::App(AppOptions options, GameHooks hooks) : options_(std::move(options)), hooks_(std::move(hooks)) {
  log_.add_sink(stderr_sink());
  if (options_.log_file) {
    // The sink shares ownership of the stream, so the file stays open as long as the sink exists.
    // Each line is flushed, so it is not left in the stream's buffer if the program dies later.
    auto file = std::make_shared<std::ofstream>(*options_.log_file, std::ios::app);
    if (*file) {
      log_.add_sink([file](LogLevel level, std::string_view line) {
        *file << '[' << to_string(level) << "] " << line << '\n';
        file->flush();
      });
    } else {
      log_.error("cannot open log file " + options_.log_file->string() + ": " + std::strerror(errno));
      log_file_failed_ = true;
    }
  }
  register_engine_types(registry_);
  if (hooks_.register_types) hooks_.register_types(registry_);
  registry_.reset_statics();
}

App::~App() {
  // Objects go before the systems they are registered with.
  if (world_) world_->unload_scene_objects();
  // Systems and scenes were built on *world_, so they are released while it still exists. world_
  // itself goes later, with the members, and before prefs_, which is declared ahead of it.
  systems_.reset();
  scenes_.reset();
}

int App::check_data() {
  std::vector<std::string> problems =
      check_data_folder(registry_, options_.data_dir, options_.scene.value_or(hooks_.first_scene));
  if (hooks_.check_data)
    for (std::string& p : hooks_.check_data(registry_, options_.data_dir)) problems.push_back(std::move(p));
  // Problems quote names from the data: escaped, so none can forge a line.
  for (const std::string& p : problems) std::cerr << escape_control(p) << '\n';
  if (problems.empty()) {
    std::cout << "data ok: " << options_.data_dir.string() << '\n';
    return 0;
  }
  std::cerr << problems.size() << " problem(s) in " << options_.data_dir.string() << '\n';
  return 1;
}

// The limits are tested after the frame, so at least one frame runs even with a limit of 0, and a
// limit of 60 stops after the 60th.
bool App::step_frame(float dt) {
  world_->frame(dt);
  ++frames_;
  if (hooks_.after_frame) hooks_.after_frame(*this);
  return !quit_ && !limits_reached();
}

bool App::limits_reached() const {
  if (options_.frames && frames_ >= *options_.frames) return true;
  if (options_.seconds) {
    const Time& t = world_->time();
    if (t.time >= *options_.seconds) return true;
    // A frozen game (time scale 0, e.g. waiting at a start panel) would never reach the limit.
    if (t.time_scale == 0 && t.unscaled_time >= *options_.seconds) return true;
  }
  return false;
}

// Each frame gets the same fixed step instead of measured time, so the pace of the machine does
// not change the dt the world sees.
int App::run_headless() {
  const float dt = options_.fixed_dt;
  while (step_frame(dt)) world_->input().begin_frame();
  return 0;
}

int App::run() {
  if (log_file_failed_) return 2;
  if (options_.check_data) return check_data();

  const std::filesystem::path profile = options_.profile.value_or(default_profile_path());
  if (auto why = profile_path_problem(profile)) {
    log_.error("profile: cannot use " + profile.string() + " as the profile: " + *why);
    return 2;
  }
  prefs_ = std::make_unique<SessionPrefStore>(open_pref_store(profile, log_));
  world_ = std::make_unique<World>(registry_, log_);
  // Seeded before the systems, the configure hook and the first scene exist, so whatever they draw
  // from this generator follows the seed.
  if (options_.seed) world_->random().seed(*options_.seed);
  world_->set_prefs(prefs_.get());
  loader_ = std::make_unique<DataLoader>(registry_, options_.data_dir);
  world_->set_data_loader(loader_.get());
  scenes_ = std::make_unique<SceneManager>(*world_, *loader_);
  world_->set_scene_manager(scenes_.get());
  scenes_->set_synchronous_loads(options_.headless);
  SystemOptions sys;
  sys.headless = options_.headless;
  sys.platform = options_.platform;
  if (options_.audio_out) sys.audio_out = *options_.audio_out;
  systems_ = std::make_unique<EngineSystems>(*world_, sys);

  // A recording that cannot be made is refused before the run, not found missing after it.
  if (const AudioSystem* audio = systems_->get<AudioSystem>(); audio && !audio->recording_error().empty()) {
    log_.error("--audio-out: " + audio->recording_error());
    return 2;
  }
  if (hooks_.configure) hooks_.configure(*this);
  const std::string first = options_.scene.value_or(hooks_.first_scene);
  try {
    scenes_->load_now(first);
  } catch (const DataError& e) {
    // One failed load can carry several problems, and each is logged separately. The early return
    // leaves the destructor to tear down what was already built.
    for (const std::string& p : e.problems()) log_.error(p);
    return 1;
  }

  const int code = options_.headless ? run_headless() : run_windowed(*this);
  if (options_.headless) {
    RunSummary s;
    s.scene = scenes_->active_scene();
    s.frames = frames_;
    s.game_time = world_->time().time;
    if (hooks_.fill_summary) hooks_.fill_summary(*this, s);
    std::cout << summary_json(s) << std::endl;
  }
  return code;
}

int run_program(int argc, char** argv, GameHooks hooks, std::filesystem::path default_data_dir) {
  std::vector<std::string> args(argv + 1, argv + argc);
  ParseResult parsed = parse_options(args, std::move(default_data_dir));
  // A bad command line prints the usage text to standard error and gives 2, while a request for
  // help prints it to standard output and gives 0.
  if (parsed.error) {
    std::cerr << "skymarksman: " << *parsed.error << "\n" << usage_text();
    return 2;
  }
  if (parsed.help) {
    std::cout << usage_text();
    return 0;
  }
  App app(std::move(parsed.options), std::move(hooks));
  return app.run();
}

}  // namespace engine
