// Cross-promotion: the promotion link fetched from a loopback server (accepted only when it is a link
// we may open), the link choice per edition, the shared strip counter, store pages and the share sheet.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "engine/core/game_object.h"
#include "engine/platform/platform_system.h"
#include "game/ads/links.h"
#include "game/ads/more_games.h"
#include "game/ads/open_adv_games.h"
#include "game/ads/remote_more_games_global.h"
#include "game/ads/share.h"
#include "game/common/component_calls.h"
#include "game/common/menu_ui.h"
#include "game/common/names.h"
#include "game/register_game_types.h"
#include "tests/game/ads/one_page_server.h"
#include "tests/support/world_fixture.h"

namespace {

using game::links_statics;

// World with the game's types registered; tests that need a platform call install_systems
// themselves.
struct PromoWorld : sky_test::WorldFixture {
  PromoWorld() : sky_test::WorldFixture(game::register_game_types) {}

  // Frames (with a little real time between them, as a running game has) until `done` holds.
  template <class Done>
  bool frames_until(Done done, std::chrono::seconds limit = std::chrono::seconds(8)) {
    // The limit is wall-clock time, not a frame count, because the answer comes from another
    // thread at its own pace.
    const auto give_up = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < give_up) {
      step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Asked once more so that a condition met by the last frame before the limit still counts.
    return done();
  }
  bool logged_starting(const std::string& prefix) const {
    for (const auto& l : capture.lines())
      if (l.rfind(prefix, 0) == 0) return true;
    return false;
  }
};

TEST(PromotionLink, AcceptsOnlyLinksThatPassTheOutgoingCheck) {
  struct Case {
    const char* body;
    const char* link;  // nullptr: refused
  } cases[] = {
      {"https://play.google.com/store/apps/details?id=com.other.game",
       "https://play.google.com/store/apps/details?id=com.other.game"},
      {"market://details?id=com.other.game\r\n", "market://details?id=com.other.game"},
      {"javascript:alert(1)", nullptr},
      {"file:///etc/passwd", nullptr},
      {"intent://scan/#Intent;scheme=zxing;end", nullptr},
      {"https://good.example.com/\nhttps://evil.example.com/", nullptr},
      {"-https://play.google.com/store", nullptr},
      {"<html><body>not a link</body></html>", nullptr},
      {"", nullptr},
  };
  // A fresh log for each body lets the line count speak for that body alone: none for an accepted
  // link, exactly one for a refused one.
  for (const Case& c : cases) {
    engine::Log log;
    engine::LogCapture capture(log);
    // The market case shows that a trailing line break is dropped, while a break with more text
    // after it gets the body refused.
    const auto link = game::promotion_link_of(c.body, log);
    if (c.link) {
      ASSERT_TRUE(link) << c.body;
      EXPECT_EQ(*link, c.link);
      EXPECT_TRUE(capture.lines().empty());
    } else {
      EXPECT_FALSE(link) << c.body;
      ASSERT_EQ(capture.lines().size(), 1u) << c.body;
      EXPECT_EQ(capture.lines()[0].rfind("promotion link refused: ", 0), 0u) << capture.lines()[0];
    }
  }
}

TEST(PromotionLink, AccountPrefixAndOneOfThreePages) {
  // The second argument indexes the accounts and the third bounds it from above, exclusively: 0 of
  // 21 yields a prefix, while 21 of 21, 15 of 15 and -1 yield an empty string.
  EXPECT_EQ(game::promotion_account_prefix("https://p.example.com", 0, 21), "https://p.example.com/skm/skm_");
  EXPECT_EQ(game::promotion_account_prefix("https://p.example.com", 21, 21), "");
  EXPECT_EQ(game::promotion_account_prefix("https://p.example.com", 15, 15), "");
  EXPECT_EQ(game::promotion_account_prefix("https://p.example.com", -1, 21), "");
  PromoWorld f;
  std::set<std::string> seen;
  // The page is drawn anew on each call. With even odds, 200 draws miss one of the three pages
  // with a probability of about 3 * (2/3)^200, below 1e-34, so comparing the exact set is stable.
  for (int i = 0; i < 200; ++i) seen.insert(game::promotion_page_url(f.world, "https://p.example.com/a/a_"));
  EXPECT_EQ(seen,
            (std::set<std::string>{"https://p.example.com/a/a_1.html", "https://p.example.com/a/a_2.html",
                                   "https://p.example.com/a/a_3.html"}));
}

TEST(PromotionFetch, AServedLinkBecomesTheSecondMoreGamesLink) {
  sky_test::OnePageServer server("https://play.google.com/store/apps/details?id=com.other.game\n");
  PromoWorld f;
  auto& fetcher = f.object("ads").add_component<game::remote_more_games_global>();
  fetcher.server_base = server.base() + "/promo";
  // Account 1 leads to the gsh pages checked below, where index 0 gave skm in the prefix test.
  fetcher.account_name_is = 1;
  // Waits for the link itself, since the server records the path before it has sent the answer.
  ASSERT_TRUE(f.frames_until(
      [] { return links_statics::more_games_link1.find("com.other.game") != std::string::npos; }));
  EXPECT_EQ(links_statics::more_games_link1, "https://play.google.com/store/apps/details?id=com.other.game");
  ASSERT_EQ(server.paths().size(), 1u);
  const std::string path = server.paths()[0];
  EXPECT_TRUE(path == "/promo/gsh/gsh_1.html" || path == "/promo/gsh/gsh_2.html" ||
              path == "/promo/gsh/gsh_3.html")
      << path;
  EXPECT_EQ(fetcher.serverUrl, server.base() + path);
}

// Answers that must leave the developer page in place: each is either refused by the link check or a
// failed transfer, and says so in the log.
TEST(PromotionFetch, HostileOrFailedAnswersKeepThePreviousLink) {
  struct Case {
    std::string body;
    int status;
    const char* log_prefix;
  } cases[] = {
      {"javascript:document.location='https://evil.example.com'", 200, "promotion link refused: "},
      {"intent://x#Intent;scheme=http;end", 200, "promotion link refused: "},
      {"-o/tmp/x https://evil.example.com", 200, "promotion link refused: "},
      {"not found", 404, "http: GET "},
      {std::string(10 << 20, 'a'), 200, "http: GET "},
  };
  for (const Case& c : cases) {
    sky_test::OnePageServer server(c.body, c.status);
    PromoWorld f;
    const std::string before = links_statics::more_games_link1;
    auto& fetcher = f.object("ads").add_component<game::remote_more_games_global>();
    fetcher.server_base = server.base();
    // The 404 and the body of 10 << 20 = 10,485,760 bytes both have to end as failed transfers,
    // the second in spite of its status 200; the other bodies arrive and are then refused. substr
    // keeps the huge body out of a failure message.
    ASSERT_TRUE(f.frames_until([&] { return f.logged_starting(c.log_prefix); })) << c.body.substr(0, 40);
    f.step(3);
    EXPECT_EQ(links_statics::more_games_link1, before);
    // The link lives in static state, so this also proves that the value on entry was the default
    // and not one set by an earlier test.
    EXPECT_EQ(before, links_statics::developer_page);
  }
}

TEST(PromotionFetch, OlderFetcherRetriesOnASceneLoadOnlyAfterAFailure) {
  sky_test::OnePageServer server("gone", 500);
  PromoWorld f;
  auto& fetcher = f.object("ads").add_component<game::remote_more_games>();
  fetcher.server_base = server.base();
  // With the 500 answer, can_fetch_url turning true is the sign that the failure has been handled.
  // One request has been made by then; the second comes after on_scene_loaded.
  ASSERT_TRUE(f.frames_until([&] { return fetcher.can_fetch_url; }));
  EXPECT_FALSE(fetcher.once_in_life);
  EXPECT_EQ(server.paths().size(), 1u);
  fetcher.on_scene_loaded("main_menu");
  ASSERT_TRUE(f.frames_until([&] { return server.paths().size() == 2; }));
  EXPECT_EQ(links_statics::more_games_link1, links_statics::developer_page);
}

TEST(PromotionFetch, HeadlessRunsFetchNothing) {
  PromoWorld f;
  f.install_systems();
  auto& fetcher = f.object("ads").add_component<game::remote_more_games_global>();
  // An empty serverUrl afterwards shows that the fetcher stopped before it even chose a page under
  // this base.
  fetcher.server_base = "http://127.0.0.1:9";
  f.step(3);
  EXPECT_TRUE(fetcher.serverUrl.empty());
  EXPECT_TRUE(f.logged("promotion link not fetched: headless run"));
  EXPECT_EQ(links_statics::more_games_link1, links_statics::developer_page);
}

// Each block has a world of its own, and the component fills the static links during its first
// frame: default edition, amazon edition, then the default edition on iOS, where the platform
// decides.
TEST(Links, EditionAndIphoneChooseTheLinks) {
  {
    PromoWorld f;
    f.object().add_component<game::links>();
    f.step();
    EXPECT_EQ(links_statics::rate_us_link,
              "https://play.google.com/store/apps/details?id=com.skymarksman.game");
    EXPECT_EQ(links_statics::more_games_link, links_statics::developer_page);
  }
  {
    PromoWorld f;
    auto& l = f.object().add_component<game::links>();
    l.plate_form = game::links::plate_form_t::amazon;
    f.step();
    EXPECT_EQ(links_statics::rate_us_link, l.amazon_app_link);
    EXPECT_EQ(links_statics::more_games_link, "amzn://apps/android?p=com.skymarksman.game&showAll=1");
  }
  {
    PromoWorld f;
    engine::SystemOptions ios;
    ios.platform = "ios";
    f.install_systems(ios);
    f.object().add_component<game::links>();
    f.step();
    EXPECT_EQ(links_statics::rate_us_link, "https://apps.apple.com/app/id1700000001");
    EXPECT_EQ(links_statics::more_games_link1, "https://apps.apple.com/app/id1700000000");
  }
}

TEST(MoreGames, FirstStripShowsTheSecondPanelAndEachReappearanceTheNext) {
  PromoWorld f;
  engine::GameObject& strip = f.object("strip");
  // The strip stays inactive while its panels are added, so that turning it on is the first
  // appearance the component sees.
  strip.set_active(false);
  auto& mg = strip.add_component<game::more_games>();
  std::vector<engine::GameObject*> panels;
  for (int i = 0; i < 3; ++i) {
    panels.push_back(&f.object("panel" + std::to_string(i)));
    mg.games_panels.push_back(panels.back()->ref());
  }
  auto shown = [&] {
    std::vector<bool> s;
    for (auto* p : panels) s.push_back(p->active_self());
    return s;
  };
  strip.set_active(true);
  f.step();
  EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
  // The counter already points at the panel for the next appearance. With three panels the
  // sequence is 1, 2, then back to 0.
  EXPECT_EQ(game::more_games::counter, 2);
  strip.set_active(false);
  // No frame runs between here and the check, so the switch of panels has to happen inside
  // set_active.
  strip.set_active(true);
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
  strip.set_active(false);
  strip.set_active(true);
  EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
}

TEST(OpenAdvGames, OpensTheStorePageOfAPackageAndRefusesAForgedOne) {
  PromoWorld f;
  f.install_systems();
  auto& adv = f.object().add_component<game::open_adv_games>();
  adv.open_link("com.other.game");
  // A line break or a space inside the package name must stop the page from being opened; each
  // refusal leaves one log line.
  adv.open_link("com.x\n-https://evil.example.com");
  adv.open_link("com.x game");
  const engine::Platform* p = engine::find_platform(f.world);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->opened_urls(),
            std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.other.game"});
  int refusals = 0;
  for (const auto& l : f.capture.lines()) refusals += l.find("refused") != std::string::npos;
  EXPECT_EQ(refusals, 2);
}

TEST(ShareSheet, SharesTheInvitationInPortraitAndTurnsBackToLandscape) {
  PromoWorld f;
  engine::SystemOptions desktop;
  desktop.platform = "desktop";
  f.install_systems(desktop);
  engine::GameObject& o = f.object("share");
  o.add_component<game::links>();
  o.add_component<game::Share>();
  f.step();
  EXPECT_TRUE(f.logged("sharePluginClass is not null"));
  engine::Platform* p = engine::find_platform(f.world);
  // The call only accepts the share. The text goes out on the next frame, in portrait, and within
  // three more frames the screen is back in landscape.
  ASSERT_TRUE(game::call_component(o, game::names::type::Share, game::names::msg::share_game));
  EXPECT_TRUE(p->shared_texts().empty());
  f.step();
  ASSERT_EQ(p->shared_texts().size(), 1u);
  EXPECT_EQ(p->orientation(), engine::ScreenOrientation::portrait);
  EXPECT_NE(p->shared_texts()[0].find("Try this game as a challenge " + links_statics::rate_us_link),
            std::string::npos);
  EXPECT_TRUE(f.logged("share call start"));
  EXPECT_TRUE(f.logged("share call end"));
  f.step(3);
  EXPECT_EQ(p->orientation(), engine::ScreenOrientation::landscape_left);
}

TEST(ShareSheet, WithoutASheetTheShareIsNotTakenSoNothingIsPaid) {
  PromoWorld f;  // no platform: no share sheet
  engine::GameObject& o = f.object("share");
  o.add_component<game::Share>();
  f.step();
  EXPECT_TRUE(f.logged("sharePluginClass is null"));
  // The result tells the caller whether the share was taken: true with a sheet in the test above,
  // false here.
  EXPECT_FALSE(game::call_component(o, game::names::type::Share, game::names::msg::share_game));
}

}  // namespace
