/*
 * Scene events reach the handlers by the names registered in describe(), and each handler appends
 * one line to a list shared by all instances. A test can therefore compare the order, number and
 * arguments of calls in a single check.
 */
#pragma once
// A test component that writes down every message it receives, with its argument.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace sky_test {

class Recorder : public engine::Component {
 public:
  static std::vector<std::string>& calls() {
    static std::vector<std::string> c;
    return c;
  }
  // The list is static and outlives any world, so it has to be emptied explicitly.
  static void reset_statics() { calls().clear(); }

  void hit_none() { calls().push_back("none"); }
  void hit_int(int v) { calls().push_back("int " + std::to_string(v)); }
  // std::to_string writes six decimals: 0.25 is recorded as "float 0.250000".
  void hit_float(float v) { calls().push_back("float " + std::to_string(v)); }
  void hit_string(std::string v) { calls().push_back("string " + v); }
  void hit_bool(bool v) { calls().push_back(v ? "bool true" : "bool false"); }

  static void describe(engine::TypeInfo<Recorder>& t) {
    t.operation("hit_none", &Recorder::hit_none)
        .operation("hit_int", &Recorder::hit_int)
        .operation("hit_float", &Recorder::hit_float)
        .operation("hit_string", &Recorder::hit_string)
        .operation("hit_bool", &Recorder::hit_bool);
  }
  static void add_to(engine::Registry& r) { r.add<Recorder>("Recorder"); }
};

}  // namespace sky_test
