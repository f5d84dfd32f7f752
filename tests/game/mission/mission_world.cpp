/*
 * Implements the probe and the object builders that the mission and HUD tests share. The probe
 * registers one operation per message name, so a message sent by name to its object ends up as an
 * entry in its heard list, stamped with game time. The fixture's helpers differ in when components
 * wake: prototypes stay dormant, staged objects wait for set_active(true), and the others are
 * active from the start.
 */
#include "tests/game/mission/mission_world.h"

namespace mission_test {

namespace {
// These are named arrays because a string literal cannot be a template argument. The same array
// registers the operation and labels the recorded entry, so the two names cannot drift apart.
constexpr char kMySpawnId[] = "my_spawn_id";
constexpr char kSetSpawnId[] = "set_spawn_id";
constexpr char kGameIsEnded[] = "game_is_ended";
constexpr char kPlayerRespwan[] = "player_respwan";
constexpr char kRespwanThePlayer[] = "Respwan_The_Player";
constexpr char kEnableNextWave[] = "enable_next_wave";
constexpr char kMoveToNextPoint[] = "move_to_next_point";
constexpr char kIncreaseSpeed[] = "increase_speed";
constexpr char kPlayWaveSound[] = "play_wave_sound";
constexpr char kKillThemAll[] = "play_kill_them_all";
constexpr char kAccomplished[] = "play_mission_accomplished";
constexpr char kFail[] = "play_generic_mission_fail";
constexpr char kCustomStart[] = "custom_start";
constexpr char kMakeTutoral[] = "make_tutoral_true";
constexpr char kClick[] = "play_click_sound";
constexpr char kStartAd[] = "start_ad";
constexpr char kUpdateRocket[] = "update_rocket";
constexpr char kStartLoading[] = "start_loading";
constexpr char kConsumeRocket[] = "consume_rocket";
constexpr char kDuck[] = "DuckBehavior";
}  // namespace

double Probe::now() const {
  return world().time().time;
}

// Messages whose value a test needs go through with_arg; plain records an empty value, so reading
// an argument from one of those entries finds nothing. A message name not listed here is not
// recorded.
void Probe::describe(engine::TypeInfo<Probe>& t) {
  t.operation(kMySpawnId, &Probe::with_arg<kMySpawnId>)
      .operation(kSetSpawnId, &Probe::with_arg<kSetSpawnId>)
      .operation(kGameIsEnded, &Probe::with_arg<kGameIsEnded>)
      .operation(kPlayerRespwan, &Probe::plain<kPlayerRespwan>)
      .operation(kRespwanThePlayer, &Probe::plain<kRespwanThePlayer>)
      .operation(kEnableNextWave, &Probe::plain<kEnableNextWave>)
      .operation(kMoveToNextPoint, &Probe::plain<kMoveToNextPoint>)
      .operation(kIncreaseSpeed, &Probe::plain<kIncreaseSpeed>)
      .operation(kPlayWaveSound, &Probe::plain<kPlayWaveSound>)
      .operation(kKillThemAll, &Probe::plain<kKillThemAll>)
      .operation(kAccomplished, &Probe::plain<kAccomplished>)
      .operation(kFail, &Probe::plain<kFail>)
      .operation(kCustomStart, &Probe::plain<kCustomStart>)
      .operation(kMakeTutoral, &Probe::plain<kMakeTutoral>)
      .operation(kClick, &Probe::plain<kClick>)
      .operation(kStartAd, &Probe::plain<kStartAd>)
      .operation(kUpdateRocket, &Probe::plain<kUpdateRocket>)
      .operation(kStartLoading, &Probe::with_arg<kStartLoading>)
      .operation(kConsumeRocket, &Probe::plain<kConsumeRocket>)
      .operation(kDuck, &Probe::plain<kDuck>);
}

void register_types(engine::Registry& r) {
  game::register_profile_types(r);
  game::register_mission_types(r);
  game::register_hud_types(r);
  game::register_menus_types(r);  // class-wide switches the HUD reads
  r.add<Probe>("Probe");
  // The stub is added only if no Gun is registered yet, so a caller that wants the player types
  // must register them before calling this.
  if (!r.find("Gun")) r.add<StubGun>("Gun");
}

engine::GameObject& MissionFixture::prototype(const std::string& name, const std::string& tag) {
  engine::GameObject& o = world.create_object(name);
  world.mark_prototype(o);
  o.set_tag(tag);
  return o;
}

engine::GameObject& MissionFixture::staged(const std::string& name, const std::string& tag) {
  engine::GameObject& o = world.create_object(name);
  // Switched off before the caller adds components, so they wake with their fields already set.
  o.set_active(false);
  o.set_tag(tag);
  return o;
}

Probe& MissionFixture::probe_object(const std::string& name, const std::string& tag) {
  engine::GameObject& o = world.create_object(name);
  o.set_tag(tag);
  return world.add_component<Probe>(o);
}

engine::GameObject& MissionFixture::text_widget(const std::string& name) {
  engine::GameObject& o = world.create_object(name);
  // The lookup result is dereferenced directly, so the registry must already hold this widget
  // type.
  world.add_component(o, *registry.find("Text"));
  return o;
}

engine::GameObject& MissionFixture::image_widget(const std::string& name) {
  engine::GameObject& o = world.create_object(name);
  world.add_component(o, *registry.find("Image"));
  return o;
}

engine::GameObject& MissionFixture::marker(engine::vec3 pos) {
  engine::GameObject& o = world.create_object("marker");
  o.transform().set_position(pos);
  return o;
}

std::vector<Probe*> MissionFixture::probes_named(const std::string& name) const {
  std::vector<Probe*> out;
  for (Probe* p : world.find_objects_of_type<Probe>())
    if (p->game_object().name() == name) out.push_back(p);
  return out;
}

uint64_t seed_for_first_draw(int n, int want) {
  // Tries seeds upwards from 1 with a new generator each time, so the draw compared is the first
  // one. If range(0, n) can never give want, the loop does not end.
  for (uint64_t s = 1;; ++s) {
    engine::Random r(s);
    if (r.range(0, n) == want) return s;
  }
}

}  // namespace mission_test
