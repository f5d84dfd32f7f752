/*
 * Checks how the two point containers hand out random points, lock them while held and take them
 * back. A requester passes itself and the index it holds; the container answers by calling back
 * with a point and its index, or doesn't call when none is free. Because the requester is a plain
 * struct, the tests can ask directly and read the answer at once, with frames stepped just to
 * build the flags and to carry out a destruction.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/world.h"
#include "game/enemies/dest_positions.h"
#include "game/enemies/position_distributor.h"
#include "game/register_game_types.h"
#include "tests/support/world_fixture.h"

namespace {

// Stands in for the cover-seeking soldier: remembers what the containers hand it.
struct asker {
  engine::GameObject* obj = nullptr;
  engine::ObjectRef point;
  // -1 stands for holding nothing, which is what a first request passes on so that no point is
  // released.
  int held = -1;
  int calls = 0;
  engine::GameObject& game_object() const { return *obj; }
  // The wander container and the firing container call back under different names; both end in
  // take(), so a test reads the result in the same way.
  void set_next_firing_pos(const engine::ObjectRef& p, int i) { take(p, i); }
  void set_next_firing_pos_for_firing(const engine::ObjectRef& p, int i) { take(p, i); }
  void take(const engine::ObjectRef& p, int i) {
    point = p;
    held = i;
    ++calls;
  }
};

class PositionContainers : public ::testing::Test {
 protected:
  sky_test::WorldFixture f{game::register_game_types};
  engine::World& w = f.world;

  std::vector<engine::ObjectRef> points(int n) {
    std::vector<engine::ObjectRef> out;
    for (int i = 0; i < n; ++i) {
      engine::GameObject& p = w.create_object("p" + std::to_string(i));
      p.transform().set_position({float(i), 0, 0});
      out.push_back(p.ref());
    }
    return out;
  }
  // The tag belongs to the setup: a holder whose tag turns to dead_soldier loses its point.
  asker soldier(const std::string& name) {
    engine::GameObject& s = w.create_object(name);
    w.set_tag(s, "enemy_soldier");
    return asker{&s, {}, -1, 0};
  }
  game::dest_positions& firing(int n) {
    auto& d = w.add_component<game::dest_positions>(w.create_object("dest_pos"));
    // Filled before the step below, since the flags are sized from this list.
    d.dest_pos = points(n);
    f.step();  // builds the free flags
    return d;
  }
};

TEST_F(PositionContainers, FlagsAreBuiltFreeBeforeTheFirstFrame) {
  auto& d = w.add_component<game::position_distributor>(w.create_object("dest_wand"));
  d.wandering_pos = points(3);
  f.step();
  EXPECT_EQ(d.pos_free_lock_wand, std::vector<bool>(3, false));
}

TEST_F(PositionContainers, WithTwoPointsOneSoldierAlternates) {
  auto& d = w.add_component<game::position_distributor>(w.create_object("dest_wand"));
  d.wandering_pos = points(2);
  f.step();
  asker s = soldier("s");
  d.get_random_position(s, s.held);  // a first request releases nothing
  EXPECT_EQ(s.calls, 1);
  EXPECT_EQ(d.counter_wand, s.held);
  for (int i = 0; i < 6; ++i) {
    const int before = s.held;
    d.get_random_position(s, s.held);
    EXPECT_NE(s.held, before);
    EXPECT_EQ(s.point, d.wandering_pos[std::size_t(s.held)]);
    // True means taken. Holding index 0 gives {true, false}; the next request must give 1 and flip
    // both flags.
    EXPECT_EQ(d.pos_free_lock_wand, std::vector<bool>({s.held == 0, s.held == 1}));
  }
}

TEST_F(PositionContainers, NeverHandsOneFreePointToTwoSoldiers) {
  game::dest_positions& d = firing(3);
  asker a = soldier("a"), b = soldier("b");
  // Two of three points are now held, so one is free and each later draw is forced, however the
  // random choice falls. If a holds 0 and b holds 1, b's request gets 2 and frees 1 for a.
  d.get_random_position_for_firing(a, -1);
  d.get_random_position_for_firing(b, -1);
  for (int i = 0; i < 20; ++i) {
    asker& s = i % 2 ? a : b;
    const asker& other = i % 2 ? b : a;
    const int before = s.held;
    d.get_random_position_for_firing(s, s.held);
    // the one point that is free: neither its own nor the other's
    EXPECT_NE(s.held, before);
    EXPECT_NE(s.held, other.held);
    EXPECT_EQ(std::set<int>({a.held, b.held}).size(), 2u);
  }
}

TEST_F(PositionContainers, APointReleasedCanBeDrawnByAnotherInTheSameFrame) {
  game::dest_positions& d = firing(2);
  asker a = soldier("a"), b = soldier("b");
  d.get_random_position_for_firing(a, -1);
  const int first = a.held;
  // b cannot move while a holds the other point... a moves on, freeing `first` for b
  d.get_random_position_for_firing(a, a.held);
  d.get_random_position_for_firing(b, -1);
  EXPECT_EQ(b.held, first);
}

TEST_F(PositionContainers, ADeadSoldiersPointIsTakenBack) {
  game::dest_positions& d = firing(2);
  asker a = soldier("a"), b = soldier("b");
  d.get_random_position_for_firing(a, -1);
  d.get_random_position_for_firing(b, -1);
  asker c = soldier("c");
  d.get_random_position_for_firing(c, -1);  // nothing free: c is not answered
  EXPECT_EQ(c.calls, 0);
  EXPECT_TRUE(f.logged("dest_positions: no free position left"));

  // b still holds the other point, so c can be answered with a's alone.
  w.set_tag(a.game_object(), "dead_soldier");  // a died on its point
  d.get_random_position_for_firing(c, -1);
  EXPECT_EQ(c.held, a.held);
  // a destroyed holder frees its point as well
  w.destroy(c.game_object());
  // Lets the destruction take effect. a's record still has the old index, which c had taken over,
  // so it names the point that e must get.
  f.step();
  asker e = soldier("e");
  d.get_random_position_for_firing(e, -1);
  EXPECT_EQ(e.held, a.held);
}

TEST_F(PositionContainers, AttackPointIsTheFirstOfItsSpawnList) {
  game::dest_positions& d = firing(0);
  std::vector<engine::ObjectRef> p = points(3);
  // One list for each spawn index: one point, two points, none. Index 2 finds an empty list, while
  // -1 and 3 lie outside; each of them must give an empty reference.
  d.array_class_of_trans = {{{p[0]}}, {{p[1], p[2]}}, {}};
  EXPECT_EQ(d.attack_point(1), p[1]);
  EXPECT_EQ(d.attack_point(0), p[0]);
  EXPECT_FALSE(d.attack_point(2));  // an empty list
  EXPECT_FALSE(d.attack_point(-1));
  EXPECT_FALSE(d.attack_point(3));
}

}  // namespace
