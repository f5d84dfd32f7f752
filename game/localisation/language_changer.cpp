/*
 * Sets a text widget to the selected language each time its object is enabled. on_enable reads the
 * language number from the preferences and takes one of two paths. With own texts, the number
 * indexes extra_text directly. Otherwise ask_table picks a language table, which is given the
 * word's index and this object as receiver; translated_text_is is the operation that puts a word
 * into the widget.
 */
#include "game/localisation/language_changer.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/widgets/graphics.h"
#include "game/common/names.h"
#include "game/localisation/language_tables.h"

namespace game {
namespace {

// The table of language `number` builds itself and answers with the word at `index`; languages 8 and
// 9 build through set_words, the others through save_words, as their components were written.
template <class Table>
void ask(engine::World& world, bool save, int count, int index, engine::GameObject& receiver) {
  // The words are built on every request, before the lookup that needs them.
  Table* table = Table::instance(world);
  if (save)
    table->save_words(count);
  else
    table->set_words(count);
  table->what_is_translataion(index, receiver);
}

void ask_table(engine::World& world, int number, int count, int index, engine::GameObject& receiver) {
  switch (number) {
    case 1:
      return ask<English>(world, true, count, index, receiver);
    case 2:
      return ask<Chinese>(world, true, count, index, receiver);
    case 3:
      return ask<Turkey>(world, true, count, index, receiver);
    case 4:
      return ask<Russia>(world, true, count, index, receiver);
    case 5:
      return ask<Arabic>(world, true, count, index, receiver);
    case 6:
      return ask<Spanish>(world, true, count, index, receiver);
    case 7:
      return ask<Vietniem>(world, true, count, index, receiver);
    case 8:
      return ask<Indonesia>(world, false, count, index, receiver);
    case 9:
      return ask<Japanese>(world, false, count, index, receiver);
    default:
      return;  // no table: the widget keeps its text
  }
}

}  // namespace

// Also true for an empty list, which is why on_enable tests for that separately.
bool Language_Changer::CheckForFills() const {
  return std::none_of(extra_text.begin(), extra_text.end(), [](const std::string& s) { return s.empty(); });
}

void Language_Changer::on_enable() {
  // A fully filled list switches own text on by itself; with one blank entry, as in {"Yes", ""},
  // the flag stays as it was set.
  if (!is_own_text && !extra_text.empty() && CheckForFills()) is_own_text = true;
  language_number = world().prefs().get_int(names::key::language_selected, 0);
  // Fetched before the table is asked, because translated_text_is writes through my_text.
  my_text = game_object().get_component<engine::Text>();

  if (!is_own_text) {
    typesStrings.assign(words::key_names.begin(), words::key_names.end());
    // word_text_is must be a valid position in words::key_names, as it is used directly as the
    // index.
    const auto name = words::key_names[static_cast<std::size_t>(word_text_is)];
    // The search stops at the first match, so a name listed twice gives the earlier position.
    selected_text_count_is =
        static_cast<int>(std::find(typesStrings.begin(), typesStrings.end(), name) - typesStrings.begin());
    ask_table(world(), language_number, static_cast<int>(typesStrings.size()), selected_text_count_is,
              game_object());
    return;
  }
  if (!my_text) return;
  // With three own texts, numbers 0 to 2 pass, while 3 or -1 is logged and the widget keeps its
  // text. Number 0, the default, is valid here but has no table in ask_table.
  if (language_number < 0 || static_cast<std::size_t>(language_number) >= extra_text.size()) {
    log("Language_Changer: no own text for language " + std::to_string(language_number));
    return;
  }
  my_text->set_text(extra_text[static_cast<std::size_t>(language_number)]);
}

void Language_Changer::translated_text_is(std::string text) {
  if (engine::Text* t = my_text.get()) t->set_text(std::move(text));
}

void Language_Changer::describe(engine::TypeInfo<Language_Changer>& t) {
  using L = Language_Changer;
  t.field("word_text_is", &L::word_text_is)
      .field("is_own_text", &L::is_own_text)
      .field("extra_text", &L::extra_text)
      .field("typesStrings", &L::typesStrings)
      .field("selected_text_count_is", &L::selected_text_count_is)
      .operation("translated_text_is", &L::translated_text_is);
}

}  // namespace game
