#include "game/ads/ad_networks.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"

namespace game {

struct ad_networks::Network {
  engine::Random random;
  engine::SimulatedAdNetwork sdk;
  Network(const char* name, const ad_network_settings& s, uint64_t seed)
      : random(seed),
        sdk(engine::SimulatedNetworkSettings{.name = name,
                                             .fill = fill_override >= 0 ? fill_override : s.fill,
                                             .load_seconds = s.load_seconds,
                                             .close_after_seconds = s.close_after_seconds,
                                             .video_seconds = s.video_seconds},
            [this] { return random.value(); }) {}
};

void ad_network_settings::describe(engine::StructInfo<ad_network_settings>& t) {
  t.field("fill", &ad_network_settings::fill)
      .field("load_seconds", &ad_network_settings::load_seconds)
      .field("close_after_seconds", &ad_network_settings::close_after_seconds)
      .field("video_seconds", &ad_network_settings::video_seconds);
}

ad_networks::ad_networks() = default;
ad_networks::ad_networks(const ad_networks& other)
    : engine::Component(other),
      network_a(other.network_a),
      network_b(other.network_b),
      network_c(other.network_c) {}
ad_networks::~ad_networks() = default;

void ad_networks::awake() {
  build();
}

void ad_networks::build() {
  if (a_) return;
  const auto seed = static_cast<uint64_t>(world().random().range(0, 1 << 30));
  a_ = std::make_unique<Network>("network A", network_a, seed * 3 + 1);
  b_ = std::make_unique<Network>("network B", network_b, seed * 3 + 2);
  c_ = std::make_unique<Network>("network C", network_c, seed * 3 + 3);
}

engine::SimulatedAdNetwork& ad_networks::simulator(char network) {
  build();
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
  for (Network* n : {a_.get(), b_.get(), c_.get()})
    if (n) n->sdk.advance(dt);
  if (engine::SimulatedAdNetwork* n = showing(); self_closing && n) {
    const engine::ShownAd& ad = *n->shown();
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
  t.field("network_a", &ad_networks::network_a)
      .field("network_b", &ad_networks::network_b)
      .field("network_c", &ad_networks::network_c)
      .operation("close_shown_ad", &ad_networks::close_shown_ad);
}

ad_networks& networks_of(engine::Component& wrapper) {
  engine::GameObject& obj = wrapper.game_object();
  if (auto* n = obj.get_component<ad_networks>()) return *n;
  return wrapper.world().add_component<ad_networks>(obj);
}

}  // namespace game
