#include "game/ads/geo_data.h"

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/net/http_client.h"
#include "engine/platform/platform_system.h"
#include "engine/prefs/pref_store.h"
#include "game/ads/ads_config.h"
#include "game/common/names.h"

namespace game {

namespace {
constexpr std::size_t max_answer_bytes = 64 * 1024;
constexpr const char* failed_country = "Pakistan";
}  // namespace

GeoData::GeoData() = default;
GeoData::GeoData(const GeoData& other)
    : engine::Component(other),
      service_url(other.service_url),
      timeout_seconds(other.timeout_seconds),
      network_when_headless(other.network_when_headless) {}
GeoData::~GeoData() = default;

void GeoData::awake() {
  if (service_url.empty()) service_url = endpoints_of(world()).geolocation_service;
  start_lookup();
}

void GeoData::on_scene_loaded(const std::string& /*scene*/) {
  if (world().prefs().get_string(names::key::which_country) == failed_country) start_lookup();
}

void GeoData::start_lookup() {
  if (running_) return;  // one request at a time
  running_ = true;
  start_routine(WaitForRequest(), "WaitForRequest");
}

bool GeoData::network_allowed() const {
  const engine::Platform* platform = engine::find_platform(world());
  return !service_url.empty() && (network_when_headless || (platform && !platform->headless()));
}

engine::Routine GeoData::WaitForRequest() {
  engine::PrefStore& prefs = world().prefs();
  if (!network_allowed()) {
    // Headless runs and worlds without the platform have no network by design: nothing is asked, so
    // nothing failed, and the stored country stays as it is.
    running_ = false;
    co_return;
  }
  if (!client_)
    client_ = std::make_unique<engine::HttpClient>(
        world().log(), engine::HttpClientOptions{.max_body_bytes = max_answer_bytes});
  request_ = client_->get(service_url, timeout_seconds);
  co_await engine::wait_until([this] {
    client_->poll();
    return request_->done();
  });
  running_ = false;
  if (request_->error()) {
    // The client has logged why.
    prefs.set_string(names::key::which_country, failed_country);
    co_return;
  }
  const std::string country = country_of(request_->body());
  if (country.empty()) {
    log("country lookup: the answer names no country; the stored country stays");
    co_return;
  }
  prefs.set_string(names::key::which_country, country);
}

std::string GeoData::country_of(const std::string& answer) {
  // The service answers a JSON object whose "country" holds the English name; read it as JSON, never by
  // splitting the text.
  const nlohmann::json j = nlohmann::json::parse(answer, nullptr, false);
  if (!j.is_object()) return {};
  const auto it = j.find("country");
  if (it == j.end() || !it->is_string()) return {};
  std::string name = it->get<std::string>();
  if (name.size() > 100 || name.find_first_of("\r\n") != std::string::npos) return {};
  return name;
}

void GeoData::describe(engine::TypeInfo<GeoData>& t) {
  t.field("timeout_seconds", &GeoData::timeout_seconds)
      .field("network_when_headless", &GeoData::network_when_headless);
}

}  // namespace game
