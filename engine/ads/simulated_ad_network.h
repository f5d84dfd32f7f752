#pragma once
// A local stand-in for an ad network: loads take time, some requests find no ad (the fill rate), a
// shown interstitial covers the screen with a labelled test ad whose close button appears after a few
// seconds, and a rewarded video runs for its length before it pays; closing it earlier pays nothing.
// Time moves only through advance(), and chance only through the random source it is given, so runs
// with the same seed repeat.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/ads/ad_sdk.h"

namespace engine {

struct SimulatedNetworkSettings {
  std::string name = "network";
  float fill = 1;                 // chance that a load finds an ad, 0..1
  float load_seconds = 1;         // time a load takes
  float close_after_seconds = 3;  // when an interstitial's close button (a video's skip) appears
  float video_seconds = 15;       // length of a rewarded video
};

// What the overlay draws while an ad is on screen.
struct ShownAd {
  std::string label;  // "Test ad: <network> <format>"
  AdFormat format = AdFormat::interstitial;
  float elapsed = 0;
  float length = 0;  // a video's length; 0 for an interstitial
  bool can_close = false;
  bool finished = false;  // a video ran to its end
};

// What the overlay draws for a banner on screen.
struct ShownBanner {
  std::string label;  // "Test ad: <network> banner"
  BannerPosition position = BannerPosition::bottom;
};

class SimulatedAdNetwork : public AdSdk {
 public:
  // random01 returns a number in [0, 1]; a fill of 1 always fills and 0 never does.
  SimulatedAdNetwork(SimulatedNetworkSettings settings, std::function<float()> random01);

  void initialise(std::string_view app_id, bool test_mode) override;
  bool initialised() const override { return initialised_; }
  void load(AdFormat format, std::string_view placement, AdCallbacks callbacks) override;
  bool is_ready(std::string_view placement) const override;
  bool is_loading(std::string_view placement) const override;
  bool show(std::string_view placement) override;
  bool showing() const override { return shown_.has_value(); }
  void discard(std::string_view placement) override;
  bool show_banner(std::string_view placement, BannerPosition position) override;
  void hide_banner(std::string_view placement) override;

  // Moves loads and the shown ad on by `seconds` of real time.
  void advance(float seconds);
  // The player presses close (or skip): refused until the button is up. A video closed before its end
  // pays nothing.
  bool close();

  const std::optional<ShownAd>& shown() const { return shown_; }
  const std::optional<ShownBanner>& banner() const { return banner_; }
  const SimulatedNetworkSettings& settings() const { return settings_; }
  void set_fill(float fill);
  const std::string& app_id() const { return app_id_; }
  bool test_mode() const { return test_mode_; }

 private:
  enum class State { loading, ready, failed, showing };
  struct Slot {
    AdFormat format = AdFormat::interstitial;
    AdCallbacks callbacks;
    State state = State::loading;
    float wait = 0;
    bool fills = false;
  };

  SimulatedNetworkSettings settings_;
  std::function<float()> random01_;
  bool initialised_ = false;
  bool test_mode_ = false;
  std::string app_id_;
  std::map<std::string, Slot, std::less<>> slots_;
  std::optional<ShownAd> shown_;
  std::string shown_placement_;
  std::optional<ShownBanner> banner_;
  std::string banner_placement_;
};

const char* to_string(AdFormat format);

}  // namespace engine
