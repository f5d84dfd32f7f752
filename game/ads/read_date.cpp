/*
 * Decides whether the release day has come and raises the caller's flag when it has. check() takes
 * the short way when the profile already holds a non-zero dev_rel; otherwise it copies today's UTC
 * date into the fields and leaves the decision to compare_to_release(). The two component classes
 * each pass their own static flag but share the dev_rel key, so a release recorded by one is
 * picked up by the other's next check.
 */
#include "game/ads/read_date.h"

#include "engine/core/world.h"
#include "engine/platform/platform_system.h"
#include "engine/prefs/pref_store.h"
#include "game/common/menu_ui.h"
#include "game/common/names.h"

namespace game {

// The largest unit that differs decides. For a release on 28.5.2016, 27.5.2016 is before it,
// 28.5.2016 itself is not, and 1.1.2017 is settled by the year alone.
bool before_release(const engine::UtcDate& today, int expected_date, int expected_month, int expected_year) {
  if (today.year != expected_year) return today.year < expected_year;
  if (today.month != expected_month) return today.month < expected_month;
  return today.day < expected_date;
}

void release_date_checker::check(bool& flag) {
  engine::PrefStore& prefs = world().prefs();
  if (!prefs.has_key(names::key::dev_rel)) prefs.set_int(names::key::dev_rel, 0);
  if (prefs.get_int(names::key::dev_rel) != 0) {
    flag = true;
    return;
  }
  // Without the engine's platform (bare test worlds) the system clock gives the date.
  const engine::Platform* platform = engine::find_platform(world());
  const engine::UtcDate today =
      platform ? platform->utc_date() : engine::utc_date_of(std::chrono::system_clock::now());
  date = today.day;
  month = today.month;
  year = today.year;
  compare_to_release(flag);
}

void release_date_checker::compare_to_release(bool& flag) {
  if (before_release({.year = year, .month = month, .day = date}, expected_date, expected_month,
                     expected_year)) {
    flag = false;
    return;
  }
  // Leaves both the flag and dev_rel untouched, so a refused country is not remembered.
  if (!menu_ui::country_allows_ads(world())) return;  // tried again at the next start
  flag = true;
  world().prefs().set_int(names::key::dev_rel, 1);
}

void read_date::describe(engine::TypeInfo<read_date>& t) {
  describe_fields(t);
  // Registers the class's own version without arguments, which supplies the static flag that the
  // base version takes by reference.
  t.operation("compare_to_release", &read_date::compare_to_release);
}

void read_date_starter::describe(engine::TypeInfo<read_date_starter>& t) {
  describe_fields(t);
  t.operation("compare_to_release", &read_date_starter::compare_to_release);
}

}  // namespace game
