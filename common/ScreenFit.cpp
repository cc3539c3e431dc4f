/*
 * Scales compositions to the window from its current visible size, read afresh at each call, so
 * results go stale when the window changes.
 */
#include "common/ScreenFit.h"

#include "engine/director/Director.h"

#include <algorithm>

using namespace engine;

namespace ui {

float composedWidth() {
    return std::max(Director::getInstance().getVisibleSize().width, kComposedWidth);
}

float narrowScale(float neededWidth) {
    return std::min(1.f, Director::getInstance().getVisibleSize().width / neededWidth);
}

// In a 1024 by 768 window the scale is 1024 / 1366, about 0.75: the composed point (1366, 768)
// lands at x 512 + 683 * 0.75 = 1024 and y 384 + 384 * 0.75 = 672.
Vec2 fitToWindow(const Vec2& composed) {
    Size visible = Director::getInstance().getVisibleSize();
    float s = narrowScale();
    return Vec2(visible.width / 2 + (composed.x - composedWidth() / 2) * s,
                visible.height / 2 + (composed.y - visible.height / 2) * s);
}

} // namespace ui
