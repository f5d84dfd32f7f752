/*
 * Keeps the settings sliders, their stored preferences and the live values in step. set_value
 * carries the stored value to the slider and to the static the game reads, while on_slider_change
 * clamps the slider's value into the store and then calls set_value, so both directions end in the
 * same code. The sound and music sliders share that logic and differ only in what their
 * constructors pass to the base.
 */
#include "game/menus/sensitivity_value.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/widgets/slider.h"
#include "game/common/names.h"
#include "game/common/shared_statics.h"
#include "game/menus/game_manager1.h"

namespace game {

engine::Slider* slider_of(const engine::ObjectRef& obj) {
  engine::GameObject* o = obj.get();
  return o ? o->get_component<engine::Slider>() : nullptr;
}

// A stored 1.0 shows as 0.5 on the slider and gives a sensitivity of 1.0. A missing key is created
// as 1.0, which matches the 0.5 fallback.
void sensitivity_value::set_value() {
  engine::PrefStore& p = world().prefs();
  float v = 0.5f;
  if (p.has_key(names::key::sen_value))
    v = p.get_float(names::key::sen_value) * 0.5f;
  else
    p.set_float(names::key::sen_value, 1.0f);
  // Set silently, because a change event wired to on_slider_change would call back into this
  // method.
  if (engine::Slider* s = slider_of(sen_slider)) s->set_value_without_notify(v);
  MouseLook_statics::sensitivity = 2 * v;
}

void sensitivity_value::on_slider_change() {
  engine::Slider* s = slider_of(sen_slider);
  if (!s) return;
  // A slider at 0 stores 0.1, so the sensitivity cannot reach 0 from here; set_value then moves
  // the handle to 0.05.
  world().prefs().set_float(names::key::sen_value, std::clamp(s->value * 2, 0.1f, 2.0f));
  set_value();
}

void sensitivity_value::describe(engine::TypeInfo<sensitivity_value>& t) {
  t.field("sen_slider", &sensitivity_value::sen_slider)
      .operation("set_value", &sensitivity_value::set_value)
      .operation("on_slider_change", &sensitivity_value::on_slider_change);
}

namespace {
// The fields and operations live on the shared base; each slider registers them as its own.
template <class T>
void describe_volume(engine::TypeInfo<T>& t) {
  using ref_field = engine::ObjectRef T::*;
  using op = void (T::*)();
  // The members belong to volume_slider, so &T::sen_slider has the base class's pointer type. The
  // casts turn it into a pointer to a member of T, the class being described.
  t.field("sen_slider", static_cast<ref_field>(&T::sen_slider))
      .operation("set_value", static_cast<op>(&T::set_value))
      .operation("on_slider_change", static_cast<op>(&T::on_slider_change));
}
}  // namespace

void volume_slider::set_value() {
  engine::PrefStore& p = world().prefs();
  float v = 0.5f;
  if (p.has_key(key_))
    v = p.get_float(key_);
  else
    p.set_float(key_, v);
  if (engine::Slider* s = slider_of(sen_slider)) s->set_value_without_notify(v);
  *volume_ = v;
  // Rewritten on each call so the word follows the volume: 0.3 stores "yes" and 0 stores "no".
  p.set_string(switch_key_, v > 0 ? "yes" : "no");
}

void volume_slider::on_slider_change() {
  engine::Slider* s = slider_of(sen_slider);
  if (!s) return;
  world().prefs().set_float(key_, std::clamp(s->value, 0.0f, 1.0f));
  set_value();
}

// The base keeps views of the keys and a pointer to the volume, so all three must outlive the
// component; the volume is a static member.
sound_value::sound_value()
    : volume_slider(names::key::sound_value, names::key::Sound, GameManager1::sound_volume) {}

void sound_value::describe(engine::TypeInfo<sound_value>& t) {
  describe_volume(t);
}

music_value::music_value()
    : volume_slider(names::key::music_value, names::key::Music, GameManager1::music_volume) {}

void music_value::describe(engine::TypeInfo<music_value>& t) {
  describe_volume(t);
}

}  // namespace game
