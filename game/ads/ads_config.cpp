#include "game/ads/ads_config.h"

#include <array>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/data/data_files.h"
#include "engine/data/scene_loader.h"
#include "engine/platform/url_check.h"

namespace game {

namespace {

// Why `url` is no promotion server's base address, or empty.
std::string server_problem(const std::string& url) {
  if (!url.starts_with("https://")) return "needs an https address";
  if (std::string_view why = engine::url_refusal(url); !why.empty()) return std::string(why);
  if (url.find_first_of("?#") != std::string::npos) return "needs an address without a query or fragment";
  if (url.ends_with("/")) return "needs an address without a trailing '/'";
  return {};
}

std::string geolocation_problem(const std::string& url) {
  if (url.empty()) return {};
  // Free geolocation services often answer plain http; the address is checked as its https form.
  std::string as_https = url;
  if (url.starts_with("http://")) as_https = "https://" + url.substr(7);
  if (!as_https.starts_with("https://")) return "needs an http or https address";
  if (std::string_view why = engine::url_refusal(as_https); !why.empty()) return std::string(why);
  if (!url.ends_with("/json/")) return "needs the service's \"/json/\" endpoint";
  return {};
}

}  // namespace

std::filesystem::path ads_config_file() {
  return std::filesystem::path("config") / "ads.json";
}

ads_endpoints load_ads_endpoints(const std::filesystem::path& data_dir) {
  const std::string label = ads_config_file().generic_string();
  auto fail = [&label](const std::string& why) { return engine::DataError({label + ": " + why}); };
  std::string why;
  const auto file = engine::resolve_data_file(data_dir, ads_config_file(), why);
  if (!file) throw fail(why);
  const auto text = engine::read_data_file(*file, why);
  if (!text) throw fail(why);
  const auto doc = engine::parse_data_json(*text, why);
  if (!doc) throw fail(why);
  if (!doc->is_object()) throw fail("needs an object of addresses");

  ads_endpoints out;
  const std::array<std::pair<const char*, std::string ads_endpoints::*>, 3> entries{
      {{"promotion_server", &ads_endpoints::promotion_server},
       {"classic_promotion_server", &ads_endpoints::classic_promotion_server},
       {"geolocation_service", &ads_endpoints::geolocation_service}}};
  std::vector<std::string> problems;
  for (const auto& [key, member] : entries) {
    const auto it = doc->find(key);
    if (it == doc->end() || !it->is_string()) {
      problems.push_back(label + ": " + key + ": needs a string");
      continue;
    }
    out.*member = it->get<std::string>();
    const std::string problem = member == &ads_endpoints::geolocation_service
                                    ? geolocation_problem(out.*member)
                                    : server_problem(out.*member);
    if (!problem.empty()) problems.push_back(label + ": " + key + ": " + problem);
  }
  for (const auto& [key, value] : doc->items()) {
    bool known = false;
    for (const auto& entry : entries) known = known || key == entry.first;
    if (!known) problems.push_back(label + ": \"" + key + "\" is not an address this game uses");
  }
  if (!problems.empty()) throw engine::DataError(std::move(problems));
  return out;
}

std::vector<std::string> check_ads_endpoints(const std::filesystem::path& data_dir) {
  try {
    load_ads_endpoints(data_dir);
  } catch (const engine::DataError& e) {
    return e.problems();
  }
  return {};
}

ads_endpoints endpoints_of(engine::World& world) {
  const engine::DataLoader* loader = world.data_loader();
  if (!loader) return {};
  try {
    return load_ads_endpoints(loader->data_dir());
  } catch (const engine::DataError& e) {
    world.log().error(e.what());
  }
  return {};
}

}  // namespace game
