#pragma once
// Where the ads components reach out to: "config/ads.json" in the data folder names the promotion
// servers (the current and the older more-games fetcher's) and the country lookup's geolocation
// service. An empty geolocation service means no lookup is made.
#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace game {

struct ads_endpoints {
  std::string promotion_server;          // "https://host/path", no query, no trailing '/'
  std::string classic_promotion_server;  // the same, for the older fetcher
  std::string geolocation_service;       // empty, or an http(s) address ending in "/json/"
};

std::filesystem::path ads_config_file();

// Throws engine::DataError naming the file and every malformed or unknown entry.
ads_endpoints load_ads_endpoints(const std::filesystem::path& data_dir);

// One line per problem; empty when the file is sound.
std::vector<std::string> check_ads_endpoints(const std::filesystem::path& data_dir);

// The world's data folder's endpoints; a missing or malformed file logs one line and gives empty ones
// (no fetch, no lookup).
ads_endpoints endpoints_of(engine::World& world);

}  // namespace game
