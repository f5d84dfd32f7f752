// The frame's hook lists hold only enabled components on active objects, yet a pass runs them in
// creation order whatever is switched off and on before or during it.
#include <gtest/gtest.h>

#include <functional>

#include "test_components.h"
#include "tests/support/core_fixture.h"

using namespace core_test;

namespace {

// Updates by recording itself, then runs whatever the test hands it.
struct Actor : engine::Component {
  std::string label;
  std::function<void()> act;
  void update() {
    Trace::add(label);
    if (act) std::exchange(act, nullptr)();
  }
  static void describe(engine::TypeInfo<Actor>&) {}
};

void register_actors(engine::Registry& r) {
  register_types(r);
  r.add<Actor>("Actor");
}

struct HookOrder : ::testing::Test {
  sky_test::CoreFixture f{register_actors};
  engine::World& w = f.world;
  std::vector<Actor*> actors;

  // a, b, c, d in creation order, started and updated once.
  void SetUp() override {
    for (const char* l : {"a", "b", "c", "d"}) {
      auto& actor = w.create_object(l).add_component<Actor>();
      actor.label = l;
      actors.push_back(&actor);
    }
    f.step();
  }
  Actor& at(char l) { return *actors[size_t(l - 'a')]; }
  std::vector<std::string> frame() {
    Trace::events.clear();
    f.step();
    return Trace::events;
  }
};

TEST_F(HookOrder, SwitchingBetweenFramesKeepsCreationOrder) {
  at('a').game_object().set_active(false);
  at('c').set_enabled(false);
  EXPECT_EQ(frame(), (std::vector<std::string>{"b", "d"}));
  at('c').set_enabled(true);  // back in the order it was made, not the order it came back
  at('a').game_object().set_active(true);
  EXPECT_EQ(frame(), (std::vector<std::string>{"a", "b", "c", "d"}));
  // A dormant subtree leaves and returns as a whole.
  auto& parent = w.create_object("parent");
  w.set_parent(at('b').game_object(), &parent, true);
  w.set_parent(at('d').game_object(), &parent, true);
  parent.set_active(false);
  EXPECT_EQ(frame(), (std::vector<std::string>{"a", "c"}));
  parent.set_active(true);
  EXPECT_EQ(frame(), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(HookOrder, SwitchingDuringAPassActsAsIfTheListWereWhole) {
  struct Case {
    const char* what;
    char actor;
    std::function<void(HookOrder&)> act;
    std::vector<std::string> this_frame;
  };
  const std::vector<Case> cases = {
      {"a later one disabled is skipped",
       'a',
       [](HookOrder& t) { t.at('c').set_enabled(false); },
       {"a", "b", "d"}},
      {"a later one off and on again keeps its turn",
       'a',
       [](HookOrder& t) {
         t.at('c').set_enabled(false);
         t.at('c').set_enabled(true);
       },
       {"a", "b", "c", "d"}},
      {"an earlier one off and on again does not run twice",
       'c',
       [](HookOrder& t) {
         t.at('a').game_object().set_active(false);
         t.at('a').game_object().set_active(true);
       },
       {"a", "b", "c", "d"}},
      {"itself off and on again does not run twice",
       'b',
       [](HookOrder& t) {
         t.at('b').set_enabled(false);
         t.at('b').set_enabled(true);
       },
       {"a", "b", "c", "d"}},
      {"later ones leaving and returning in reverse keep creation order",
       'a',
       [](HookOrder& t) {
         for (char l : {'b', 'c', 'd'}) t.at(l).game_object().set_active(false);
         for (char l : {'d', 'c', 'b'}) t.at(l).game_object().set_active(true);
       },
       {"a", "b", "c", "d"}},
      {"a later one destroyed now still runs until the end of the frame",
       'a',
       [](HookOrder& t) { t.w.destroy(t.at('d').game_object()); },
       {"a", "b", "c", "d"}},
  };
  for (const Case& c : cases) {  // the destroying case comes last
    SCOPED_TRACE(c.what);
    for (Actor* a : actors) {
      a->set_enabled(true);
      a->game_object().set_active(true);
    }
    at(c.actor).act = [&] { c.act(*this); };
    EXPECT_EQ(frame(), c.this_frame);
  }
  EXPECT_EQ(frame(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(HookOrder, OneMadeDuringAPassWaitsForItsStartAndFollowsEveryOne) {
  at('b').act = [&] {
    auto& e = w.create_object("e").add_component<Actor>();
    e.label = "e";
  };
  EXPECT_EQ(frame(), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(frame(), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
}

}  // namespace
