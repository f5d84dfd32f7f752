/*
 * Compares a chain of three transforms with matrices multiplied out by glm, first as built and
 * again after two levels have changed.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/game_object.h"
#include "tests/support/core_fixture.h"

namespace {

using engine::quat;
using engine::vec3;

// The world matrix of a chain is each level's translation * rotation * scale multiplied from the root
// down, with turned and unevenly scaled levels, and it follows a move of any level.
TEST(Transform, WorldMatrixIsTheProductOfEachLevelsTranslationRotationAndScale) {
  sky_test::CoreFixture f;
  struct Level {
    vec3 position;
    quat rotation;
    vec3 scale;
  };
  // Uneven scales beneath rotations make a wrong multiplication order visible, and the z scale of
  // -1 on the second level adds a mirrored one.
  const Level levels[] = {
      {{1, 2, 3}, glm::angleAxis(0.7f, glm::normalize(vec3(1, 2, 0.5f))), {2, 0.5f, 3}},
      {{-4, 0.25f, 9}, glm::angleAxis(-2.1f, glm::normalize(vec3(0, 1, -1))), {1, 1, -1}},
      {{0, -3, 0.5f}, glm::angleAxis(3.0f, vec3(0, 0, 1)), {0.1f, 4, 1}},
  };
  engine::Transform* parent = nullptr;
  engine::Transform* chain[3];
  for (int i = 0; i < 3; ++i) {
    engine::Transform& t = f.world.create_object("level", parent).transform();
    t.set_local_position(levels[i].position);
    t.set_local_rotation(levels[i].rotation);
    t.set_local_scale(levels[i].scale);
    // Each transform becomes the parent of the next; the first is created with a null parent.
    chain[i] = parent = &t;
  }
  auto check = [&] {
    glm::mat4 m(1);
    for (const engine::Transform* t : chain) {
      // m carries over between passes, so at each level it holds the product of that level and the
      // ones above it.
      m = m * glm::translate(glm::mat4(1), t->local_position()) * glm::mat4_cast(t->local_rotation()) *
          glm::scale(glm::mat4(1), t->local_scale());
      const glm::mat4& got = t->local_to_world();
      for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(got[c][r], m[c][r], 1e-4f) << "column " << c << " row " << r;
      EXPECT_NEAR(glm::length(t->position() - vec3(m[3])), 0.0f, 1e-4f);
    }
  };
  check();
  // Changes the root and the middle level after check() has already read the matrices, so a cached
  // product that was not renewed further down would show up.
  chain[0]->set_local_rotation(glm::angleAxis(1.2f, vec3(0, 1, 0)));
  chain[1]->set_local_scale({3, 2, 1});
  check();
}

}  // namespace
