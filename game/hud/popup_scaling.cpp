/*
 * Drives two popup components through the same helpers. A showing begins in start_showing, which
 * stores the hit sound's length or 0. Each update then goes through scale_frame, which picks the
 * pace from that length, and afterwards checks the sound mark and the reveal mark. The length is
 * thus both the pace and the sign that the sound still leads: popup_scaling clears it at the mark,
 * popup_scaling_disable leaves it set.
 */
#include "game/hud/popup_scaling.h"

#include "engine/audio/audio_components.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/menus/game_manager1.h"

namespace game {

namespace {
constexpr float kScaleFrozenThreshold = 0.1f;
constexpr float kScaleFrozenIncrement = 0.03f;
constexpr float kSoundMark = 0.3f;

// Plays the hit sound once; its length in seconds, or 0 when it cannot pace the popup (effects muted,
// no source, or a clip of no length).
float play_hit(engine::Component& self, const std::string& clip) {
  if (GameManager1::sound_volume <= 0) return 0;
  auto* source = self.game_object().get_component<engine::AudioSource>();
  if (!source) {
    self.log("popup_scaling: no audio source for the hit sound");
    return 0;
  }
  source->play_one_shot(clip);
  return float(source->clip_length(clip));
}

// Takes the same object twice, as component and as shared part, because these are separate bases
// of both popups.
void start_showing(engine::Component& self, popup_scaling_common& p) {
  p.begin_showing();
  // Worked out anew on each showing, since popup_scaling zeroes the length during the previous
  // one.
  p.sound_length = p.is_sound_depended ? play_hit(self, p.hit_sound) : 0;
  if (p.QuickSlideOnEnable) {
    self.transform().set_local_scale(engine::vec3(p.initial_scale_factor));
    p.incrementStep = 0;
  }
}

void scale_frame(engine::Component& self, popup_scaling_common& p) {
  engine::Transform& t = self.transform();
  const engine::vec3 target(p.final_scale_factor);
  // A clip of 2 seconds gives a rate of 0.5; the length test also keeps the division away from
  // zero.
  const float rate = p.sound_length > 0 ? 1 / p.sound_length : p.speed;
  // The blend starts from the current scale, not the initial one, so each factor covers part of
  // the remaining gap: from 0 toward 1, a factor of 0.5 given twice yields 0.5, then 0.75.
  p.advance(self.world().time(), kScaleFrozenThreshold, kScaleFrozenIncrement, rate,
            [&](float f) { t.set_local_scale(engine::lerp(t.local_scale(), target, f)); });
}

void leave_end_effect(engine::Component& self, const popup_scaling_common& p, engine::vec3 at) {
  if (const engine::GameObject* effect = p.sound_end_effect.get())
    self.world().instantiate(*effect, at, engine::quat_identity);
}

template <class D>
void describe_popup_common(engine::TypeInfo<D>& t) {
  using B = popup_scaling_common;
  describe_curve_popup(t);
  // A pointer to an inherited member has the base's type, so each is cast to a member pointer of D
  // to match TypeInfo<D>.
  t.field("initial_scale_factor", static_cast<float D::*>(&B::initial_scale_factor))
      .field("final_scale_factor", static_cast<float D::*>(&B::final_scale_factor))
      .field("is_sound_depended", static_cast<bool D::*>(&B::is_sound_depended))
      .field("hit_sound", static_cast<std::string D::*>(&B::hit_sound))
      .field("sound_end_effect", static_cast<engine::ObjectRef D::*>(&B::sound_end_effect))
      .field("instantiate_z_pos", static_cast<float D::*>(&B::instantiate_z_pos));
}
}  // namespace

void popup_scaling::on_enable() {
  if (shows_on_enable()) show_up();
}

void popup_scaling::start() {
  if (take_first_showing()) show_up();
}

void popup_scaling::show_up() {
  start_showing(*this, *this);
}

void popup_scaling::update() {
  scale_frame(*this, *this);
  if (sound_length > 0 && reached(kSoundMark)) {
    // Zeroing the length also closes this block until the next showing, so the second sound and
    // the effect come once.
    sound_length = 0;  // from here on at the plain speed
    if (auto* source = game_object().get_component<engine::AudioSource>()) source->play_one_shot(hit_sound);
    const engine::vec3 p = transform().position();
    leave_end_effect(*this, *this, {p.x, p.y, instantiate_z_pos});
  }
  reveal_at(1);
}

void popup_scaling::describe(engine::TypeInfo<popup_scaling>& t) {
  describe_popup_common(t);
}

void popup_scaling_disable::on_enable() {
  if (shows_on_enable()) show_up();
}

void popup_scaling_disable::start() {
  if (take_first_showing()) show_up();
}

void popup_scaling_disable::show_up() {
  start_showing(*this, *this);
}

void popup_scaling_disable::update() {
  scale_frame(*this, *this);
  // The length stays set here to hold the pace, so `once` is what stops a second effect.
  if (sound_length > 0 && !once && reached(kSoundMark)) {
    once = true;  // the end effect stands in for the follow-up objects
    leave_end_effect(*this, *this, {instantiate_x_pos, instantiate_y_pos, instantiate_z_pos});
  }
  // Must follow the block above, so that `once` is already set when the reveal is considered in
  // the same frame.
  reveal_at(0.5f);
}

void popup_scaling_disable::describe(engine::TypeInfo<popup_scaling_disable>& t) {
  using P = popup_scaling_disable;
  describe_popup_common(t);
  t.field("instantiate_x_pos", &P::instantiate_x_pos).field("instantiate_y_pos", &P::instantiate_y_pos);
}

}  // namespace game
