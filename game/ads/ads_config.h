#pragma once
// What the ads components read from "config/ads.json" in the data folder: the promotion servers (the
// current and the older more-games fetcher's), the country lookup's geolocation service (empty: no
// lookup), and each simulated ad network's fill, load time, close delay and video length.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ads/simulated_ad_network.h"

namespace engine {
class World;
}

namespace game {

struct ads_endpoints {
  std::string promotion_server;          // "https://host/path", no query, no trailing '/'
  std::string classic_promotion_server;  // the same, for the older fetcher
  std::string geolocation_service;       // empty, or an http(s) address ending in "/json/"
};

// Networks A, B and C, in that order.
using ad_simulation = std::array<engine::SimulatedNetworkSettings, 3>;

std::filesystem::path ads_config_file();

// Throws engine::DataError naming the file and every malformed or unknown entry.
ads_endpoints load_ads_endpoints(const std::filesystem::path& data_dir);

// What a run uses where the file gives no sound value.
ad_simulation default_ad_simulation();

// The file's "simulated_networks". A malformed or out-of-range value keeps its default and adds one line
// naming the file and the key to `problems`.
ad_simulation read_ad_simulation(const std::filesystem::path& data_dir, std::vector<std::string>& problems);

// One line per problem of the whole file; empty when it is sound.
std::vector<std::string> check_ads_config(const std::filesystem::path& data_dir);

// The world's data folder's endpoints; a missing or malformed file logs one line and gives empty ones
// (no fetch, no lookup).
ads_endpoints endpoints_of(engine::World& world);

// The world's data folder's network settings; each refused value logs its line and keeps its default.
ad_simulation simulation_of(engine::World& world);

}  // namespace game
