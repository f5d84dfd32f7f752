#pragma once
// Enumerations that scene data spells as words ("middle_center", "radial360"). A misspelt word is a
// data error that lists the accepted words.
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "engine/data/field_codec.h"

namespace engine {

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
enum class SliderDirection { left_to_right, right_to_left, bottom_to_top, top_to_bottom };
enum class ScrollMovement { unrestricted, elastic, clamped };

template <class E>
struct EnumWords;

template <>
struct EnumWords<TextAnchor> {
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

template <class E>
struct WordEnumCodec {
  static constexpr bool has_refs = false;
  static void read(const nlohmann::json& j, E* out, LoadContext& c) {
    if (j.is_string()) {
      const std::string s = j.get<std::string>();
      for (const auto& [value, word] : EnumWords<E>::words)
        if (s == word) {
          if (out) *out = value;
          return;
        }
    }
    std::string expected = "one of";
    for (const auto& [value, word] : EnumWords<E>::words) expected += std::string(" \"") + word + "\"";
    c.error("expected " + expected + ", got " + describe_json(j));
  }
  static nlohmann::json write(E v, const SaveContext&) {
    for (const auto& [value, word] : EnumWords<E>::words)
      if (value == v) return word;
    return EnumWords<E>::words[0].second;
  }
};

template <>
struct Codec<TextAnchor> : WordEnumCodec<TextAnchor> {};
template <>
struct Codec<FillMethod> : WordEnumCodec<FillMethod> {};
template <>
struct Codec<SliderDirection> : WordEnumCodec<SliderDirection> {};
template <>
struct Codec<ScrollMovement> : WordEnumCodec<ScrollMovement> {};

}  // namespace engine
