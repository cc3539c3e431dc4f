#pragma once
// Reading what the headless game drew: its screenshots (the software renderer) of a 1366 x 768
// window, probed in boxes of design points (which are pixels at that size, origin bottom left).
#include "FlowHarness.h"
#include "engine/backend/ImageCodec.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace screenshot {

using Pixel = std::function<bool(const uint8_t* rgb)>;

struct Box {
    int x0, y0, x1, y1;
};

// Calls `each(x, y)` for every pixel of `box` that is `wanted`.
inline void forEach(const engine::Image& image, Box box, const Pixel& wanted,
                    const std::function<void(int x, int y)>& each) {
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x)
            if (wanted(image.pixel(x, image.height - 1 - y)))
                each(x, y);
}

inline int count(const engine::Image& image, Box box, const Pixel& wanted) {
    int n = 0;
    forEach(image, box, wanted, [&](int, int) { ++n; });
    return n;
}

// Runs the game and reads the screenshot its script wrote; empty (and a failure) otherwise.
inline engine::Image runAndRead(FlowRun& game, const std::string& name) {
    engine::Image image;
    if (game.run() != 0) {
        ADD_FAILURE() << game.errors();
        return image;
    }
    std::string error;
    EXPECT_TRUE(engine::loadImageFile(game.path(name), image, error)) << error;
    EXPECT_EQ(image.width, 1366);
    EXPECT_EQ(image.height, 768);
    return image;
}

} // namespace screenshot
