#pragma once
// Internal to engine/anim: the scene transforms a pose drives. Each layout slot's child path is
// resolved once to a weak handle, so a child destroyed mid-game is simply skipped.
#include <string>
#include <vector>

#include "engine/anim/pose.h"
#include "engine/core/handle.h"

namespace engine {

class Transform;

class PoseTargets {
 public:
  // Resolves every slot under root (a path that names no child logs one line and is skipped) and
  // fills rest with the current local transforms, so channels no clip drives blend back to the scene.
  void bind(Transform& root, const PoseLayout& layout, AnimPose& rest, const std::string& owner_label);
  // Writes the animated channels of pose into the bound transforms.
  void apply(const AnimPose& pose) const;

 private:
  std::vector<ObjectRef> targets_;
};

}  // namespace engine
