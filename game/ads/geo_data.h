#pragma once
// The once-per-run country lookup: an HTTP GET of the geolocation service's JSON answer, polled on the
// game thread, whose country name is stored as "which_country". A failed lookup stores "Pakistan", which
// keeps the country-gated ads off and repeats the lookup at every scene load.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace engine {
class HttpClient;
class HttpRequest;
}  // namespace engine

namespace game {

class GeoData : public engine::Component {
 public:
  // The geolocation service's "/json/" endpoint (e.g. "http://ip-api.com/json/"), from the ads config
  // unless set before. Empty: no lookup is made, since a failed one would hold back ads and the
  // first-start language question.
  std::string service_url;
  float timeout_seconds = 5;
  // Headless runs (tests, the bot) make no request, and change nothing, unless this is set.
  bool network_when_headless = false;

  GeoData();
  // A copy takes the settings, not a request in flight.
  GeoData(const GeoData& other);
  ~GeoData() override;

  void awake();
  void on_scene_loaded(const std::string& scene);
  engine::Routine WaitForRequest();
  bool lookup_running() const { return running_; }

  // The country of a lookup answer, or empty when the answer is not a JSON object naming one.
  static std::string country_of(const std::string& answer);

  static void describe(engine::TypeInfo<GeoData>& t);

 private:
  void start_lookup();
  bool network_allowed() const;

  std::unique_ptr<engine::HttpClient> client_;
  std::shared_ptr<engine::HttpRequest> request_;
  bool running_ = false;
};

}  // namespace game
