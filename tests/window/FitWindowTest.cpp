#include <gtest/gtest.h>

#include "engine/sdl/WindowBackend.h"

using engine::Size;
using engine::sdl::fitWindow;

namespace {

struct FitCase {
    const char* display;
    Size usable;  // points, task bars left out
    Size window;
};

TEST(FitWindow, TakesTheDisplaysHeightInTheDesignsShapeUpToTheDesign) {
    const FitCase cases[] = {
        // 40 points of the height are the title bar's; 640 / 1136 of the rest wide.
        {"1080 lines, 40-point task bar", {1920, 1040}, {563, 1000}},
        {"768-line laptop", {1366, 728}, {388, 688}},
        {"900 lines", {1600, 860}, {462, 820}},
        // Never larger than the design.
        {"1440 lines", {2560, 1400}, {640, 1136}},
        {"Xvfb 1280 x 1280", {1280, 1280}, {640, 1136}},
        // A narrow area limits the width, and the height follows the shape.
        {"narrow portrait", {500, 1000}, {500, 888}},
        // Nothing to go by: the old default.
        {"unknown", {0, 0}, {360, 640}},
        {"a strip", {1920, 90}, {360, 640}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display);
        EXPECT_EQ(fitWindow(c.usable), c.window);
    }
}

TEST(FitWindow, KeepsTheSmallestTextLegibleOnACommonDisplay) {
    // The layouts' smallest text is 15 points on the 1136-point design
    // height: 8.5 pixels in a 360 x 640 window. From a 1080-line display on
    // (1000 usable points and more) it is at least 12.
    constexpr float kSmallestText = 15;
    for (float usable : {1000.0f, 1040.0f, 1200.0f, 1400.0f, 2120.0f}) {
        SCOPED_TRACE(usable);
        const Size w = fitWindow({1920, usable});
        EXPECT_GE(kSmallestText * w.height / 1136, 12.0f);
        EXPECT_LE(w.height, usable - 40);
    }
}

}  // namespace
