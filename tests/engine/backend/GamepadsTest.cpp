// Gamepad events as SDL reports them: buttons pass through, and the left stick acts as the
// d-pad, pressing a direction past one reach and releasing it only under a lower one.
#include "engine/backend/sdl/SdlGamepads.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using engine::SdlGamepads;
using Presses = std::vector<std::pair<int, bool>>;

SDL_Event buttonEvent(int button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = 7;
    e.cbutton.button = Uint8(button);
    return e;
}

SDL_Event stickEvent(int axis, int value, SDL_JoystickID pad = 7) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = Uint8(axis);
    e.caxis.value = Sint16(value);
    return e;
}

struct Recorder {
    Presses presses;
    SdlGamepads::ButtonHook hook() {
        return [this](int button, bool down) { presses.emplace_back(button, down); };
    }
};

TEST(Gamepads, ButtonsPassThroughAndOtherEventsAreLeftAlone) {
    SdlGamepads pads;
    Recorder seen;
    EXPECT_TRUE(pads.handle(buttonEvent(SDL_CONTROLLER_BUTTON_A, true), seen.hook()));
    EXPECT_TRUE(pads.handle(buttonEvent(SDL_CONTROLLER_BUTTON_A, false), seen.hook()));
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    EXPECT_FALSE(pads.handle(key, seen.hook()));
    EXPECT_EQ(seen.presses,
              (Presses{{SDL_CONTROLLER_BUTTON_A, true}, {SDL_CONTROLLER_BUTTON_A, false}}));
}

TEST(Gamepads, TheLeftStickPressesTheDpadWithAGapBetweenPressAndRelease) {
    const int right = SDL_CONTROLLER_BUTTON_DPAD_RIGHT, left = SDL_CONTROLLER_BUTTON_DPAD_LEFT;
    const int up = SDL_CONTROLLER_BUTTON_DPAD_UP;
    struct Move {
        int axis, value;
        Presses expected;
    };
    const Move moves[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, SdlGamepads::kStickPress - 1, {}}, // not far enough
        {SDL_CONTROLLER_AXIS_LEFTX, SdlGamepads::kStickPress, {{right, true}}},
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, {}},                      // still held
        {SDL_CONTROLLER_AXIS_LEFTX, SdlGamepads::kStickRelease, {}}, // in the gap: held
        {SDL_CONTROLLER_AXIS_LEFTX, SdlGamepads::kStickRelease - 1, {{right, false}}},
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, {{left, true}}},
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, {{left, false}, {right, true}}}, // flicked across
        {SDL_CONTROLLER_AXIS_LEFTY, -32768, {{up, true}}}, // the other axis on its own
        {SDL_CONTROLLER_AXIS_RIGHTX, 32767, {}},           // the right stick does nothing
    };
    SdlGamepads pads;
    for (const Move& m : moves) {
        SCOPED_TRACE(testing::Message() << "axis " << m.axis << " to " << m.value);
        Recorder seen;
        EXPECT_TRUE(pads.handle(stickEvent(m.axis, m.value), seen.hook()));
        EXPECT_EQ(seen.presses, m.expected);
    }
}

// Two pads' sticks are apart: one held right does not hold the other's.
TEST(Gamepads, EachPadsStickIsHeldOnItsOwn) {
    SdlGamepads pads;
    Recorder seen;
    pads.handle(stickEvent(SDL_CONTROLLER_AXIS_LEFTX, 32767, 1), seen.hook());
    pads.handle(stickEvent(SDL_CONTROLLER_AXIS_LEFTX, 32767, 2), seen.hook());
    const int right = SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
    EXPECT_EQ(seen.presses, (Presses{{right, true}, {right, true}}));
}

// A pad plugged in while the game runs is opened and heard; unplugged, it is closed. SDL's
// virtual joystick stands in for the device.
TEST(Gamepads, APadPluggedInMidGameIsHeardUntilItIsUnplugged) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    SdlGamepads pads;
    Recorder seen;
    auto pump = [&] {
        SDL_GameControllerUpdate();
        for (SDL_Event e; SDL_PollEvent(&e);)
            pads.handle(e, seen.hook());
    };
    pump();
    int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    pump();
    EXPECT_EQ(pads.connected(), 1u);
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(stick, nullptr);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    pump();
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, SDL_RELEASED);
    pump();
    EXPECT_EQ(seen.presses,
              (Presses{{SDL_CONTROLLER_BUTTON_A, true}, {SDL_CONTROLLER_BUTTON_A, false}}));
    SDL_JoystickDetachVirtual(device);
    pump();
    EXPECT_EQ(pads.connected(), 0u);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

} // namespace
