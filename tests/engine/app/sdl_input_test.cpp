/*
 * Turns hand-built SDL events into engine Input through feed_sdl_event() and checks touches, mouse
 * axes and keys frame by frame. The left mouse button acts as finger 0 and real fingers take their
 * SDL id plus one, so the two cannot collide. Positions are flipped from SDL's downward y to an
 * upward y in window pixels. Phases and key edges belong to a single frame, so the order
 * begin_frame(), events, then queries matters in each test.
 */
#include "engine/app/sdl_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/input.h"

namespace engine {
namespace {

constexpr glm::ivec2 window{1280, 720};

// x and y are SDL window pixels counted from the top left. `which` is the mouse's id; 0 stands for
// an ordinary mouse, and SDL_TOUCH_MOUSEID marks events SDL derives from touches.
SDL_Event mouse_button(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// `state` is the mask of buttons held during the move, which decides whether it is a drag. The
// relative motion is passed separately and need not agree with x and y.
SDL_Event mouse_motion(int x, int y, int xrel, int yrel, Uint32 state, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = xrel;
  e.motion.yrel = yrel;
  e.motion.state = state;
  return e;
}

// Finger coordinates are fractions of the window, 0 to 1 from the top left, unlike the mouse's
// pixels.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = device;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat;
  return e;
}

// One frame: the frame's events arrive after begin_frame, as in the window loop.
void frame(Input& input, const std::vector<SDL_Event>& events) {
  input.begin_frame();
  for (const SDL_Event& e : events) feed_sdl_event(e, input, window);
}

TEST(SdlInput, MouseDragIsFingerZeroThroughEveryPhase) {
  Input input;
  struct Step {
    std::vector<SDL_Event> events;
    TouchPhase phase;
    vec2 position;
    vec2 delta;
  };
  // Heights flip as 720 - y, so 200 becomes 520 and 180 becomes 540. The two moves in the second
  // step merge into one touch with the summed delta (10 + 20, 10 + 10) = (30, 20).
  const Step steps[] = {
      {{mouse_button(SDL_MOUSEBUTTONDOWN, 100, 200)}, TouchPhase::began, {100, 520}, {0, 0}},
      {{mouse_motion(110, 190, 10, -10, SDL_BUTTON_LMASK), mouse_motion(130, 180, 20, -10, SDL_BUTTON_LMASK)},
       TouchPhase::moved,
       {130, 540},
       {30, 20}},
      {{}, TouchPhase::stationary, {130, 540}, {0, 0}},
      {{mouse_button(SDL_MOUSEBUTTONUP, 130, 180)}, TouchPhase::ended, {130, 540}, {0, 0}},
  };
  for (const Step& s : steps) {
    frame(input, s.events);
    ASSERT_EQ(input.touch_count(), 1);
    const Touch& t = input.touches()[0];
    EXPECT_EQ(t.finger_id, 0);
    EXPECT_EQ(t.phase, s.phase);
    EXPECT_EQ(t.position, s.position);
    EXPECT_EQ(t.delta_position, s.delta);
  }
  // An ended touch is still listed in the frame it ends, so its last phase can be seen, and is
  // dropped by the next begin_frame().
  frame(input, {});
  EXPECT_EQ(input.touch_count(), 0);
}

TEST(SdlInput, MouseMovementFeedsTheAxesButOnlyALeftDragMovesTheFinger) {
  Input input;
  frame(input, {mouse_motion(50, 50, 30, 10, 0), mouse_motion(60, 40, 10, -20, SDL_BUTTON_RMASK)});
  EXPECT_EQ(input.touch_count(), 0);
  // The axes are read after an empty second frame, which must report the first frame's motion: 30
  // + 10 = 40 across and -(10 - 20) = 10 up.
  frame(input, {});
  EXPECT_FLOAT_EQ(input.axis("Mouse X"), 40 * mouse_axis_scale);
  EXPECT_FLOAT_EQ(input.axis("Mouse Y"), 10 * mouse_axis_scale);  // screen y grows downwards
  EXPECT_EQ(input.mouse_position(), vec2(60, 680));
  // Only the left button stands for a finger, so a right press creates no touch.
  frame(input, {mouse_button(SDL_MOUSEBUTTONDOWN, 60, 40, SDL_BUTTON_RIGHT)});
  EXPECT_EQ(input.touch_count(), 0);
}

TEST(SdlInput, FingersKeepTheirOwnIdsAndSdlsMouseCopiesAreDropped) {
  Input input;
  // Fingers 0 and 7 become ids 1 and 8. Finger 0 lies at 0.25 * 1280 = 320 and (1 - 0.5) * 720 =
  // 360; finger 7, at the top edge, gets y = 720.
  frame(input, {finger(SDL_FINGERDOWN, 0, 0.25f, 0.5f), finger(SDL_FINGERDOWN, 7, 0.75f, 0.0f),
                // SDL repeats the first finger as mouse events and the mouse as a touch device.
                mouse_button(SDL_MOUSEBUTTONDOWN, 320, 360, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
                finger(SDL_FINGERDOWN, 0, 0.1f, 0.1f, SDL_MOUSE_TOUCHID)});
  // Had the copies got through, the mouse press would have added a touch with id 0, and the second
  // touch event would have disturbed id 1.
  ASSERT_EQ(input.touch_count(), 2);
  EXPECT_EQ(input.touch(1)->position, vec2(320, 360));
  EXPECT_EQ(input.touch(8)->position, vec2(960, 720));
  EXPECT_EQ(input.touch(0), nullptr);

  frame(input, {finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f), finger(SDL_FINGERUP, 0, 0.25f, 0.5f)});
  EXPECT_EQ(input.touch(8)->phase, TouchPhase::moved);
  EXPECT_EQ(input.touch(1)->phase, TouchPhase::ended);
}

TEST(SdlInput, LosingFocusCancelsEveryTouch) {
  Input input;
  frame(input, {finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f), mouse_button(SDL_MOUSEBUTTONDOWN, 10, 10)});
  SDL_Event lost{};
  lost.type = SDL_WINDOWEVENT;
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  // The releases may never reach a window without focus, so touches are cancelled at once;
  // otherwise they would stay down for good.
  frame(input, {lost});
  // Cancelled touches, like ended ones, remain visible for this one frame.
  ASSERT_EQ(input.touch_count(), 2);
  for (const Touch& t : input.touches()) EXPECT_EQ(t.phase, TouchPhase::canceled) << t.finger_id;
  frame(input, {});
  EXPECT_EQ(input.touch_count(), 0);
}

// Taps shorter than a frame: both edges of the frame's events are latched and the held state is the
// key's state after the last event.
TEST(SdlInput, EveryEdgeInsideOneFrameIsLatched) {
  struct Case {
    const char* what;
    bool held_before;
    std::vector<SDL_Event> events;
    bool pressed, released, held;
  };
  const Case cases[] = {
      {"tap", false, {key(SDL_KEYDOWN, SDLK_z), key(SDL_KEYUP, SDLK_z)}, true, true, false},
      {"release and press again", true, {key(SDL_KEYUP, SDLK_z), key(SDL_KEYDOWN, SDLK_z)}, true, true, true},
      {"two taps",
       false,
       {key(SDL_KEYDOWN, SDLK_z), key(SDL_KEYUP, SDLK_z), key(SDL_KEYDOWN, SDLK_z), key(SDL_KEYUP, SDLK_z)},
       true,
       true,
       false},
      {"release only", true, {key(SDL_KEYUP, SDLK_z)}, false, true, false},
  };
  for (const Case& c : cases) {
    Input input;
    // The earlier press gets a frame of its own, so its edge has been cleared by the time the
    // case's events arrive.
    if (c.held_before) frame(input, {key(SDL_KEYDOWN, SDLK_z)});
    frame(input, c.events);
    EXPECT_EQ(input.key_pressed("z"), c.pressed) << c.what;
    EXPECT_EQ(input.key_released("z"), c.released) << c.what;
    EXPECT_EQ(input.key("z"), c.held) << c.what;
    // An empty frame drops both edges but must leave the held state as it was.
    frame(input, {});
    EXPECT_FALSE(input.key_pressed("z")) << c.what;
    EXPECT_FALSE(input.key_released("z")) << c.what;
    EXPECT_EQ(input.key("z"), c.held) << c.what;
  }
}

TEST(SdlInput, KeysUseLowerCaseSdlNamesAndIgnoreAutoRepeat) {
  Input input;
  // Names with two words keep their space: SDL's "Left Shift" becomes "left shift".
  frame(input, {key(SDL_KEYDOWN, SDLK_SPACE), key(SDL_KEYDOWN, SDLK_r), key(SDL_KEYDOWN, SDLK_LSHIFT)});
  EXPECT_TRUE(input.key_pressed("space"));
  EXPECT_TRUE(input.key("r"));
  EXPECT_TRUE(input.key("left shift"));
  // The system's auto-repeat sends further key-down events while a key is held; counting them
  // would give a new press each time.
  frame(input, {key(SDL_KEYDOWN, SDLK_SPACE, /*repeat=*/1)});
  EXPECT_TRUE(input.key("space"));
  EXPECT_FALSE(input.key_pressed("space"));
  frame(input, {key(SDL_KEYUP, SDLK_SPACE)});
  EXPECT_TRUE(input.key_released("space"));
  EXPECT_FALSE(input.key("space"));

  // Calls the naming function directly, for keys the event path above does not cover.
  EXPECT_EQ(sdl_key_name(SDLK_ESCAPE), "escape");
  EXPECT_EQ(sdl_key_name(SDLK_RETURN), "return");
  EXPECT_EQ(sdl_key_name(SDLK_F12), "f12");
  EXPECT_EQ(sdl_key_name(SDLK_UP), "up");
  EXPECT_EQ(sdl_key_name(SDLK_1), "1");
}

}  // namespace
}  // namespace engine
