#pragma once
// The two fetchers of the second more-games link: the promotion server answers a store link as the
// whole body of one of three pages of a publisher account. The current fetcher refetches on every
// scene load; the older one only after a failure. An answer becomes the link only when it passes the
// outgoing-link check (after trailing white space is dropped); anything else is logged and the previous
// link stays.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace engine {
class HttpClient;
class HttpRequest;
class Log;
class World;
}  // namespace engine

namespace game {

// The promotion server's pages stay small: a link, never a page of markup.
inline constexpr std::size_t promotion_answer_cap = 4096;
inline constexpr double promotion_timeout_s = 5.0;

// The link an answer carries, or nothing (one log line) when it is not a link we may open.
std::optional<std::string> promotion_link_of(std::string_view body, const engine::Log& log);

// One GET at a time, polled by the waiting routine; copies start without a request.
class promotion_fetch {
 public:
  promotion_fetch();
  promotion_fetch(const promotion_fetch&);
  promotion_fetch& operator=(const promotion_fetch&) = delete;
  ~promotion_fetch();

  // False (one log line) where no fetch is made: off Android, or a headless run, which has no network.
  static bool allowed(const engine::World& world);
  // Starts a GET of url, dropping the one in flight.
  void start(engine::World& world, const std::string& url);
  // Advances the transfer; true once it has ended.
  bool poll();
  enum class outcome { stored, refused, failed };
  // After poll() returned true: stores an acceptable answer as the second more-games link.
  outcome take_answer(engine::World& world);
  void cancel();

 private:
  std::unique_ptr<engine::HttpClient> client_;
  std::shared_ptr<engine::HttpRequest> request_;
};

class remote_more_games_global : public engine::Component {
 public:
  static constexpr int account_count = 21;
  static constexpr const char* routine_name = "WaitForRequest";

  int account_name_is = 0;  // index into the publisher accounts
  std::string account_string;
  std::string serverUrl;
  // The promotion server's base address, from the ads config unless set before; empty: no fetch.
  std::string server_base;

  void awake();
  void start();
  void on_scene_loaded(const std::string& scene);
  void on_destroy();

  void fetch_new_url();
  void MoreApps();
  engine::Routine WaitForRequest();

  static void describe(engine::TypeInfo<remote_more_games_global>& t);

 private:
  void set_account();
  promotion_fetch fetch_;
};

class remote_more_games : public engine::Component {
 public:
  static constexpr int account_count = 15;
  static constexpr const char* routine_name = "WaitForRequest";

  int account_name_is = 0;
  std::string account_string;
  std::string serverUrl;  // set before the first frame from the account
  // The older promotion server's base address, from the ads config unless set before; empty: no fetch.
  std::string server_base;
  bool can_fetch_url = false;  // a fetch failed and is tried again on the next scene load
  bool once_in_life = true;

  void awake();
  void start();
  void on_scene_loaded(const std::string& scene);
  void on_destroy();

  void fetch_new_url();
  void MoreApps();
  engine::Routine WaitForRequest();

  static void describe(engine::TypeInfo<remote_more_games>& t);

 private:
  promotion_fetch fetch_;
};

// The account codes; each names both the folder and the file prefix on the promotion server.
std::string_view promotion_account_code(int account, int account_count);
// base + "/" + code + "/" + code + "_"; empty for an account outside the list.
std::string promotion_account_prefix(std::string_view base, int account, int account_count);
// prefix + n + ".html" for a page number n drawn from 1 to 3.
std::string promotion_page_url(engine::World& world, const std::string& prefix);

}  // namespace game
