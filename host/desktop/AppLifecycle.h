#pragma once
// Whether the app is in the background, and why: its window hidden or without focus, a
// full-screen ad over it (a phone sends the app to the background for one), or a script line.
// The game hears the first reason arrive and the last one go, so a window that gets its
// focus back while an ad is still up does not wake the game under the ad.
#include <functional>

class AppLifecycle {
  public:
    enum Reason : unsigned { Window = 1u, Ad = 2u, Script = 4u };

    AppLifecycle(std::function<void()> enteredBackground,
                 std::function<void()> willEnterForeground);
    void cover(Reason reason);
    void uncover(Reason reason);
    bool inBackground() const { return reasons_ != 0; }

  private:
    std::function<void()> enteredBackground_;
    std::function<void()> willEnterForeground_;
    unsigned reasons_ = 0;
};
