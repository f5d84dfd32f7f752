#pragma once
// The release-date checkers: once today's UTC date reaches the release day (and the stored country
// allows ads) the class-wide release flag is set and remembered in "dev_rel", never examined again.
// read_date gates banners and ad buttons, read_date_starter the mission-start interstitial.
#include "engine/core/component.h"
#include "engine/data/type_registry.h"
#include "engine/platform/platform.h"
#include "game/common/shared_statics.h"

namespace game {

// The rule both checkers share: is `today` before the release day?
bool before_release(const engine::UtcDate& today, int expected_date, int expected_month, int expected_year);

class release_date_checker : public engine::Component {
 public:
  int expected_date = 28;
  int expected_month = 5;
  int expected_year = 2016;
  int date = 1;
  int month = 1;
  int year = 1970;

  // Sets `flag` from the profile or today's date.
  void check(bool& flag);
  // Compares date/month/year with the release day; on or after it, releases when the country allows.
  void compare_to_release(bool& flag);

  template <class T>
  static void describe_fields(engine::TypeInfo<T>& t) {
    using F = int T::*;
    t.field("expected_date", F(&T::expected_date))
        .field("expected_month", F(&T::expected_month))
        .field("expected_year", F(&T::expected_year))
        .field("date", F(&T::date))
        .field("month", F(&T::month))
        .field("year", F(&T::year));
  }
};

class read_date : public release_date_checker, public read_date_statics {
 public:
  void awake() { check(dev_release); }
  void compare_to_release() { release_date_checker::compare_to_release(dev_release); }
  static void describe(engine::TypeInfo<read_date>& t);
  static void reset_statics() { dev_release = false; }
};

class read_date_starter : public release_date_checker, public read_date_starter_statics {
 public:
  void awake() { check(dev_release); }
  void compare_to_release() { release_date_checker::compare_to_release(dev_release); }
  static void describe(engine::TypeInfo<read_date_starter>& t);
  static void reset_statics() { dev_release = false; }
};

}  // namespace game
