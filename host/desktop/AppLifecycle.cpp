/*
 * Reasons are bits in one word: cover(Ad) gives 2 and calls enteredBackground_, cover(Window)
 * gives 3 silently, uncover(Ad) leaves 1, and uncover(Window) reaches 0 and calls
 * willEnterForeground_.
 */
#include "host/desktop/AppLifecycle.h"

AppLifecycle::AppLifecycle(std::function<void()> enteredBackground,
                           std::function<void()> willEnterForeground)
    : enteredBackground_(std::move(enteredBackground)),
      willEnterForeground_(std::move(willEnterForeground)) {}

void AppLifecycle::cover(Reason reason) {
    bool wasShown = reasons_ == 0;
    reasons_ |= reason;
    if (wasShown && enteredBackground_)
        enteredBackground_();
}

void AppLifecycle::uncover(Reason reason) {
    // Without this, an uncover at 0 would announce a return with no departure before it.
    if (!(reasons_ & reason))
        return;
    reasons_ &= ~unsigned(reason);
    if (reasons_ == 0 && willEnterForeground_)
        willEnterForeground_();
}
