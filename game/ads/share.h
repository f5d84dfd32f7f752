#pragma once
// Invites friends through the device's share sheet (on the desktop: the clipboard and a toast). The
// screen turns to portrait for the sheet and back to landscape after it. Without a share sheet the
// component switches itself off, so callers that require it enabled (the results screen's paid share)
// see that nothing could be shared.
#include <string>

#include "engine/core/component.h"
#include "engine/data/type_registry.h"

namespace game {

class Share : public engine::Component {
 public:
  static constexpr const char* game_title = "Sky Marksman";
  static constexpr const char* routine_name = "go_to_portrait";

  std::string title;    // kept from the scene; the sheet uses the game's title
  std::string content;  // kept from the scene; the sheet uses the invitation below

  void awake();
  void on_destroy();

  void share_game();
  void CallShare();

  // The invitation: "Try this game as a challenge " and the rate-us link.
  static std::string share_text();

  static void describe(engine::TypeInfo<Share>& t);

 private:
  engine::Routine go_to_portrait();
};

}  // namespace game
