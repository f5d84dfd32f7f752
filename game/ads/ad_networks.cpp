/*
 * Owns three simulated ad networks, built together in awake or at the first request for one,
 * whichever comes first. update() then advances them in real time and, when self_closing is set,
 * closes the full-screen ad on show.
 */
#include "game/ads/ad_networks.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"

namespace game {

struct ad_networks::Network {
  // Declared before `sdk`, whose callback draws from it. That callback holds `this`, so a Network
  // must stay at one address, which the unique_ptr ensures.
  engine::Random random;
  engine::SimulatedAdNetwork sdk;
  Network(engine::SimulatedNetworkSettings s, uint64_t seed)
      : random(seed), sdk(std::move(s), [this] { return random.value(); }) {
    if (fill_override >= 0) sdk.set_fill(fill_override);
  }
};

// Defined here, where Network is a complete type, as its unique_ptr members require.
ad_networks::ad_networks() = default;
ad_networks::ad_networks(const ad_networks& other) : engine::Component(other), simulation(other.simulation) {}
ad_networks::~ad_networks() = default;

void ad_networks::awake() {
  build();
}

void ad_networks::build() {
  // All three are built together, so a_ answers for the others.
  if (a_) return;
  const auto seed = static_cast<uint64_t>(world().random().range(0, 1 << 30));
  ad_simulation settings = simulation ? *simulation : simulation_of(world());
  const ad_simulation defaults = default_ad_simulation();
  for (size_t n = 0; n < settings.size(); ++n) settings[n].name = defaults[n].name;
  // One draw from the world gives three distinct seeds: 10 becomes 31, 32 and 33.
  a_ = std::make_unique<Network>(settings[0], seed * 3 + 1);
  b_ = std::make_unique<Network>(settings[1], seed * 3 + 2);
  c_ = std::make_unique<Network>(settings[2], seed * 3 + 3);
}

engine::SimulatedAdNetwork& ad_networks::simulator(char network) {
  build();
  // Anything other than 'a' or 'b' selects network C.
  return network == 'a' ? a_->sdk : network == 'b' ? b_->sdk : c_->sdk;
}

engine::AdSdk& ad_networks::a() {
  return simulator('a');
}
engine::AdSdk& ad_networks::b() {
  return simulator('b');
}
engine::AdSdk& ad_networks::c() {
  return simulator('c');
}

void ad_networks::update() {
  // Ads run in real time: a paused game (time scale 0) still loads and plays them.
  const float dt = world().time().unscaled_delta_time;
  // The pointers are null until build() has run.
  for (Network* n : {a_.get(), b_.get(), c_.get()})
    if (n) n->sdk.advance(dt);
  if (engine::SimulatedAdNetwork* n = showing(); self_closing && n) {
    const engine::ShownAd& ad = *n->shown();
    // For a rewarded ad can_close is not enough: it must also have finished, or closing would
    // forfeit the reward.
    if (ad.can_close && (ad.format != engine::AdFormat::rewarded || ad.finished)) n->close();
  }
}

engine::SimulatedAdNetwork* ad_networks::showing() {
  for (Network* n : {a_.get(), b_.get(), c_.get()})
    if (n && n->sdk.showing()) return &n->sdk;
  return nullptr;
}

engine::SimulatedAdNetwork* ad_networks::banner_showing() {
  for (Network* n : {a_.get(), b_.get(), c_.get()})
    if (n && n->sdk.banner()) return &n->sdk;
  return nullptr;
}

void ad_networks::close_shown_ad() {
  if (engine::SimulatedAdNetwork* n = showing()) n->close();
}

void ad_networks::describe(engine::TypeInfo<ad_networks>& t) {
  t.operation("close_shown_ad", &ad_networks::close_shown_ad);
}

ad_networks& networks_of(engine::Component& wrapper) {
  engine::GameObject& obj = wrapper.game_object();
  if (auto* n = obj.get_component<ad_networks>()) return *n;
  // The new component's networks are built on demand, so the caller can use them at once.
  return wrapper.world().add_component<ad_networks>(obj);
}

}  // namespace game
