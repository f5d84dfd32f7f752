// The language panel in a real window: the player picks a language with clicks and every fixed word
// on screen follows at once; the choice is still there after a restart.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/render_system.h"
#include "engine/ui/text/utf8.h"
#include "engine/ui/widgets/graphics.h"
#include "engine/ui/widgets/ui_system.h"
#include "game/game_hooks.h"
#include "tests/e2e/windowed/shot_folders.h"
#include "tests/e2e/windowed/synthetic_mouse.h"

namespace {

namespace fs = std::filesystem;

using e2e::push_mouse;

// Gives the window pixel where a click on the named widget lands, or nothing while the object, the
// UI system or its layout node is missing. The layout counts y upwards and SDL counts it
// downwards, hence the flip: a node from (100,200) to (300,260) on a 720-high screen has its
// middle at (200,230) and is clicked at (200,490).
std::optional<glm::ivec2> centre_of(engine::App& app, const std::string& name) {
  engine::GameObject* o = app.world().find(name);
  auto* ui = app.world().find_system<engine::UiSystem>();
  if (!o || !ui) return std::nullopt;
  const engine::UiNode* node = ui->layout().find(o);
  if (!node) return std::nullopt;
  const engine::vec2 c = (node->min + node->max) * 0.5f;
  return glm::ivec2(int(c.x), ui->screen_size().y - int(c.y));
}

// What the main panel shows before a click.
struct Seen {
  std::string play, play_drawn, advert;
};

// A missing widget leaves its strings empty, so the comparisons in the test fail with a readable
// difference instead of crashing here.
Seen seen(engine::App& app) {
  auto text = [&app](const char* name) -> const engine::Text* {
    engine::GameObject* o = app.world().find(name);
    return o ? o->get_component<engine::Text>() : nullptr;
  };
  Seen s;
  if (const engine::Text* t = text("play_button_text")) {
    s.play = t->text;
    // Kept apart from the stored text because Arabic letters are joined and reordered for drawing.
    s.play_drawn = t->display_text();
  }
  if (const engine::Text* t = text("adv_text")) s.advert = t->text;
  return s;
}

struct Step {
  const char* button;      // nullptr: look, then quit
  const char* screenshot;  // taken before the click, once the screen has settled
};

// Clicks through `steps`, noting the main panel before each click.
std::vector<Seen> play_through(const fs::path& profile, const fs::path& shots,
                               const std::vector<Step>& steps) {
  engine::AppOptions options;
  options.data_dir = SKY_TEST_DATA_DIR;
  options.profile = profile;
  options.seconds = 120;
  std::vector<Seen> notes;
  size_t next = 0;
  // Frame numbers, with -1 for "not yet": when the current target was first laid out, and when the
  // mouse button last went up.
  long seen_at = -1, released_at = -1;
  engine::GameHooks hooks = game::make_game_hooks();
  hooks.after_frame = [&](engine::App& app) {
    const long frame = app.frame_count();
    // A release on frame 50 makes frame 51 idle, and the next step is looked for from frame 52.
    // The size check also keeps steps[next] in range.
    if (next >= steps.size() || (released_at >= 0 && frame < released_at + 2)) return;
    const Step& step = steps[next];
    // The final look has no button of its own, so the play button's presence tells that the main
    // panel is there.
    const std::optional<glm::ivec2> at = centre_of(app, step.button ? step.button : "play_button");
    if (!at) {
      // The settling count starts afresh when the target is laid out again.
      seen_at = -1;
      return;
    }
    if (seen_at < 0) seen_at = frame;
    // A target first seen on frame 100 is photographed, noted and pressed on frame 110, then
    // released on frame 112. Picture and note come before the press, so both show the state the
    // previous click left.
    if (frame == seen_at + 10) {
      if (step.screenshot) e2e::save_shot(app, shots / step.screenshot);
      notes.push_back(seen(app));
      if (!step.button) {
        // Counts the look as done, so that next reaches steps.size() for the check after the run.
        ++next;
        app.request_quit();
        return;
      }
      push_mouse(SDL_MOUSEBUTTONDOWN, *at);
    }
    if (frame == seen_at + 12) {
      push_mouse(SDL_MOUSEBUTTONUP, *at);
      released_at = frame;
      seen_at = -1;
      ++next;
    }
  };
  engine::App app(options, hooks);
  EXPECT_EQ(app.run(), 0);
  EXPECT_EQ(next, steps.size()) << "stopped before step " << next;
  return notes;
}

// Tells whether the text holds Arabic presentation forms, the code points for letters already
// shaped to join their neighbours. Plain stored letters lie outside the range: U+0627 gives false,
// its shaped form U+FE8D gives true.
bool joined_arabic(const std::string& drawn) {
  for (char32_t c : engine::utf8_decode(drawn))
    if (c >= 0xFE70 && c <= 0xFEFC) return true;
  return false;
}

TEST(WindowedLanguages, ThePanelSwitchesEveryWordOnScreenAndTheChoiceSurvivesARestart) {
  const e2e::ShotFolders folders("languages", "SKY_LANGUAGE_SHOTS");
  const fs::path& dir = folders.dir;
  const fs::path& shots = folders.shots;
  {
    // The inner scope closes the store before the game opens the same profile file.
    engine::Log log;
    auto prefs = engine::open_pref_store(dir / "profile.sqlite", log);
    prefs->set_int("consent_taken_or_not", 2);
    prefs->set_int("language_selected", 1);
    prefs->set_float("fake_loading_time_factor", 0.f);
  }
  // One note is taken per step, before its click, so the even notes show the main panel after a
  // language was picked: language_6 is clicked in step 1 and its words are read in notes[2].
  const std::vector<Seen> notes = play_through(dir / "profile.sqlite", shots,
                                               {{"language_button", nullptr},
                                                {"language_6", nullptr},
                                                {"language_button", "main_menu_spanish.png"},
                                                {"language_5", nullptr},
                                                {"language_button", "main_menu_arabic.png"},
                                                {"language_9", nullptr},
                                                {"language_button", "main_menu_japanese.png"},
                                                {"language_4", nullptr},
                                                {nullptr, "main_menu_russian.png"}});
  // Stops the test here if steps were missed, since the lines below index up to notes[8].
  ASSERT_EQ(notes.size(), 9u);
  EXPECT_EQ(notes[0].play, "PLAY");
  EXPECT_EQ(notes[0].advert, "MORE ACTION FROM OUR STUDIO");
  EXPECT_EQ(notes[2].play, "JUGAR");
  EXPECT_EQ(notes[2].advert, "MÁS ACCIÓN DE NUESTRO ESTUDIO") << "a word left on screen changes too";
  EXPECT_EQ(notes[4].play, "العب");
  EXPECT_TRUE(joined_arabic(notes[4].play_drawn)) << notes[4].play_drawn;
  // The stored order is alef, lam, ain, beh. The drawn string runs from left to right, so it
  // starts with the final form of beh and ends with the isolated alef.
  EXPECT_EQ(engine::utf8_decode(notes[4].play_drawn), U"\uFE90\uFECC\uFEDF\uFE8D") << "joined, right to left";
  EXPECT_EQ(notes[6].play, "プレイ");
  EXPECT_EQ(notes[8].play, "ИГРАТЬ");
  // Cyrillic needs no joining or reordering, so the drawn text equals the stored one.
  EXPECT_EQ(notes[8].play_drawn, "ИГРАТЬ");

  // A second App on the same profile, which is not seeded again: the Russian words can come only
  // from what the first run saved.
  const std::vector<Seen> again = play_through(dir / "profile.sqlite", shots, {{nullptr, nullptr}});
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].play, "ИГРАТЬ") << "the choice survives a restart";
  EXPECT_EQ(again[0].advert, "ЕЩЁ БОЛЬШЕ ЭКШЕНА ОТ НАШЕЙ СТУДИИ");
  for (const char* shot : {"main_menu_arabic.png", "main_menu_japanese.png", "main_menu_russian.png"})
    EXPECT_TRUE(fs::exists(shots / shot)) << shot;
}

}  // namespace
