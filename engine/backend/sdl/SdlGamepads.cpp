/*
 * Turns SDL's controller events into button presses for a hook, and keeps the connected gamepads
 * open. handle() opens and closes pads as they come and go, passes buttons on, and sends stick
 * movement to axis(), which reports a change of direction as d-pad buttons. Pads and stick
 * positions are both keyed by SDL's instance id.
 */
#include "engine/backend/sdl/SdlGamepads.h"

#include "engine/system/Services.h"

#include <cstdlib>

namespace engine {

namespace {

const char* const kTag = "gamepad";

// The held direction on an axis after a move to `value`.
int heldAfter(int held, int value) {
    int reach = std::abs(value), sign = value < 0 ? -1 : 1;
    if (reach >= SdlGamepads::kStickPress)
        return sign;
    // Between the two limits only a direction already held is kept: 17000 presses, 9000 still
    // holds, 7000 releases, while 9000 from rest does nothing.
    if (held != 0 && held == sign && reach >= SdlGamepads::kStickRelease)
        return held;
    return 0;
}

} // namespace

SdlGamepads::~SdlGamepads() {
    for (auto& [id, pad] : pads_)
        SDL_GameControllerClose(pad);
}

bool SdlGamepads::handle(const SDL_Event& e, const ButtonHook& hook) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
        // For this event `which` is a device index, but for the removal and input events it is the
        // instance id, so the id is asked from the opened pad.
        SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
        if (!pad) {
            logWarn(kTag, std::string("cannot open a gamepad: ") + SDL_GetError());
            return true;
        }
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        if (pads_.count(id)) {
            SDL_GameControllerClose(pad); // reported twice: the first opening stays
            return true;
        }
        pads_[id] = pad;
        const char* name = SDL_GameControllerName(pad);
        logInfo(kTag, std::string("connected: ") + (name ? name : "a gamepad"));
        return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
        if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
            SDL_GameControllerClose(it->second);
            pads_.erase(it);
        }
        sticks_.erase(e.cdevice.which);
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (hook)
            hook(int(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
        return true;
    case SDL_CONTROLLERAXISMOTION:
        axis(e.caxis.which, e.caxis.axis, e.caxis.value, hook);
        return true;
    default:
        return false;
    }
}

void SdlGamepads::axis(SDL_JoystickID pad, int axis, int value, const ButtonHook& hook) {
    if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY)
        return;
    bool horizontal = axis == SDL_CONTROLLER_AXIS_LEFTX;
    Stick& stick = sticks_[pad];
    int& held = horizontal ? stick.x : stick.y;
    int now = heldAfter(held, value);
    if (now == held)
        return;
    // Down the axis is right on x and down on y (SDL's y grows downwards).
    auto button = [horizontal](int direction) {
        return horizontal ? (direction > 0 ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT
                                           : SDL_CONTROLLER_BUTTON_DPAD_LEFT)
                          : (direction > 0 ? SDL_CONTROLLER_BUTTON_DPAD_DOWN
                                           : SDL_CONTROLLER_BUTTON_DPAD_UP);
    };
    // The old direction is released before the new one is pressed, so a stick thrown from left to
    // right never holds both.
    if (hook && held != 0)
        hook(int(button(held)), false);
    if (hook && now != 0)
        hook(int(button(now)), true);
    // Stored even without a hook, so the state keeps up with the stick.
    held = now;
}

} // namespace engine
