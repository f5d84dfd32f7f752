#pragma once
// Draws what the ad networks put on screen, on its own canvas above every scene's: a full-screen ad
// (labelled test ad, a video's remaining time, the close button once the network allows it) and a
// network banner along the bottom or top edge. It sits under the ad object, so it lives for the run.
#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class ad_overlay : public engine::Component {
 public:
  engine::ObjectRef screen;        // covers the screen (and takes its touches) while an ad plays
  engine::ObjectRef title;         // "Test ad"
  engine::ObjectRef network_name;  // which network and kind of ad
  engine::ObjectRef countdown;     // a video's remaining time, an interstitial's wait for its close button
  engine::ObjectRef progress;      // a filled image: how much of the video (or of the wait to close) has run
  engine::ObjectRef close_button;
  engine::ObjectRef banner;  // a network banner's strip
  engine::ObjectRef banner_text;

  // After every update, so an ad shown or closed this frame is drawn this frame.
  void late_update();

  static void describe(engine::TypeInfo<ad_overlay>& t);
};

}  // namespace game
