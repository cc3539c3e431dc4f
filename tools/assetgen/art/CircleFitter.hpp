#pragma once
#include "Image.hpp"

#include <vector>

namespace assetgen {

// A collision circle in picture pixels: centre (x, y) measured from the top left, radius r.
struct Circle {
    int x = 0, y = 0, r = 0;
};

constexpr int kOpaqueAlpha = 128; // pixels at or above this alpha are solid for collisions

struct Coverage {
    long opaque = 0;           // opaque pixels of the picture
    long opaqueCovered = 0;    // of those, inside the union of the circles
    long unionArea = 0;        // pixels inside the union
    long unionTransparent = 0; // pixels of the union that are not opaque
};

// Measures how a set of circles fits a picture's alpha mask (pixel centres are tested).
Coverage measureCoverage(const Image& image, const std::vector<Circle>& circles);

// Fits up to maxCircles circles to the opaque part of the picture, greedily: each new circle is
// the one that covers the most still-uncovered opaque pixels at the least transparent area.
// Thin shapes may take up to three times maxCircles to reach 88 % coverage. Every circle lies
// inside the picture. An empty picture gives no circles.
std::vector<Circle> fitCircles(const Image& image, int maxCircles);

} // namespace assetgen
