/*
 * Connects pose slots to scene transforms. bind looks up a target for each layout slot and
 * captures the rest pose, and apply later writes blended poses through those targets by index.
 * Slots added to the layout after bind have no target until it is called again.
 */
#include "engine/anim/pose_targets.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace engine {

void PoseTargets::bind(Transform& root, const PoseLayout& layout, AnimPose& rest,
                       const std::string& owner_label) {
  targets_.assign(layout.slot_count(), ObjectRef());
  rest.resize(layout.slot_count(), layout.float_count());
  GameObject& owner = root.game_object();
  for (size_t i = 0; i < layout.slot_count(); ++i) {
    const std::string& path = layout.paths()[i];
    // An empty path means the root itself.
    Transform* t = path.empty() ? &root : root.find(path);
    if (!t) {
      owner.world().log().warning("animation: " + owner_label + " has no child \"" + path + "\"");
      // The slot keeps its empty handle so that later indices still match the layout.
      continue;
    }
    targets_[i] = ObjectRef(t->game_object());
    rest.positions[i] = t->local_position();
    rest.rotations[i] = t->local_rotation();
    rest.scales[i] = t->local_scale();
  }
}

void PoseTargets::apply(const AnimPose& pose) const {
  // The pose and the targets may have been sized at different times, so just the slots they share
  // are written.
  const size_t n = std::min(targets_.size(), pose.slot_count());
  for (size_t i = 0; i < n; ++i) {
    const std::uint8_t ch = pose.channels[i];
    if (ch == 0) continue;
    GameObject* obj = targets_[i].get();
    if (!obj) continue;
    Transform& t = obj->transform();
    if (ch & anim_position) t.set_local_position(pose.positions[i]);
    if (ch & anim_rotation) t.set_local_rotation(pose.rotations[i]);
    if (ch & anim_scale) t.set_local_scale(pose.scales[i]);
  }
}

}  // namespace engine
