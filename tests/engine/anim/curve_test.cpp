#include "engine/anim/curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/anim/anim_error.h"

namespace engine {
namespace {

// Keys chosen so each segment's Hermite cubic has a closed form:
//   [0, 2]: p(0)=0, p'(0)=2, p(2)=1, p'(2)=-1   =>  p(t) = -0.75 t^2 + 2 t
//   [2, 3]: q(2)=1, q'(2)=5, q(3)=0, q'(3)=0    =>  q(2+u) = 7u^3 - 13u^2 + 5u + 1
// The middle key's different in and out tangents show each segment uses the right one.
AnimationCurve two_segments() {
  return AnimationCurve({{0, 0, 0, 2}, {2, 1, -1, 5}, {3, 0, 0, 0}});
}

double analytic(double t) {
  if (t <= 0) return 0;
  if (t <= 2) return -0.75 * t * t + 2 * t;
  if (t >= 3) return 0;
  const double u = t - 2;
  return 7 * u * u * u - 13 * u * u + 5 * u + 1;
}

TEST(AnimationCurve, HermiteMatchesAnalyticValues) {
  const AnimationCurve c = two_segments();
  for (float t : {-1.f, 0.f, 0.3f, 0.5f, 1.f, 1.7f, 2.f, 2.25f, 2.5f, 2.9f, 3.f, 4.f})
    EXPECT_NEAR(c.evaluate(t), analytic(t), 1e-5) << "t = " << t;
}

TEST(AnimationCurve, LinearAndEaseInOut) {
  const AnimationCurve lin = AnimationCurve::linear(1, 2, 3, 6);
  EXPECT_NEAR(lin.evaluate(1.5f), 3.f, 1e-5f);
  EXPECT_NEAR(lin.evaluate(2.5f), 5.f, 1e-5f);
  EXPECT_FLOAT_EQ(lin.evaluate(0), 2.f);
  EXPECT_FLOAT_EQ(lin.evaluate(9), 6.f);
  const AnimationCurve ease = AnimationCurve::ease_in_out(0, 0, 1, 1);
  EXPECT_NEAR(ease.evaluate(0.25f), 0.15625f, 1e-6f);  // smoothstep 3s^2 - 2s^3
  EXPECT_NEAR(ease.evaluate(0.5f), 0.5f, 1e-6f);
  EXPECT_FLOAT_EQ(AnimationCurve().evaluate(1), 0.f);
  EXPECT_FLOAT_EQ(AnimationCurve::constant(7).evaluate(-3), 7.f);
}

TEST(AnimationCurve, ParsesKeysAndSteps) {
  const AnimationCurve c = parse_curve(nlohmann::json::parse(R"({"keys": [
      {"time": 0, "value": 0, "out_tangent": 2}, {"time": 2, "value": 1, "in_tangent": -1, "out_tangent": "inf"},
      {"time": 3, "value": 0}]})"),
                                       "scene.json");
  EXPECT_NEAR(c.evaluate(0.5f), analytic(0.5), 1e-5);
  EXPECT_FLOAT_EQ(c.evaluate(2.5f), 1.f);  // stepped segment holds the left value
  const AnimationCurve bare = parse_curve(nlohmann::json::parse(R"([{"time": 0, "value": 3}])"), "s.json");
  EXPECT_FLOAT_EQ(bare.evaluate(5), 3.f);
}

TEST(AnimationCurve, ParseErrorsNameTheCurvePath) {
  const auto json =
      nlohmann::json::parse(R"({"keys": [{"time": 1, "value": 0}, {"time": 0.5, "value": 1}]})");
  try {
    parse_curve(json, "menu.json", "objects[3].curve");
    FAIL() << "no error";
  } catch (const AnimDataError& e) {
    EXPECT_STREQ(
        e.what(),
        "menu.json: objects[3].curve.keys[1].time: expected a time after the previous key's, got 0.5");
  }
  EXPECT_THROW(parse_curve(nlohmann::json::parse(R"({"keys": [{"time": 0}]})"), "m.json"), AnimDataError);
  EXPECT_THROW(parse_curve(nlohmann::json::parse(R"(5)"), "m.json"), AnimDataError);
}

}  // namespace
}  // namespace engine
