#pragma once
// Shared pieces for mission and HUD tests: a probe that records the named messages it hears, a stand-in
// gun when the player types are not registered, and helpers to build templates and configured objects.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/data/type_registry.h"
#include "game/register_game_types.h"
#include "tests/support/world_fixture.h"

namespace mission_test {

// Hears the messages the mission code sends to other Parts' objects.
class Probe : public engine::Component {
 public:
  struct Heard {
    std::string name;
    engine::Value arg;
    double time;
  };
  std::vector<Heard> heard;

  int count(const std::string& name) const {
    int n = 0;
    for (const Heard& h : heard) n += h.name == name;
    return n;
  }
  const Heard* first(const std::string& name) const {
    for (const Heard& h : heard)
      if (h.name == name) return &h;
    return nullptr;
  }

  static void describe(engine::TypeInfo<Probe>& t);

 private:
  void note(std::string name, engine::Value arg = {}) {
    heard.push_back({std::move(name), std::move(arg), now()});
  }
  double now() const;
  template <const char* Name>
  void plain() {
    note(Name);
  }
  template <const char* Name>
  void with_arg(engine::Value v) {
    note(Name, v);
  }
};

// The engine types (widgets, colliders) are always registered by the fixture.
struct StubGun : engine::Component {
  bool is_rocket_launcher = false;
  static void describe(engine::TypeInfo<StubGun>& t) {
    t.field("is_rocket_launcher", &StubGun::is_rocket_launcher);
  }
};

void register_types(engine::Registry& r);

// A fixture with the mission, HUD and profile types plus the probe.
struct MissionFixture : sky_test::WorldFixture {
  MissionFixture() : sky_test::WorldFixture(register_types) {}

  // A dormant template root (never wakes; copies do).
  engine::GameObject& prototype(const std::string& name, const std::string& tag = "Untagged");
  // An inactive object; configure its components, then call set_active(true).
  engine::GameObject& staged(const std::string& name, const std::string& tag = "Untagged");
  // An active object with a probe, tagged.
  Probe& probe_object(const std::string& name, const std::string& tag);
  engine::GameObject& text_widget(const std::string& name);
  engine::GameObject& image_widget(const std::string& name);
  engine::GameObject& marker(engine::vec3 pos);

  std::vector<Probe*> probes_named(const std::string& name) const;
};

// The seed whose first draw of range(0, n) is `want`.
uint64_t seed_for_first_draw(int n, int want);

}  // namespace mission_test
