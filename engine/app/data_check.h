#pragma once
// What --check-data checks: the data folder is a folder with the parts the game reads, every scene,
// template, clip and controller in it is valid, and every clip, controller, sound and texture the data
// names can be loaded. Each problem is one line naming the file (and JSON path when there is one).
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class Registry;

std::vector<std::string> check_data_folder(const Registry& registry, const std::filesystem::path& data_dir,
                                           const std::string& first_scene);

}  // namespace engine
