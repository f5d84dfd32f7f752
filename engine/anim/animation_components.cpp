/*
 * Connects the two animation components to the shared files and to the frame step. Their public
 * calls go through player() or machine(), which bind on demand by fetching data from the
 * AnimSystem's library, building the player and resolving its targets below the component's
 * transform. Enabling registers the component with the AnimSystem, whose frame step calls
 * advance() to move the playback on and write the pose. Binding happens once, so changing the clip
 * list or the controller name afterwards has no effect on a bound component.
 */
#include "engine/anim/animation_components.h"

#include "engine/anim/anim_error.h"
#include "engine/anim/anim_system.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// Returned by reference when no machine is bound, so it has to outlive the call.
const std::string kEmpty;

// Gives log lines the form: Animation on "Door".
std::string label(const Component& c) {
  return c.type().name() + " on \"" + c.game_object().name() + "\"";
}

// One line naming the file and JSON path; the component then stays unbound.
template <class F>
bool load_or_log(const Component& c, F&& load) {
  // Only bad animation data is turned into a log line; other exceptions pass through.
  try {
    load();
    return true;
  } catch (const AnimDataError& e) {
    c.world().log().error("animation: " + label(c) + ": " + e.what());
    return false;
  }
}

// Null without an AnimSystem or a data folder: the component then stays unbound for now.
AnimLibrary* library_of(const Component& c) {
  // Looked up on each call, so an AnimSystem added to the world later is found by the next
  // attempt.
  AnimSystem* system = c.world().find_system<AnimSystem>();
  return system ? system->library(c.world()) : nullptr;
}

}  // namespace

// ---- Animation ----

void Animation::describe(TypeInfo<Animation>& t) {
  t.field("clips", &Animation::clips)
      .field("clip", &Animation::clip)
      .field("play_automatically", &Animation::play_automatically)
      .field("animate_off_screen", &Animation::animate_off_screen);
}

// Has three outcomes: bound, failed for good, or not possible yet. A bad file sets failed, so its
// error is logged once and not on each query. A missing library leaves failed unset, so a later
// call tries again. It is const, with live_ mutable, because the const queries bind too.
bool Animation::bind() const {
  if (live_.value) return true;
  if (live_.failed) return false;
  AnimLibrary* lib = library_of(*this);
  if (!lib) return false;
  // Built in a local and stored only after the clips have loaded, so one bad clip leaves the
  // component unbound instead of half filled.
  auto player = std::make_unique<ClipPlayer>(&world().log());
  const bool ok = load_or_log(*this, [&] {
    for (const std::string& name : clips) player->add_clip(lib->clip(name), name);
  });
  if (!ok) {
    live_.failed = true;
    return false;
  }
  live_.targets.bind(transform(), player->layout(), player->rest_pose(), label(*this));
  live_.value = std::move(player);
  return true;
}

// Binds here only when there is a default clip to start; otherwise the files are loaded by the
// first call that needs the player.
void Animation::awake() {
  if (play_automatically && !clip.empty() && bind()) live_.value->play(clip);
}

// The system keeps a plain pointer, so on_disable() has to take it out again before the component
// goes away.
void Animation::on_enable() {
  if (AnimSystem* s = world().find_system<AnimSystem>()) s->add(*this);
}

void Animation::on_disable() {
  if (AnimSystem* s = world().find_system<AnimSystem>()) s->remove(*this);
}

// Binds on demand, so even a query such as has_clip() may load files and log an error.
ClipPlayer* Animation::player() const {
  return bind() ? live_.value.get() : nullptr;
}

// An empty default is caught here, before any binding, so the log names the component and no files
// are read.
bool Animation::play() {
  if (clip.empty()) {
    log("animation: " + label(*this) + " has no default clip");
    return false;
  }
  return play(clip);
}

bool Animation::play(std::string_view name) {
  ClipPlayer* p = player();
  return p && p->play(name);
}

bool Animation::cross_fade(std::string_view name, float seconds, bool stop_others) {
  ClipPlayer* p = player();
  return p && p->cross_fade(name, seconds, stop_others);
}

// Like the other calls this binds first, so stopping an unbound component may load its clips.
void Animation::stop() {
  if (ClipPlayer* p = player()) p->stop_all();
}

void Animation::stop(std::string_view name) {
  if (ClipPlayer* p = player()) p->stop(name);
}

bool Animation::is_playing() const {
  ClipPlayer* p = player();
  return p && p->is_playing();
}

bool Animation::is_playing(std::string_view name) const {
  ClipPlayer* p = player();
  return p && p->is_playing(name);
}

bool Animation::has_clip(std::string_view name) const {
  ClipPlayer* p = player();
  return p && p->has_clip(name);
}

// The 0 returned when unbound looks the same as a clip at its start; player() tells the two apart.
float Animation::time(std::string_view name) const {
  ClipPlayer* p = player();
  return p ? p->time(name) : 0.f;
}

void Animation::set_time(std::string_view name, float t) {
  if (ClipPlayer* p = player()) p->set_time(name, t);
}

float Animation::normalized_time(std::string_view name) const {
  ClipPlayer* p = player();
  return p ? p->normalized_time(name) : 0.f;
}

void Animation::set_normalized_time(std::string_view name, float n) {
  if (ClipPlayer* p = player()) p->set_normalized_time(name, n);
}

float Animation::speed(std::string_view name) const {
  ClipPlayer* p = player();
  return p ? p->speed(name) : 0.f;
}

void Animation::set_speed(std::string_view name, float s) {
  if (ClipPlayer* p = player()) p->set_speed(name, s);
}

float Animation::length(std::string_view name) const {
  ClipPlayer* p = player();
  return p ? p->length(name) : 0.f;
}

float Animation::weight(std::string_view name) const {
  ClipPlayer* p = player();
  return p ? p->weight(name) : 0.f;
}

void Animation::advance(float dt) {
  // Visibility is the renderer's business; every object animates, so game checks of normalised time
  // hold whether or not the object is on screen.
  ClipPlayer* p = live_.value.get();
  // Uses live_ directly instead of player(), so the frame step never loads files. When nothing
  // plays, no pose is written, and the transforms keep their last pose or whatever other code
  // gives them.
  if (!p || !p->is_playing()) return;
  p->update(dt);
  // Written even when the clip ended during this update, so the final pose reaches the transforms.
  live_.targets.apply(p->pose());
}

// ---- Animator ----

void Animator::describe(TypeInfo<Animator>& t) {
  t.field("controller", &Animator::controller).field("speed", &Animator::speed);
}

// Follows the same three outcomes as Animation::bind(). The library is checked first, so an empty
// controller name is reported only once a library exists.
bool Animator::bind() const {
  if (live_.value) return true;
  if (live_.failed) return false;
  AnimLibrary* lib = library_of(*this);
  if (!lib) return false;
  if (controller.empty()) {
    world().log().error("animation: " + label(*this) + " names no controller");
    // Marking the failure keeps the missing name from being logged again on later calls.
    live_.failed = true;
    return false;
  }
  std::shared_ptr<const BoundController> bound;
  if (!load_or_log(*this, [&] { bound = lib->controller(controller); })) {
    live_.failed = true;
    return false;
  }
  // The machine is made for this component alone, while the bound controller behind it is shared
  // through the library.
  auto machine = std::make_unique<StateMachine>(bound, &world().log());
  live_.targets.bind(transform(), machine->layout(), machine->rest_pose(), label(*this));
  // Nothing is written to the transforms here; the first pose reaches them in advance().
  machine->sample();
  live_.value = std::move(machine);
  return true;
}

// Binds right away because advance() does not do so itself. The component is registered even if
// binding fails, and advance() skips it until a later call succeeds in binding.
void Animator::on_enable() {
  bind();
  if (AnimSystem* s = world().find_system<AnimSystem>()) s->add(*this);
}

void Animator::on_disable() {
  if (AnimSystem* s = world().find_system<AnimSystem>()) s->remove(*this);
}

// The one way in for the setters, queries and play calls below. It may load the controller, and
// returns null when that is not possible.
StateMachine* Animator::machine() const {
  return bind() ? live_.value.get() : nullptr;
}

// While unbound, a value set here is dropped, not kept for a later bind.
void Animator::set_bool(std::string_view name, bool value) {
  if (StateMachine* m = machine()) m->set_bool(name, value);
}

void Animator::set_int(std::string_view name, int value) {
  if (StateMachine* m = machine()) m->set_int(name, value);
}

void Animator::set_float(std::string_view name, float value) {
  if (StateMachine* m = machine()) m->set_float(name, value);
}

void Animator::set_trigger(std::string_view name) {
  if (StateMachine* m = machine()) m->set_trigger(name);
}

void Animator::reset_trigger(std::string_view name) {
  if (StateMachine* m = machine()) m->reset_trigger(name);
}

bool Animator::get_bool(std::string_view name) const {
  StateMachine* m = machine();
  return m && m->get_bool(name);
}

// An unbound machine answers 0, which cannot be told from a parameter that holds 0.
int Animator::get_int(std::string_view name) const {
  StateMachine* m = machine();
  return m ? m->get_int(name) : 0;
}

float Animator::get_float(std::string_view name) const {
  StateMachine* m = machine();
  return m ? m->get_float(name) : 0.f;
}

const std::string& Animator::current_state_name() const {
  StateMachine* m = machine();
  return m ? m->current_state_name() : kEmpty;
}

bool Animator::current_state_is(std::string_view name) const {
  StateMachine* m = machine();
  return m && m->is_in_state(name);
}

bool Animator::current_state_has_tag(std::string_view tag) const {
  StateMachine* m = machine();
  return m && m->current_state_has_tag(tag);
}

float Animator::current_state_normalized_time() const {
  StateMachine* m = machine();
  return m ? m->normalized_time() : 0.f;
}

bool Animator::is_in_transition() const {
  StateMachine* m = machine();
  return m && m->is_in_transition();
}

const std::string& Animator::next_state_name() const {
  StateMachine* m = machine();
  return m ? m->next_state_name() : kEmpty;
}

// Changes only the machine; the transforms follow at the next advance(), so a disabled component
// does not show the new state until it is enabled again.
void Animator::play(std::string_view state, float normalized_time) {
  if (StateMachine* m = machine()) m->play(state, normalized_time);
}

void Animator::cross_fade(std::string_view state, float seconds) {
  if (StateMachine* m = machine()) m->cross_fade(state, seconds);
}

void Animator::advance(float dt) {
  StateMachine* m = live_.value.get();
  if (!m) return;
  // Passed on before each update, so a change to the public field takes effect in the next frame
  // step without a rebind.
  m->set_speed(speed);
  m->update(dt);
  live_.targets.apply(m->pose());
}

}  // namespace engine
