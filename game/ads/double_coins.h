#pragma once
// The results screen's video buttons: double the mission's coins, or be revived, by a rewarded video.
// Without a ready video the player is told so, rather than left with a button that does nothing.
#include "engine/core/component.h"
#include "engine/core/component_ref.h"
#include "engine/core/game_object.h"
#include "engine/data/type_registry.h"

namespace game {

class ads_calling;

class double_coins : public engine::Component {
 public:
  engine::ComponentRef<ads_calling> nimbo_ads_script;
  // Shown when the button is pressed and no video is ready after all.
  engine::ObjectRef no_video_panel;

  void start();
  // Decided as the results panel opens, so its first frame never draws a button that then goes.
  void on_enable() { check_again_for_ad_avail(); }
  void check_again_for_ad_avail();
  void double_coins_pressed();
  static void describe(engine::TypeInfo<double_coins>& t);
};

class revive_ads : public engine::Component {
 public:
  engine::ComponentRef<ads_calling> nimbo_ads_script;
  engine::ObjectRef ads_obj;

  void start();
  void revive_btn_pressed();
  static void describe(engine::TypeInfo<revive_ads>& t);
};

}  // namespace game
