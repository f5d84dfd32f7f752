#pragma once
// A windowed test's scratch folder, removed when the test ends, and the folder its screenshots go to:
// the scratch folder, or the folder an environment variable names so the pictures can be kept; and
// the call that saves one.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/app/app.h"
#include "engine/render/render_system.h"

namespace e2e {

// Saves the frame just drawn as a PNG.
inline void save_shot(engine::App& app, const std::filesystem::path& file) {
  app.systems().get<engine::RenderSystem>()->save_screenshot(file.string());
}

struct ShotFolders {
  std::filesystem::path dir;
  std::filesystem::path shots;

  ShotFolders(const std::string& name, const char* keep_variable)
      : dir(std::filesystem::temp_directory_path() / ("sky_" + name + "_" + std::to_string(getpid()))) {
    std::filesystem::create_directories(dir);
    const char* keep = std::getenv(keep_variable);
    shots = keep ? std::filesystem::path(keep) : dir;
    std::filesystem::create_directories(shots);
  }
  ~ShotFolders() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  ShotFolders(const ShotFolders&) = delete;
  ShotFolders& operator=(const ShotFolders&) = delete;
};

}  // namespace e2e
