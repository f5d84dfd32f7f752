/*
 * Defines the widgets' enumerations and, for each, an EnumWords table pairing every value with its
 * spelling. An enumerator and its table entry have to be added together.
 */
#pragma once
// Enumerations that scene data spells as words ("middle_center", "radial360"). A misspelt word is a
// data error that lists the accepted words (engine/data/field_list.h reads any enum with EnumWords).
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "engine/data/field_list.h"

namespace engine {

// Runs row by row from the top, three columns to a row, so value / 3 is the row and value % 3 the
// column: middle_right is 5, row 1, column 2.
enum class TextAnchor {
  upper_left,
  upper_center,
  upper_right,
  middle_left,
  middle_center,
  middle_right,
  lower_left,
  lower_center,
  lower_right
};
enum class FillMethod { none, horizontal, vertical, radial360 };
// The first side named is where the value is at its minimum; Slider derives its axis and its
// reversal from this.
enum class SliderDirection { left_to_right, right_to_left, bottom_to_top, top_to_bottom };
// ScrollRect never corrects an unrestricted position, springs an elastic one back and cuts a
// clamped one off at the edge.
enum class ScrollMovement { unrestricted, elastic, clamped };

template <>
struct EnumWords<TextAnchor> {
  // The count is written out: one entry too many fails to compile, but one too few leaves a last
  // pair with a null word.
  static constexpr std::array<std::pair<TextAnchor, const char*>, 9> words{{
      {TextAnchor::upper_left, "upper_left"},
      {TextAnchor::upper_center, "upper_center"},
      {TextAnchor::upper_right, "upper_right"},
      {TextAnchor::middle_left, "middle_left"},
      {TextAnchor::middle_center, "middle_center"},
      {TextAnchor::middle_right, "middle_right"},
      {TextAnchor::lower_left, "lower_left"},
      {TextAnchor::lower_center, "lower_center"},
      {TextAnchor::lower_right, "lower_right"},
  }};
};
template <>
struct EnumWords<FillMethod> {
  static constexpr std::array<std::pair<FillMethod, const char*>, 4> words{{
      {FillMethod::none, "none"},
      {FillMethod::horizontal, "horizontal"},
      {FillMethod::vertical, "vertical"},
      {FillMethod::radial360, "radial360"},
  }};
};
template <>
struct EnumWords<SliderDirection> {
  static constexpr std::array<std::pair<SliderDirection, const char*>, 4> words{{
      {SliderDirection::left_to_right, "left_to_right"},
      {SliderDirection::right_to_left, "right_to_left"},
      {SliderDirection::bottom_to_top, "bottom_to_top"},
      {SliderDirection::top_to_bottom, "top_to_bottom"},
  }};
};
template <>
struct EnumWords<ScrollMovement> {
  static constexpr std::array<std::pair<ScrollMovement, const char*>, 3> words{{
      {ScrollMovement::unrestricted, "unrestricted"},
      {ScrollMovement::elastic, "elastic"},
      {ScrollMovement::clamped, "clamped"},
  }};
};

}  // namespace engine
