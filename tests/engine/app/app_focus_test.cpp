/*
 * Feeds hand-made SDL window events to AppFocus and records which component callbacks it sets off
 * in a world. SDL can report one change through several events, so the point is that listeners
 * hear changes of state and not events. No window is opened.
 */
#include "engine/app/app_focus.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/data/type_registry.h"

namespace engine {
namespace {

// The world creates the listeners itself, so they report to a shared list instead of one handed to
// them.
std::vector<std::string> heard;  // reset by each test

struct FocusListener : Component {
  void on_application_focus(bool focused) {
    heard.push_back(std::string("focus ") + (focused ? "on" : "off"));
  }
  void on_application_pause(bool paused) { heard.push_back(std::string("pause ") + (paused ? "on" : "off")); }
};

// Has neither callback, so delivery must pass over it without harm.
struct Bystander : Component {};

SDL_Event window_event(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

struct FocusWorld : ::testing::Test {
  FocusWorld() {
    heard.clear();
    registry.add<FocusListener>("FocusListener");
    registry.add<Bystander>("Bystander");
  }
  void feed(std::initializer_list<Uint8> events) {
    for (Uint8 e : events) focus.feed(window_event(e), world);
  }
  Registry registry;
  Log log;
  // Built from the registry and log above, which must therefore be declared first.
  World world{registry, log};
  AppFocus focus;
};

TEST_F(FocusWorld, EachChangeOfFocusOrVisibilityIsHeardOnce) {
  GameObject& o = world.create_object("gui");
  world.add_component<FocusListener>(o);
  world.add_component<Bystander>(o);
  // The first FOCUS_GAINED is silent because focus is assumed at the start. MINIMIZED and HIDDEN
  // make one pause, EXPOSED and RESTORED one resume, and SHOWN changes nothing.
  feed({SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_LOST,
        SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_RESTORED,
        SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_SHOWN});
  EXPECT_EQ(heard, (std::vector<std::string>{"focus off", "pause on", "pause off", "focus on"}));
  EXPECT_TRUE(focus.focused());
  EXPECT_FALSE(focus.paused());
}

TEST_F(FocusWorld, InactiveObjectsHearNothingDisabledComponentsDo) {
  GameObject& hidden = world.create_object("hidden");
  world.add_component<FocusListener>(hidden);
  hidden.set_active(false);
  GameObject& shown = world.create_object("shown");
  world.add_component<FocusListener>(shown).set_enabled(false);
  feed({SDL_WINDOWEVENT_FOCUS_LOST});
  // The single entry comes from the disabled component on `shown`; the inactive object adds none.
  EXPECT_EQ(heard, std::vector<std::string>{"focus off"});
}

}  // namespace
}  // namespace engine
