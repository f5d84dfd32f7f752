/*
 * Fills a language's word list and sends single words from it to widgets. set_words takes the
 * words from the language's file, or the English list when that yields nothing, and fits them to
 * the requested count. what_is_translataion reads whatever the last set_words left in Texts, so
 * the list has to be filled before a lookup can answer.
 */
#include "game/localisation/language_tables.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/data/scene_loader.h"
#include "game/common/names.h"
#include "game/localisation/word_keys.h"
#include "game/localisation/word_table_file.h"

namespace game {

template <class Self>
void word_table<Self>::set_words(int count) {
  std::vector<std::string> words;
  if (const engine::DataLoader* loader = world().data_loader()) {
    try {
      words = words::load_table(loader->data_dir(), Self::table);
    } catch (const engine::DataError& e) {
      if (!reported_) log(e.what());
      reported_ = true;
    }
  }
  // load_table throws instead of returning part of a table, so words is either complete or empty
  // here; a world without a data loader also ends up with English.
  if (words.empty()) words.assign(words::english.begin(), words::english.end());
  Texts.assign(static_cast<std::size_t>(std::max(count, 0)), std::string());
  // The shorter list sets the limit: a count of 3 keeps the first three words, and a count above
  // the number of keys leaves the extra entries empty.
  for (std::size_t i = 0; i < Texts.size() && i < words.size(); ++i) Texts[i] = std::move(words[i]);
}

template <class Self>
void word_table<Self>::what_is_translataion(int index, engine::GameObject& receiver) {
  if (index < 0 || static_cast<std::size_t>(index) >= Texts.size()) return;
  receiver.send_message(names::msg::translated_text_is, Texts[static_cast<std::size_t>(index)]);
}

template <class Self>
void word_table<Self>::describe(engine::TypeInfo<Self>& t) {
  using Base = word_table<Self>;
  t.field("Texts", static_cast<std::vector<std::string> Self::*>(&Base::Texts))
      .operation("set_words", static_cast<void (Self::*)(int)>(&Base::set_words))
      .operation("save_words", static_cast<void (Self::*)(int)>(&Base::save_words));
}

// The member bodies live in this source file and the header declares these instantiations extern,
// so a new table class needs its line in both places to link.
template class word_table<English>;
template class word_table<Chinese>;
template class word_table<Turkey>;
template class word_table<Russia>;
template class word_table<Arabic>;
template class word_table<Spanish>;
template class word_table<Vietniem>;
template class word_table<Indonesia>;
template class word_table<Japanese>;

}  // namespace game
