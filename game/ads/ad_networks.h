#pragma once
// The three ad networks' SDKs as the ad object holds them. This build plugs in the local simulators;
// each takes its fill rate, load time, close delay and video length from config/ads.json, and
// `--ads-fill` overrides every fill rate. The simulators draw from their own random streams, seeded once from
// the world's, so an ad load never shifts the mission's random sequence.
#include <memory>
#include <optional>
#include <string>

#include "engine/ads/simulated_ad_network.h"
#include "engine/core/component.h"
#include "engine/data/type_registry.h"
#include "game/ads/ads_config.h"

namespace game {

class ad_networks : public engine::Component {
 public:
  // When set before the networks are built, used instead of the config file's settings (the names
  // stay "network A", "B" and "C").
  std::optional<ad_simulation> simulation;
  // Set from --ads-fill; negative: each network's own fill.
  static inline float fill_override = -1;
  // When nobody is there to press close (headless runs, runs the bot plays), an ad closes itself as
  // soon as a player could close it: an interstitial after its close delay, a video at its end (so it
  // still pays). Otherwise the overlay's close button closes it.
  static inline bool self_closing = true;

  ad_networks();
  // A copy takes `simulation`; it builds networks of its own.
  ad_networks(const ad_networks& other);
  ~ad_networks() override;
  void awake();
  void update();

  // The SDKs as the wrappers see them; a real network's SDK could stand behind any of them.
  engine::AdSdk& a();
  engine::AdSdk& b();
  engine::AdSdk& c();
  engine::SimulatedAdNetwork& simulator(char network);
  // The network whose full-screen ad is on screen, or nullptr.
  engine::SimulatedAdNetwork* showing();
  // The network whose banner is on screen, or nullptr.
  engine::SimulatedAdNetwork* banner_showing();
  // The player's close (or skip) on the ad on screen.
  void close_shown_ad();

  static void describe(engine::TypeInfo<ad_networks>& t);
  static void reset_statics() {
    fill_override = -1;
    self_closing = true;
  }

 private:
  struct Network;
  void build();
  std::unique_ptr<Network> a_, b_, c_;
};

// Network A's app id at its SDK; its wrappers initialise the SDK with it when nobody has yet.
inline constexpr const char* network_a_app_id = "fb-sim-app";

// The ad networks on the ad object, made on first use so wrappers work in any order of creation.
ad_networks& networks_of(engine::Component& wrapper);

}  // namespace game
