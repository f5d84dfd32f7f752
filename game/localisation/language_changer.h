#pragma once
// Puts a text widget's words in the player's language each time the widget is enabled: from the word
// table of the chosen language (by word key) or from the widget's own texts, one per language number.
// Arabic goes to the widget in reading order; the widget joins and orders it when drawn, after
// wrapping, so wrapped right-to-left lines keep their order.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/component_ref.h"
#include "engine/data/field_list.h"
#include "engine/data/type_registry.h"
#include "game/localisation/word_keys.h"

namespace engine {
class Text;
}

namespace game {

class Language_Changer : public engine::Component {
 public:
#define SKY_WORD_ENUM(key, english) key,
  enum Word_is { SKY_WORD_KEYS(SKY_WORD_ENUM) };
#undef SKY_WORD_ENUM

  Word_is word_text_is = RateUs;
  bool is_own_text = false;
  std::vector<std::string> extra_text;  // by language number, 0 included
  std::vector<std::string> typesStrings;
  engine::ComponentRef<engine::Text> my_text;
  int selected_text_count_is = 0;

  // The language number last read from the profile.
  static inline int language_number = 0;

  void on_enable();
  void translated_text_is(std::string text);
  bool CheckForFills() const;

  static void reset_statics() {
    language_number = 0;
  }
  static void describe(engine::TypeInfo<Language_Changer>& t);
};

}  // namespace game

namespace engine {

template <>
struct EnumWords<game::Language_Changer::Word_is> {
#define SKY_WORD_PAIR(key, english) std::pair{game::Language_Changer::key, #key},
  static constexpr std::array<std::pair<game::Language_Changer::Word_is, const char*>, game::words::count>
      words{{SKY_WORD_KEYS(SKY_WORD_PAIR)}};
#undef SKY_WORD_PAIR
};

}  // namespace engine
