#include "FlowHarness.h"
#include "MenuPaths.h"
#include "RunDump.h"
#include "Screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

// The focus ring as a key player sees it, on the headless screenshots of a 1366 x 768 window:
// the same moment shot with the ring and without it (a pointer player's session, which draws
// the same frames but the ring).
namespace {

using Strings = std::vector<std::string>;

struct RingCase {
    const char* name;
    Strings keys; // from the menu's entrance on; the last one leaves the ring on the button
    Strings args;
};

// Relative luminance of an sRGB pixel, and the contrast of two of them (1 to 21).
double luminance(const uint8_t* p) {
    auto channel = [](uint8_t c) {
        double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(p[0]) + 0.7152 * channel(p[1]) + 0.0722 * channel(p[2]);
}
double contrast(const uint8_t* a, const uint8_t* b) {
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The box of the button the ring marks, in design points (pixels here).
screenshot::Box focusBox(const engine::JsonValue& dump) {
    const engine::JsonValue* focus = dump.find("focus");
    if (!focus || !focus->isObject())
        return {0, 0, 0, 0};
    int x = int(std::lround(number(*focus, "x"))), y = int(std::lround(number(*focus, "y")));
    return {x, y, x + int(std::lround(number(*focus, "width"))),
            y + int(std::lround(number(*focus, "height")))};
}

const uint8_t* pixelAt(const engine::Image& image, int x, int y) {
    return image.pixel(x, image.height - 1 - y);
}

// Gold buttons (SHOP, the store's gadget boxes) wear the ring as well as green ones: it lies
// wholly outside the button, so the button looks as it does without it, and all round it the
// ring shows a band that stands out from the button's face.
TEST(FocusRingFlow, TheRingStandsApartFromGoldButtonsAndLeavesThemAsTheyAre) {
    const int menu = menupaths::kBarTap + 10;
    const RingCase cases[] = {
        {"SHOP", {at(menu, "key tab"), at(menu + 6, "key tab")}, {}},
        {"a gadget box of the store",
         {at(menu, "key tab"), at(menu + 6, "key tab"), at(menu + 12, "key enter")},
         {"--set", "saved_coins=2500"}},
    };
    const int shot = menu + 90;
    for (const RingCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto shoot = [&](bool keyed, const std::string& picture) {
            auto game = std::make_unique<FlowRun>();
            game->frames = shot + 5;
            game->args = {"--set", "saved_accept=1"};
            game->args.insert(game->args.end(), c.args.begin(), c.args.end());
            game->script = c.keys;
            if (!keyed) // the same presses, then a tap on nothing takes the ring away
                game->script.push_back(at(shot - 10, "tap 683 760"));
            game->script.push_back(at(shot, "screenshot {dir}/" + picture));
            game->script.push_back(at(shot, "dump {dir}/state.json"));
            return game;
        };
        auto ringed = shoot(true, "ring.png");
        auto plain = shoot(false, "plain.png");
        engine::Image withRing = screenshot::runAndRead(*ringed, "ring.png");
        engine::Image without = screenshot::runAndRead(*plain, "plain.png");
        ASSERT_FALSE(withRing.empty() || without.empty());
        const screenshot::Box box = focusBox(ringed->dump("state.json"));
        ASSERT_GT(box.x1 - box.x0, 0) << "the ring marks a button";
        ASSERT_TRUE(plain->dump("state.json").find("focus")->isNull());

        // What surely is the button's own picture, whatever its corners: the middle quarter of
        // its height, and its whole height between its round ends.
        const int w = box.x1 - box.x0, h = box.y1 - box.y0;
        const screenshot::Box own[] = {{box.x0, box.y0 + 3 * h / 8, box.x1, box.y1 - 3 * h / 8},
                                       {box.x0 + h / 2, box.y0, box.x1 - h / 2, box.y1}};
        int touched = 0;
        for (const screenshot::Box& part : own)
            for (int y = part.y0; y < part.y1; ++y)
                for (int x = part.x0; x < part.x1; ++x)
                    if (!std::equal(pixelAt(withRing, x, y), pixelAt(withRing, x, y) + 3,
                                    pixelAt(without, x, y)))
                        ++touched;
        EXPECT_EQ(touched, 0) << "pixels of the button the ring paints over";

        // The face of the button: below its highlight, left of its word.
        const uint8_t* face = pixelAt(without, box.x0 + w / 5, box.y0 + h / 3);
        const int reach = 24;
        const screenshot::Box sides[] = {{box.x0, box.y1, box.x1, box.y1 + reach},
                                         {box.x0, box.y0 - reach, box.x1, box.y0},
                                         {box.x0 - reach, box.y0, box.x0, box.y1},
                                         {box.x1, box.y0, box.x1 + reach, box.y1}};
        for (const screenshot::Box& side : sides) {
            int standsOut = 0;
            for (int y = std::max(0, side.y0); y < std::min(withRing.height, side.y1); ++y)
                for (int x = std::max(0, side.x0); x < std::min(withRing.width, side.x1); ++x)
                    if (contrast(pixelAt(withRing, x, y), face) >= 3 &&
                        contrast(pixelAt(withRing, x, y), pixelAt(without, x, y)) >= 3)
                        ++standsOut;
            const int length = std::max(side.x1 - side.x0, side.y1 - side.y0);
            EXPECT_GE(standsOut, length)
                << "a band along the side at " << side.x0 << "," << side.y0;
        }
    }
}

} // namespace
