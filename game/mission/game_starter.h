#pragma once
// Builds the level from the run-wide level number when the mission scene loads: the environment copy,
// the gunship's movement mode and the first enemies; then holds the game frozen behind the start panel
// until the player starts it.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/component_ref.h"
#include "engine/core/handle.h"
#include "engine/data/type_registry.h"

namespace game {

class InGameGUI;
class array_start_pos;

class game_starter : public engine::Component {
 public:
  bool is_game_started = false;
  int level_no = 1;
  engine::ComponentRef<InGameGUI> gui_script;
  bool once_called = false;
  bool play_it_is = false;
  std::vector<engine::ObjectRef> prefabs_enemy_objs;
  std::vector<engine::ObjectRef> env_array;
  std::vector<engine::ObjectRef> env_array_pos;  // an empty entry places the environment at the origin
  engine::ObjectRef level_show_text;
  engine::ObjectRef start_panel;
  engine::ObjectRef tutorial_panel;
  engine::ObjectRef tips_panel;
  std::vector<engine::ObjectRef> start_objs;
  engine::ObjectRef player;
  engine::ObjectRef ads_obj;

  void awake();
  void on_enable();
  void start();

  void start_the_game();
  void Show_Banner();
  void Hide_Banner();

  static void describe(engine::TypeInfo<game_starter>& t);

 private:
  int checked_level();
  void build_level(int level);
  void choose_movement(const array_start_pos& desc);
  void place_first_enemies(const array_start_pos& desc);
  void show_start_objs(bool on);
  void maybe_show_start_ad();
};

}  // namespace game
