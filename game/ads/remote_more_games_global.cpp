/*
 * Fetches a store link from a promotion server and keeps it as the second more-games link. Each
 * component builds an address prefix from its account, draws a page number, starts a GET through
 * its promotion_fetch and leaves a routine waiting on poll(). When the transfer ends,
 * take_answer() checks the body and writes the static link that both components share, so the
 * latest accepted answer wins. The older component also records whether the transfer failed, which
 * decides if a scene load tries again.
 */
#include "game/ads/remote_more_games_global.h"
#include "game/ads/ads_config.h"

#include <array>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/net/http_client.h"
#include "engine/platform/platform_system.h"
#include "engine/platform/url_check.h"
#include "game/ads/ads_config.h"
#include "game/common/links_statics.h"

namespace game {

namespace {

// The publisher accounts on the promotion server; the older fetcher knows the first fifteen.
constexpr std::array<std::string_view, 21> account_codes = {"skm", "gsh", "snp", "hwk", "rcn", "tgt", "fal",
                                                            "arc", "vtx", "ngt", "ice", "stm", "ion", "lnx",
                                                            "obs", "pyr", "qst", "rdg", "tdr", "wlf", "zen"};

}  // namespace

// Two limits apply: the caller's account_count and the size of the table. Account 15 is "pyr" for
// a caller with 21 accounts and empty for one with 15.
std::string_view promotion_account_code(int account, int account_count) {
  if (account < 0 || account >= account_count || account >= int(account_codes.size())) return {};
  return account_codes[size_t(account)];
}

std::string promotion_account_prefix(std::string_view base, int account, int account_count) {
  const std::string_view code = promotion_account_code(account, account_count);
  if (code.empty()) return {};
  std::string prefix(base);
  // Base "B" and account 0 give "B/skm/skm_", to which the page number and ".html" are added
  // later.
  prefix.append("/").append(code).append("/").append(code).append("_");
  return prefix;
}

std::string promotion_page_url(engine::World& world, const std::string& prefix) {
  // The upper bound is exclusive: the draw gives 1, 2 or 3, so the prefix "B/skm/skm_" may become
  // "B/skm/skm_2.html".
  const int n = world.random().range(1, 4);
  return prefix + std::to_string(n) + ".html";
}

std::optional<std::string> promotion_link_of(std::string_view body, const engine::Log& log) {
  // A page saved by hand often ends with a line break; that is not part of the link.
  while (!body.empty() &&
         (body.back() == '\n' || body.back() == '\r' || body.back() == ' ' || body.back() == '\t'))
    body.remove_suffix(1);
  // url_refusal answers with a reason, and an empty reason means the link is accepted. The check
  // comes after the trimming, so a final line break does not count against the link.
  if (const std::string_view why = engine::url_refusal(body); !why.empty()) {
    log.warning("promotion link refused: " + std::string(why));
    return std::nullopt;
  }
  return std::string(body);
}

promotion_fetch::promotion_fetch() = default;
// A copy shares neither client nor request with its source; its first start() creates a client of
// its own.
promotion_fetch::promotion_fetch(const promotion_fetch&) {}
// Defined here because the header only forward-declares HttpClient, and unique_ptr needs the
// complete type to destroy it.
promotion_fetch::~promotion_fetch() = default;

bool promotion_fetch::allowed(const engine::World& world) {
  const engine::Platform* p = engine::find_platform(world);
  if (!p) return true;  // a bare world (tests) stands for the Android build
  // The platform test comes before the headless one, so a run off Android is turned down without a
  // log line.
  if (p->running() != engine::RunningPlatform::android) return false;
  if (p->headless()) {
    world.log().info("promotion link not fetched: headless run");
    return false;
  }
  return true;
}

void promotion_fetch::start(engine::World& world, const std::string& url) {
  // The client is made on the first fetch and reused by later ones, until cancel() drops it. The
  // body cap is fixed at that moment, while the timeout goes with each request.
  if (!client_) {
    engine::HttpClientOptions options;
    options.max_body_bytes = promotion_answer_cap;
    client_ = std::make_unique<engine::HttpClient>(world.log(), options);
  }
  request_ = client_->get(url, promotion_timeout_s);
}

bool promotion_fetch::poll() {
  // No request counts as ended, so a waiting routine cannot hang after cancel(); take_answer()
  // then reports failed.
  if (!request_) return true;
  client_->poll();
  return request_->done();
}

promotion_fetch::outcome promotion_fetch::take_answer(engine::World& world) {
  // Taking the request out of the member means an answer is used once; a second call finds null
  // and returns failed.
  const auto request = std::exchange(request_, nullptr);
  if (!request || request->error()) return outcome::failed;  // the client logged why
  const auto link = promotion_link_of(request->body(), world.log());
  if (!link) return outcome::refused;
  // Reached only with an accepted link, so a failed or refused answer leaves the earlier one in
  // place.
  links_statics::more_games_link1 = *link;
  return outcome::stored;
}

void promotion_fetch::cancel() {
  request_.reset();
  client_.reset();
}

// --- remote_more_games_global

void remote_more_games_global::set_account() {
  // An account outside the list keeps the prefix it had.
  if (std::string prefix = promotion_account_prefix(server_base, account_name_is, account_count);
      !prefix.empty())
    account_string = std::move(prefix);
}

void remote_more_games_global::awake() {
  // A base address set beforehand wins over the configured one. This runs in awake() because
  // start() already needs the address.
  if (server_base.empty()) server_base = endpoints_of(world()).promotion_server;
}

void remote_more_games_global::start() {
  if (server_base.empty()) return;
  set_account();
  fetch_new_url();
}

// Rebuilds the prefix first, so a changed account_name_is takes effect at the next scene load.
void remote_more_games_global::on_scene_loaded(const std::string& /*scene*/) {
  set_account();
  fetch_new_url();
}

void remote_more_games_global::fetch_new_url() {
  if (!promotion_fetch::allowed(world())) return;
  serverUrl = promotion_page_url(world(), account_string);
  // Ends the routine waiting on the previous request before the request is replaced, so that two
  // waiters do not compete for one answer.
  stop_routine(routine_name);
  MoreApps();
}

void remote_more_games_global::MoreApps() {
  fetch_.start(world(), serverUrl);
  start_routine(WaitForRequest(), routine_name);
}

engine::Routine remote_more_games_global::WaitForRequest() {
  // The lambda holds this, which is why on_destroy() stops the routine before the component goes
  // away.
  co_await engine::wait_until([this] { return fetch_.poll(); });
  fetch_.take_answer(world());
}

void remote_more_games_global::on_destroy() {
  stop_routine(routine_name);
  fetch_.cancel();
}

void remote_more_games_global::describe(engine::TypeInfo<remote_more_games_global>& t) {
  using R = remote_more_games_global;
  t.field("account_name_is", &R::account_name_is)
      .field("account_string", &R::account_string)
      .field("serverUrl", &R::serverUrl)
      .operation("fetch_new_url", &R::fetch_new_url)
      .operation("MoreApps", &R::MoreApps);
}

// --- remote_more_games

void remote_more_games::awake() {
  if (server_base.empty()) server_base = endpoints_of(world()).classic_promotion_server;
}

void remote_more_games::start() {
  if (server_base.empty()) return;
  account_string = promotion_account_prefix(server_base, account_name_is, account_count);
  // An account outside the first fifteen falls back to pages directly under the server: base "B"
  // and page 2 give "B/2.html". The newer component keeps its old prefix instead.
  if (account_string.empty()) account_string = server_base + "/";
  fetch_new_url();
}

void remote_more_games::on_scene_loaded(const std::string& /*scene*/) {
  // The flag starts out false and is set by a failed transfer, so scene loads do nothing until one
  // has failed.
  if (can_fetch_url) fetch_new_url();
}

void remote_more_games::fetch_new_url() {
  if (!promotion_fetch::allowed(world())) return;
  serverUrl = promotion_page_url(world(), account_string);
  // On the first fetch there is no earlier routine to stop; once_in_life is cleared right after,
  // so later fetches do stop the previous one.
  if (!once_in_life) stop_routine(routine_name);
  once_in_life = false;
  MoreApps();
}

void remote_more_games::MoreApps() {
  fetch_.start(world(), serverUrl);
  start_routine(WaitForRequest(), routine_name);
}

engine::Routine remote_more_games::WaitForRequest() {
  co_await engine::wait_until([this] { return fetch_.poll(); });
  // Only a transfer that failed is tried again; a refused answer would be refused again.
  can_fetch_url = fetch_.take_answer(world()) == promotion_fetch::outcome::failed;
}

void remote_more_games::on_destroy() {
  stop_routine(routine_name);
  fetch_.cancel();
}

void remote_more_games::describe(engine::TypeInfo<remote_more_games>& t) {
  using R = remote_more_games;
  t.field("account_name_is", &R::account_name_is)
      .field("account_string", &R::account_string)
      .field("serverUrl", &R::serverUrl)
      .field("can_fetch_url", &R::can_fetch_url)
      .field("once_in_life", &R::once_in_life)
      .operation("fetch_new_url", &R::fetch_new_url)
      .operation("MoreApps", &R::MoreApps);
}

}  // namespace game
