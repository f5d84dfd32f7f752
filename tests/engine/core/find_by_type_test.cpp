// Lookups by component type follow activation, destruction and templates, keep creation order, and
// reach registered types through their bases.
#include <gtest/gtest.h>

#include "test_components.h"
#include "tests/support/core_fixture.h"

using namespace core_test;

namespace {

// Has no describe and is never registered itself: lookups by Shape work through the registration
// of Box and Ball.
struct Shape : engine::Component {
  int id = 0;
};
struct Box : Shape {
  static void describe(engine::TypeInfo<Box>&) {}
};
struct Ball : Shape {
  static void describe(engine::TypeInfo<Ball>&) {}
};

void register_with_shapes(engine::Registry& r) {
  register_types(r);
  r.add<Box>("Box");
  r.add<Ball>("Ball");
}

struct FindByType : ::testing::Test {
  // Must stay above w, which is bound to the world inside it.
  sky_test::CoreFixture f{register_with_shapes};
  engine::World& w = f.world;

  // The label names both the object and its trace entries; without a parent the object is created
  // with a null parent transform.
  Recorder& recorder(const std::string& label, engine::GameObject* parent = nullptr) {
    auto& o = w.create_object(label, parent ? &parent->transform() : nullptr);
    auto& r = o.add_component<Recorder>();
    r.label = label;
    return r;
  }
  std::vector<std::string> found() const {
    std::vector<std::string> out;
    for (Recorder* r : w.find_objects_of_type<Recorder>()) out.push_back(r->label);
    return out;
  }
};

TEST_F(FindByType, FollowsActivationAndDestructionInCreationOrder) {
  Recorder& a = recorder("a");
  Recorder& b = recorder("b");
  Recorder& c = recorder("c");
  EXPECT_EQ(w.find_object_of_type<Recorder>(), &a);
  a.game_object().set_active(false);
  EXPECT_EQ(w.find_object_of_type<Recorder>(), &b);
  EXPECT_EQ(found(), (std::vector<std::string>{"b", "c"}));
  a.game_object().set_active(true);  // back first, though it re-entered last
  EXPECT_EQ(w.find_object_of_type<Recorder>(), &a);
  EXPECT_EQ(found(), (std::vector<std::string>{"a", "b", "c"}));
  a.set_enabled(false);  // a disabled component is still found, as before
  EXPECT_EQ(w.find_object_of_type<Recorder>(), &a);

  // Passes the component, not its object as the later calls do.
  w.destroy(b);
  EXPECT_EQ(found(), (std::vector<std::string>{"a", "b", "c"})) << "until the end of the frame";
  // Finishes the frame and with it the pending removal, after which b is a dangling reference and
  // may not be used.
  f.step();
  EXPECT_EQ(found(), (std::vector<std::string>{"a", "c"}));
  w.destroy(a.game_object());
  f.step();
  EXPECT_EQ(found(), (std::vector<std::string>{"c"}));
  w.destroy(c.game_object());
  f.step();
  EXPECT_EQ(w.find_object_of_type<Recorder>(), nullptr);
}

TEST_F(FindByType, ChildrenFollowTheirParentAndTemplatesAreNeverFound) {
  auto& parent = w.create_object("parent");
  Recorder& child = recorder("child", &parent);
  // The child's own flag is never touched, so the empty result comes from the parent's state
  // alone.
  parent.set_active(false);
  EXPECT_EQ(w.find_object_of_type<Recorder>(), nullptr);
  parent.set_active(true);
  EXPECT_EQ(w.find_object_of_type<Recorder>(), &child);

  auto& proto = w.create_object("proto");
  // Added before the mark, so marking has to withdraw a component that belonged to an ordinary
  // object until then.
  proto.add_component<Other>();
  w.mark_prototype(proto);
  EXPECT_EQ(w.find_object_of_type<Other>(), nullptr);
  // A copy of a template is an ordinary object: its Other is found while the template's stays
  // hidden.
  auto& copy = w.instantiate(proto);
  EXPECT_EQ(w.find_object_of_type<Other>(), copy.get_component<Other>());
}

TEST_F(FindByType, BaseTypeReachesEveryRegisteredDerivedType) {
  // Asked before any shape exists, so the answer must still pick up types that appear later.
  EXPECT_TRUE(w.find_objects_of_type<Shape>().empty());
  // The two types alternate on purpose. Joining one list per type would give ball, ball2, box,
  // while creation order gives ball, box, ball2.
  auto& ball = w.create_object("ball").add_component<Ball>();
  auto& box = w.create_object("box").add_component<Box>();
  auto& ball2 = w.create_object("ball2").add_component<Ball>();
  EXPECT_EQ(w.find_objects_of_type<Shape>(), (std::vector<Shape*>{&ball, &box, &ball2}));
  EXPECT_EQ(w.find_objects_of_type<Box>(), (std::vector<Box*>{&box}));
  EXPECT_EQ(w.find_object_of_type<Recorder>(), nullptr);
  // With ball out, box and ball2 remain, and box is the older.
  ball.game_object().set_active(false);
  EXPECT_EQ(w.find_object_of_type<Shape>(), &box);
}

TEST_F(FindByType, DestroyedBeforeItsFirstFrameNeverRunsAndOthersKeepTheirOrder) {
  Recorder& a = recorder("a");
  Recorder& b = recorder("b");
  recorder("c");
  w.destroy(b.game_object());
  // Runs the removal alone, without a frame, so none of the three has had its start or update yet.
  w.end_of_frame_destruction();  // b leaves while still waiting for its start
  // Drops what creation and removal traced, leaving just the hooks of the next frame.
  Trace::events.clear();
  f.step();
  EXPECT_EQ(Trace::events, (std::vector<std::string>{"a.start", "c.start", "a.update", "c.update",
                                                     "a.late_update", "c.late_update"}));
  // Many removals at once (the hook lists close their holes) keep the survivors' order.
  std::vector<engine::GameObject*> extra;
  // The step that follows lets all 40 start, so the removal below takes them out of the running
  // update lists and not just from the queue for start.
  for (int i = 0; i < 40; ++i) extra.push_back(&recorder("x" + std::to_string(i)).game_object());
  f.step();
  // Destruction waits for the end of the next step, so the extras still update once more; the
  // trace is cleared only after that.
  for (auto* o : extra) w.destroy(*o);
  f.step();
  Trace::events.clear();
  // Off and on again makes a the last to enter the lists. It must still run before c, and without
  // a second start.
  a.game_object().set_active(false);
  a.game_object().set_active(true);
  f.step();
  EXPECT_EQ(Trace::events, (std::vector<std::string>{"a.on_disable", "a.on_enable", "a.update", "c.update",
                                                     "a.late_update", "c.late_update"}));
}

}  // namespace
