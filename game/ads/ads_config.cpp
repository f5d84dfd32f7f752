/*
 * Reads one JSON settings file from the data folder and turns it into server addresses and
 * simulated-network settings. read_ads_file opens and parses it for the public readers, then
 * endpoint_problems and simulation_problems fill an output while collecting a line per bad entry
 * instead of stopping at the first. load_ads_endpoints treats such a line as fatal and throws,
 * whereas read_ad_simulation keeps defaults and hands the lines back. endpoints_of and
 * simulation_of wrap these two for a running world and log the failures.
 */
#include "game/ads/ads_config.h"

#include <array>
#include <optional>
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
  // An empty address fails here too, so a promotion server can't be left blank the way the
  // geolocation service can.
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
  // Testing the very end also refuses anything added after the endpoint, such as "/json/?a=1".
  if (!url.ends_with("/json/")) return "needs the service's \"/json/\" endpoint";
  return {};
}

}  // namespace

std::filesystem::path ads_config_file() {
  return std::filesystem::path("config") / "ads.json";
}

namespace {

std::string label() {
  return ads_config_file().generic_string();
}

// The parsed file, or nullopt with the line that says why not.
std::optional<nlohmann::json> read_ads_file(const std::filesystem::path& data_dir, std::string& problem) {
  std::string why;
  std::optional<nlohmann::json> doc;
  // Each step runs only if the one before it gave a result, and all share `why`, so the text left
  // there belongs to the step that failed.
  if (const auto file = engine::resolve_data_file(data_dir, ads_config_file(), why))
    if (const auto text = engine::read_data_file(*file, why)) doc = engine::parse_data_json(*text, why);
  // Valid JSON can still be a list or a bare number; resetting `doc` sends that down the same
  // failure path as an unreadable file.
  if (doc && !doc->is_object()) {
    why = "needs an object of settings";
    doc.reset();
  }
  if (!doc) problem = label() + ": " + why;
  return doc;
}

// Pairs each key with the field it fills. Both the reading loop and the unknown-key check use this
// table, so a new address needs a row here, and it gets the promotion server rules unless
// endpoint_problems picks others.
constexpr std::array<std::pair<const char*, std::string ads_endpoints::*>, 3> address_entries{
    {{"promotion_server", &ads_endpoints::promotion_server},
     {"classic_promotion_server", &ads_endpoints::classic_promotion_server},
     {"geolocation_service", &ads_endpoints::geolocation_service}}};
constexpr const char* simulation_key = "simulated_networks";

// Addresses are stored in `out` before they are checked, so `out` may hold refused ones; use it
// only when the returned list is empty.
std::vector<std::string> endpoint_problems(const nlohmann::json& doc, ads_endpoints& out) {
  std::vector<std::string> problems;
  for (const auto& [key, member] : address_entries) {
    const auto it = doc.find(key);
    // A missing key counts as a problem as well, so turning the country lookup off takes an
    // explicit empty string, not a deleted entry.
    if (it == doc.end() || !it->is_string()) {
      problems.push_back(label() + ": " + key + ": needs a string");
      continue;
    }
    out.*member = it->get<std::string>();
    const std::string problem = member == &ads_endpoints::geolocation_service
                                    ? geolocation_problem(out.*member)
                                    : server_problem(out.*member);
    if (!problem.empty()) problems.push_back(label() + ": " + key + ": " + problem);
  }
  for (const auto& [key, value] : doc.items()) {
    // The simulation section shares the file, so its key is accepted here; its contents are left
    // to simulation_problems.
    bool known = key == simulation_key;
    for (const auto& entry : address_entries) known = known || key == entry.first;
    if (!known) problems.push_back(label() + ": \"" + key + "\" is not an entry this game uses");
  }
  return problems;
}

// The position in this list is the index into ad_simulation, so the order has to match the names
// in default_ad_simulation.
constexpr std::array<const char*, 3> network_keys{"network_a", "network_b", "network_c"};

// One numeric setting: its key, the field it fills, its inclusive bounds and the message for a
// refusal. The message spells the bounds out by hand, so change both together.
struct simulation_entry {
  const char* key;
  float engine::SimulatedNetworkSettings::*member;
  double low, high;
  const char* why;
};
// Bounds a simulated network can honour: a load beyond a minute or a video beyond two would stall
// the menus behind it.
constexpr std::array<simulation_entry, 4> simulation_entries{{
    {"fill", &engine::SimulatedNetworkSettings::fill, 0, 1, "needs a number from 0 to 1"},
    {"load_seconds", &engine::SimulatedNetworkSettings::load_seconds, 0, 60,
     "needs a number of seconds from 0 to 60"},
    {"close_after_seconds", &engine::SimulatedNetworkSettings::close_after_seconds, 0, 60,
     "needs a number of seconds from 0 to 60"},
    {"video_seconds", &engine::SimulatedNetworkSettings::video_seconds, 1, 120,
     "needs a number of seconds from 1 to 120"},
}};

// Writes only values that pass, so whatever the caller put in `out` beforehand survives for each
// refused or missing one.
std::vector<std::string> simulation_problems(const nlohmann::json& doc, ad_simulation& out) {
  std::vector<std::string> problems;
  const std::string section = label() + ": " + simulation_key;
  const auto all = doc.find(simulation_key);
  if (all == doc.end() || !all->is_object()) return {section + ": needs an object of networks"};
  for (size_t n = 0; n < network_keys.size(); ++n) {
    const std::string where = section + "." + network_keys[n];
    const auto net = all->find(network_keys[n]);
    if (net == all->end() || !net->is_object()) {
      problems.push_back(where + ": needs an object of settings");
      continue;
    }
    for (const simulation_entry& e : simulation_entries) {
      const auto it = net->find(e.key);
      // The bounds are written so that NaN and infinities fail them too.
      const double v = it != net->end() && it->is_number() ? it->get<double>() : e.low - 1;
      // A missing or non-numeric value was replaced by low - 1 above (-1 for "fill", 0 for
      // "video_seconds"), so this one range test refuses it too.
      if (v >= e.low && v <= e.high)
        out[n].*e.member = float(v);
      else
        problems.push_back(where + "." + e.key + ": " + e.why);
    }
    for (const auto& [key, value] : net->items()) {
      bool known = false;
      for (const simulation_entry& e : simulation_entries) known = known || key == e.key;
      if (!known) problems.push_back(where + ": \"" + key + "\" is not a setting this game uses");
    }
  }
  for (const auto& [key, value] : all->items()) {
    bool known = false;
    for (const char* k : network_keys) known = known || key == k;
    if (!known) problems.push_back(section + ": \"" + key + "\" is not a network this game uses");
  }
  return problems;
}

}  // namespace

// All or nothing: one bad address, or even one unknown key, throws and the good addresses are lost
// with it.
ads_endpoints load_ads_endpoints(const std::filesystem::path& data_dir) {
  std::string problem;
  const auto doc = read_ads_file(data_dir, problem);
  if (!doc) throw engine::DataError({problem});
  ads_endpoints out;
  if (auto problems = endpoint_problems(*doc, out); !problems.empty())
    throw engine::DataError(std::move(problems));
  return out;
}

ad_simulation default_ad_simulation() {
  ad_simulation out;
  // Names are set only here. The file has no key for them, and a "name" entry in a network's
  // section would be reported as unknown.
  const char* names[] = {"network A", "network B", "network C"};
  for (size_t n = 0; n < out.size(); ++n)
    out[n] = {
        .name = names[n], .fill = 0.9f, .load_seconds = 1.5f, .close_after_seconds = 3, .video_seconds = 15};
  return out;
}

// Starting from the defaults is what makes a refusal harmless: a "fill" of 1.5 adds a line and
// leaves 0.9 in place, while the network's other settings are still taken from the file.
ad_simulation read_ad_simulation(const std::filesystem::path& data_dir, std::vector<std::string>& problems) {
  ad_simulation out = default_ad_simulation();
  std::string problem;
  if (const auto doc = read_ads_file(data_dir, problem))
    for (std::string& p : simulation_problems(*doc, out)) problems.push_back(std::move(p));
  else
    problems.push_back(std::move(problem));
  return out;
}

std::vector<std::string> check_ads_config(const std::filesystem::path& data_dir) {
  std::string problem;
  const auto doc = read_ads_file(data_dir, problem);
  if (!doc) return {problem};
  // Both are scratch outputs that the checks need to write into; only the problem lines leave this
  // function.
  ads_endpoints endpoints;
  ad_simulation simulation;
  std::vector<std::string> problems = endpoint_problems(*doc, endpoints);
  for (std::string& p : simulation_problems(*doc, simulation)) problems.push_back(std::move(p));
  return problems;
}

ads_endpoints endpoints_of(engine::World& world) {
  const engine::DataLoader* loader = world.data_loader();
  // A world without a data loader gets empty endpoints with nothing logged, unlike a file that
  // fails to load.
  if (!loader) return {};
  try {
    return load_ads_endpoints(loader->data_dir());
  } catch (const engine::DataError& e) {
    world.log().error(e.what());
  }
  return {};
}

ad_simulation simulation_of(engine::World& world) {
  const engine::DataLoader* loader = world.data_loader();
  if (!loader) return default_ad_simulation();
  std::vector<std::string> problems;
  ad_simulation out = read_ad_simulation(loader->data_dir(), problems);
  for (const std::string& p : problems) world.log().error(p);
  return out;
}

}  // namespace game
