#pragma once
// Class-wide fields that subsystems below their owner read or write. Each owner derives from its struct
// here, so `InGameGUI::Mode` and `InGameGUI_statics::Mode` are one variable, and the owner's
// reset_statics still resets it; lower folders name the struct and never include the owner.
namespace game {

struct InGameGUI_statics {
  // -1 built but not started, 0 playing, 1 paused, 2 result shown.
  static inline int Mode = 0;
};

struct golden_effect_controller_statics {
  static inline bool is_golden_bullet = false;
};

struct Gun_statics {
  // Head shots of this mission, paid by the results screen.
  static inline int head_shot_count = 0;
};

struct MouseLook_statics {
  // Scales touch aiming: the stored "sen_value", 0.1 to 2.
  static inline float sensitivity = 1;
};

struct main_menu_1_statics {
  static inline bool ignore_country = false;
};

// Release flags of the two date checkers: banners and ad buttons, and the mission-start interstitial.
struct read_date_statics {
  static inline bool dev_release = false;
};

struct read_date_starter_statics {
  static inline bool dev_release = false;
};

}  // namespace game
