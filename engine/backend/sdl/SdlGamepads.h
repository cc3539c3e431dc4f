#pragma once
// Gamepads through SDL's game-controller layer: each one is opened as it is plugged in (SDL
// reports those present at start the same way) and closed as it goes, so one connected
// mid-game just works. The left stick acts as the d-pad.
#include <SDL.h>

#include <functional>
#include <map>

namespace engine {

class SdlGamepads {
  public:
    // SDL_GameControllerButton values as plain ints.
    using ButtonHook = std::function<void(int button, bool down)>;
    ~SdlGamepads();
    // Takes the controller events among polled ones; false for any other event.
    bool handle(const SDL_Event& event, const ButtonHook& hook);
    size_t connected() const { return pads_.size(); }

    // A stick past this share of its reach presses its d-pad direction, and releases it back
    // under the lower one, so a stick resting near the line does not flicker.
    static constexpr int kStickPress = 16000;
    static constexpr int kStickRelease = 8000;

  private:
    struct Stick {
        int x = 0, y = 0; // -1, 0 or 1: the d-pad direction held on each axis
    };
    void axis(SDL_JoystickID pad, int axis, int value, const ButtonHook& hook);

    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    std::map<SDL_JoystickID, Stick> sticks_;
};

} // namespace engine
