#pragma once
// The nine word tables, one single-instance component per language. Each builds its `Texts` from its
// data file (word_table_file.h) whenever asked, so a table is never stale; a missing or broken file is
// logged once and the English words stand in for it.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/data/type_registry.h"
#include "game/common/singleton.h"

namespace game {

template <class Self>
class word_table : public engine::Component {
 public:
  std::vector<std::string> Texts;

  // A new `Texts` of `count` entries, every one filled (past the known keys with an empty text).
  void set_words(int count);
  void save_words(int count) { set_words(count); }
  // "translated_text_is" with Texts[index] to `receiver`; nothing for an index outside the table.
  void what_is_translataion(int index, engine::GameObject& receiver);

  static Self* instance(engine::World& world) { return Singleton<Self>::get_Instance(world); }
  static void reset_statics() { Singleton<Self>::reset_statics(); }
  static void describe(engine::TypeInfo<Self>& t);

 private:
  bool reported_ = false;  // a broken data file is logged once per table
};

// clang-format off
class English : public word_table<English> { public: static constexpr std::string_view table = "English"; };
class Chinese : public word_table<Chinese> { public: static constexpr std::string_view table = "Chinese"; };
class Turkey : public word_table<Turkey> { public: static constexpr std::string_view table = "Turkey"; };
class Russia : public word_table<Russia> { public: static constexpr std::string_view table = "Russia"; };
class Arabic : public word_table<Arabic> { public: static constexpr std::string_view table = "Arabic"; };
class Spanish : public word_table<Spanish> { public: static constexpr std::string_view table = "Spanish"; };
class Vietniem : public word_table<Vietniem> { public: static constexpr std::string_view table = "Vietniem"; };
class Indonesia : public word_table<Indonesia> { public: static constexpr std::string_view table = "Indonesia"; };
class Japanese : public word_table<Japanese> { public: static constexpr std::string_view table = "Japanese"; };
// clang-format on

extern template class word_table<English>;
extern template class word_table<Chinese>;
extern template class word_table<Turkey>;
extern template class word_table<Russia>;
extern template class word_table<Arabic>;
extern template class word_table<Spanish>;
extern template class word_table<Vietniem>;
extern template class word_table<Indonesia>;
extern template class word_table<Japanese>;

}  // namespace game
