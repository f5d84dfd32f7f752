/*
 * Supplies the component types that the tests register, together with the trace they log to.
 * Recorder and Other append text events as their hooks and operations run, so a test can read the
 * order of calls from one list. The static describe functions tie names to members, and
 * register_types enters the components in a registry under the type names that scene data uses.
 */
#pragma once
// Small components that write what happens to them into a shared trace.
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/data/type_registry.h"

namespace core_test {

// The static inline list is one object shared by all components and all files that include this
// header, and it grows until it is cleared.
struct Trace {
  static inline std::vector<std::string> events;
  static void add(const std::string& e) { events.push_back(e); }
};

// Records every lifecycle hook as "<label>.<hook>".
struct Recorder : engine::Component {
  // Read at the moment of each event, so a changed label affects later entries and leaves earlier
  // ones as they were.
  std::string label = "r";
  int int_arg = 0;
  float float_arg = 0;
  std::string string_arg;
  engine::ObjectRef target;
  std::vector<engine::ObjectRef> targets;

  void awake() { Trace::add(label + ".awake"); }
  void on_enable() { Trace::add(label + ".on_enable"); }
  void start() { Trace::add(label + ".start"); }
  void update() { Trace::add(label + ".update"); }
  void late_update() { Trace::add(label + ".late_update"); }
  void on_disable() { Trace::add(label + ".on_disable"); }
  void on_destroy() { Trace::add(label + ".on_destroy"); }

  void ping() { Trace::add(label + ".ping"); }
  void take_int(int v) {
    int_arg = v;
    Trace::add(label + ".int");
  }
  void take_float(float v) {
    float_arg = v;
    Trace::add(label + ".float");
  }
  // Leaves no trace event, unlike the other operations; a test has to look at string_arg.
  void take_string(const std::string& s) { string_arg = s; }
  void later() { Trace::add(label + ".later@" + std::to_string(world().time().time)); }

  // Empties the whole shared trace, including what Other wrote.
  static void reset_statics() { Trace::events.clear(); }
  static void describe(engine::TypeInfo<Recorder>& t) {
    t.field("label", &Recorder::label)
        .field("int_arg", &Recorder::int_arg)
        .field("float_arg", &Recorder::float_arg)
        .field("string_arg", &Recorder::string_arg)
        .field("target", &Recorder::target)
        .field("targets", &Recorder::targets)
        .operation("ping", &Recorder::ping)
        .operation("take_int", &Recorder::take_int)
        .operation("take_float", &Recorder::take_float)
        .operation("take_string", &Recorder::take_string)
        .operation("later", &Recorder::later);
  }
};

// A second type that shares the "ping" operation.
struct Other : engine::Component {
  void ping() { Trace::add("other.ping"); }
  static void describe(engine::TypeInfo<Other>& t) { t.operation("ping", &Other::ping); }
};

struct Point {
  engine::vec3 at{0};
  std::string label;
  static void describe(engine::StructInfo<Point>& s) {
    s.field("at", &Point::at).field("label", &Point::label);
  }
};

struct Route : engine::Component {
  std::vector<Point> points;
  std::vector<std::vector<int>> table;
  bool flag = false;
  static void describe(engine::TypeInfo<Route>& t) {
    t.field("points", &Route::points).field("table", &Route::table).field("flag", &Route::flag);
  }
};

// Point is absent because it is a plain value inside Route, described through StructInfo, and not
// a component.
inline void register_types(engine::Registry& r) {
  r.add<Recorder>("Recorder");
  r.add<Other>("Other");
  r.add<Route>("Route");
}

}  // namespace core_test
