/*
 * Assembles SVG pictures as plain text. Path collects drawing commands, and the helpers for
 * hearts, stars and blobs return such command strings. Doc turns them into elements, keeping the
 * body apart from the definitions until str() joins both. Elements appear in call order, so later
 * ones cover earlier ones, and every begin() needs its end() before str(). Coordinates pass
 * through num, which limits them to two decimals.
 */
#include "SvgBuilder.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace assetgen::svg {

std::string num(double v) {
    // Without this a tiny negative value would be printed as "-0".
    if (std::fabs(v) < 0.005)
        v = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s(buf);
    // There are always two decimals at this point, so the stripping stops at the point at the
    // latest: "100.00" becomes "100." and then "100", while "2.50" becomes "2.5".
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s;
}

// Blends two colours channel by channel; both must have the form "#rrggbb". For example, halfway
// between "#ff9f1c" and "#ffe45c" the green is 193.5, rounded to 194, and the result is "#ffc23c".
std::string mix(const std::string& a, const std::string& b, double t) {
    auto channel = [](const std::string& c, int i) {
        return int(std::strtol(c.substr(1 + 2 * i, 2).c_str(), nullptr, 16));
    };
    char buf[8];
    int rgb[3];
    for (int i = 0; i < 3; ++i) {
        double v = channel(a, i) + (channel(b, i) - channel(a, i)) * t;
        // With t outside 0 to 1 a channel could leave the range 0 to 255 and no longer fit two hex
        // digits, so it is clamped.
        rgb[i] = int(std::lround(std::fmin(255, std::fmax(0, v))));
    }
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
    return buf;
}

// Appends one command such as "M90 90", with spaces between the values but none after the letter.
static void command(std::string& d, char letter, std::initializer_list<double> values) {
    d.push_back(letter);
    bool first = true;
    for (double v : values) {
        if (!first)
            d.push_back(' ');
        d.append(num(v));
        first = false;
    }
}

Path& Path::M(double x, double y) {
    command(d_, 'M', {x, y});
    return *this;
}
Path& Path::L(double x, double y) {
    command(d_, 'L', {x, y});
    return *this;
}
Path& Path::Q(double x1, double y1, double x, double y) {
    command(d_, 'Q', {x1, y1, x, y});
    return *this;
}
Path& Path::C(double x1, double y1, double x2, double y2, double x, double y) {
    command(d_, 'C', {x1, y1, x2, y2, x, y});
    return *this;
}
Path& Path::A(double rx, double ry, double rotation, bool large, bool sweep, double x, double y) {
    // The two flags must appear as 0 or 1 in the path text, and num prints these values without
    // decimals.
    command(d_, 'A', {rx, ry, rotation, large ? 1.0 : 0.0, sweep ? 1.0 : 0.0, x, y});
    return *this;
}
Path& Path::Z() {
    d_ += "Z";
    return *this;
}

Doc& Doc::raw(const std::string& text) {
    body_ += text;
    return *this;
}

Doc& Doc::def(const std::string& text) {
    defs_ += text;
    return *this;
}

// The counter belongs to the Doc, so ids are unique within one picture ("c1", "c2") and the same
// drawing gives the same text each time.
std::string Doc::newId(const char* prefix) {
    std::string id(prefix);
    id.append(std::to_string(++ids_));
    return id;
}

// Draws a filled path with an optional shade and outline. For the shade, the whole path is painted
// dark, then painted again in its own colour, shifted by the band and clipped to the original
// outline. The dark part left uncovered lies opposite the shift: (-4, -4) leaves it at lower
// right.
Doc& Doc::shape(const std::string& d, const std::string& fill, double stroke, double shade,
                double bandX, double bandY) {
    if (shade > 0) {
        std::string id = newId("c");
        defs_ += "<clipPath id=\"" + id + "\"><path d=\"" + d + "\"/></clipPath>";
        body_ += "<path d=\"" + d + "\" fill=\"" + darker(fill, shade) + "\"/>";
        body_ += "<g clip-path=\"url(#" + id + ")\"><path d=\"" + d + "\" fill=\"" + fill +
                 "\" transform=\"translate(" + num(bandX) + "," + num(bandY) + ")\"/></g>";
    } else {
        body_ += "<path d=\"" + d + "\" fill=\"" + fill + "\"/>";
    }
    // The outline is drawn last and outside the clipped group, because clipping would cut away its
    // outer half.
    if (stroke > 0)
        body_ += "<path d=\"" + d + "\" fill=\"none\" stroke=\"" + kInk + "\" stroke-width=\"" +
                 num(stroke) + "\" stroke-linejoin=\"round\" stroke-linecap=\"round\"/>";
    return *this;
}

// Draws path and outline as a single element without shading. extra goes into the tag unchanged,
// so it must start with a space.
Doc& Doc::flat(const std::string& d, const std::string& fill, double stroke,
               const std::string& extra) {
    body_ += "<path d=\"" + d + "\" fill=\"" + fill + "\"";
    if (stroke > 0)
        body_ += std::string(" stroke=\"") + kInk + "\" stroke-width=\"" + num(stroke) +
                 "\" stroke-linejoin=\"round\" stroke-linecap=\"round\"";
    body_ += extra + "/>";
    return *this;
}

// Two half arcs are needed because an SVG arc whose end equals its start draws nothing. A path is
// used so that shape can repeat and clip it.
static std::string ellipsePath(double cx, double cy, double rx, double ry) {
    return Path()
        .M(cx - rx, cy)
        .A(rx, ry, 0, true, false, cx + rx, cy)
        .A(rx, ry, 0, true, false, cx - rx, cy)
        .Z()
        .str();
}

Doc& Doc::circle(double cx, double cy, double r, const std::string& fill, double stroke,
                 double shade) {
    // The shade is 28 percent of the radius but at least 2: radius 50 gives 14, radius 5 gives 2.
    // The negative shift puts it at lower right.
    double band = std::fmax(2, r * 0.28);
    return shape(ellipsePath(cx, cy, r, r), fill, stroke, shade, -band, -band);
}

Doc& Doc::ellipse(double cx, double cy, double rx, double ry, const std::string& fill,
                  double stroke, double shade) {
    // The smaller radius decides, so a flat ellipse is not swallowed by its shade.
    double band = std::fmax(2, std::fmin(rx, ry) * 0.28);
    return shape(ellipsePath(cx, cy, rx, ry), fill, stroke, shade, -band, -band);
}

// Draws the same line twice, ink below and colour above. With width 3 and outline 2 the ink is 7
// wide, so 2 shows on each side.
Doc& Doc::tube(const std::string& d, const std::string& colour, double width, double outline) {
    body_ += "<path d=\"" + d + "\" fill=\"none\" stroke=\"" + kInk + "\" stroke-width=\"" +
             num(width + 2 * outline) + "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>";
    body_ += "<path d=\"" + d + "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"" +
             num(width) + "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>";
    return *this;
}

Doc& Doc::shine(double cx, double cy, double rx, double ry, double opacity, double rotate) {
    body_ += "<ellipse cx=\"" + num(cx) + "\" cy=\"" + num(cy) + "\" rx=\"" + num(rx) + "\" ry=\"" +
             num(ry) + "\" fill=\"#ffffff\" opacity=\"" + num(opacity) + "\"";
    if (rotate != 0)
        body_ += " transform=\"" + rotateAbout(rotate, cx, cy) + "\"";
    body_ += "/>";
    return *this;
}

// Opens a group that applies its transform and opacity to everything up to the matching end().
// Nothing checks the pairing, so a missing end() leaves the SVG malformed.
Doc& Doc::begin(const std::string& transform, double opacity) {
    body_ += "<g";
    if (!transform.empty())
        body_ += " transform=\"" + transform + "\"";
    if (opacity < 1)
        body_ += " opacity=\"" + num(opacity) + "\"";
    body_ += ">";
    return *this;
}

Doc& Doc::end() {
    body_ += "</g>";
    return *this;
}

std::string Doc::str() const {
    std::string w = std::to_string(width_), h = std::to_string(height_);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
           "\" viewBox=\"0 0 " + w + " " + h + "\"><defs>" + defs_ + "</defs>" + body_ + "</svg>";
}

// Joins the points into a closed curve that passes through each of them. Fewer than three points
// give an empty string.
std::string smoothClosed(const std::vector<Point>& p) {
    Path path;
    std::size_t n = p.size();
    if (n < 3)
        return "";
    path.M(p[0].x, p[0].y);
    for (std::size_t i = 0; i < n; ++i) {
        // Indices wrap around so that the curve closes smoothly. Adding n before subtracting 1
        // keeps the unsigned index from underflowing at i = 0.
        const Point& p0 = p[(i + n - 1) % n];
        const Point& p1 = p[i];
        const Point& p2 = p[(i + 1) % n];
        const Point& p3 = p[(i + 2) % n];
        // Each control point lies a sixth of the distance between the neighbours away from its own
        // point. With p0 (0,0), p1 (6,0) and p2 (12,6) the first is (8,1). Adjoining segments
        // share this direction, so no corner appears.
        path.C(p1.x + (p2.x - p0.x) / 6, p1.y + (p2.y - p0.y) / 6, p2.x - (p3.x - p1.x) / 6,
               p2.y - (p3.y - p1.y) / 6, p2.x, p2.y);
    }
    return path.Z().str();
}

std::string smoothOpen(const std::vector<Point>& p) {
    Path path;
    std::size_t n = p.size();
    if (n < 2)
        return "";
    path.M(p[0].x, p[0].y);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // An open curve has no neighbour beyond its ends, so the end point itself stands in for
        // it.
        const Point& p0 = p[i == 0 ? 0 : i - 1];
        const Point& p1 = p[i];
        const Point& p2 = p[i + 1];
        const Point& p3 = p[std::min(n - 1, i + 2)];
        path.C(p1.x + (p2.x - p0.x) / 6, p1.y + (p2.y - p0.y) / 6, p2.x - (p3.x - p1.x) / 6,
               p2.y - (p3.y - p1.y) / 6, p2.x, p2.y);
    }
    return path.str();
}

// The heart is exactly s wide. Its tip lies 0.42 * s below cy and its notch 0.26 * s above, so cy
// is not the middle of its height.
std::string heartPath(double cx, double cy, double s) {
    return Path()
        .M(cx, cy + 0.42 * s)
        .C(cx - 0.1 * s, cy + 0.3 * s, cx - 0.5 * s, cy + 0.05 * s, cx - 0.5 * s, cy - 0.17 * s)
        .C(cx - 0.5 * s, cy - 0.42 * s, cx - 0.18 * s, cy - 0.5 * s, cx, cy - 0.26 * s)
        .C(cx + 0.18 * s, cy - 0.5 * s, cx + 0.5 * s, cy - 0.42 * s, cx + 0.5 * s, cy - 0.17 * s)
        .C(cx + 0.5 * s, cy + 0.05 * s, cx + 0.1 * s, cy + 0.3 * s, cx, cy + 0.42 * s)
        .Z()
        .str();
}

std::string starPath(double cx, double cy, double outer, double inner, int points,
                     double rotationDegrees) {
    Path path;
    for (int k = 0; k < 2 * points; ++k) {
        // Tips and valleys alternate, 180 / points degrees apart: five points give ten corners 36
        // degrees apart. The first is a tip at the given rotation, and -90 points it up because y
        // grows downwards.
        double r = k % 2 ? inner : outer;
        double t = (rotationDegrees + 180.0 * k / points) * 3.14159265358979 / 180;
        if (k == 0)
            path.M(cx + r * std::cos(t), cy + r * std::sin(t));
        else
            path.L(cx + r * std::cos(t), cy + r * std::sin(t));
    }
    return path.Z().str();
}

std::string blobPath(double cx, double cy, double rx, double ry, double wobble, double phase,
                     int lobes) {
    std::vector<Point> pts;
    const int n = 16;
    for (int i = 0; i < n; ++i) {
        double t = 2 * 3.14159265358979 * i / n;
        // Two sine waves vary the radius by at most 1.5 * wobble, so 0.06 keeps it between 0.91
        // and 1.09. Whole numbers of lobes make the outline meet itself after a full turn, and
        // phase selects another shape without any randomness.
        double k = 1 + wobble * std::sin(lobes * t + phase) +
                   wobble * 0.5 * std::sin((lobes + 2) * t - 1.7 * phase);
        pts.push_back({cx + rx * k * std::cos(t), cy + ry * k * std::sin(t)});
    }
    return smoothClosed(pts);
}

void eye(Doc& d, double cx, double cy, double r, double lookX, double lookY, double stroke) {
    d.raw("<ellipse cx=\"" + num(cx) + "\" cy=\"" + num(cy) + "\" rx=\"" + num(r * 0.85) +
          "\" ry=\"" + num(r) + "\" fill=\"#ffffff\" stroke=\"" + kInk + "\" stroke-width=\"" +
          num(stroke) + "\"/>");
    // The look direction shifts the pupil by 35 percent of r per unit: lookX 1 with r 10 moves it
    // 3.5 to the right. The glint is placed relative to the pupil and moves with it.
    double px = cx + lookX * r * 0.35, py = cy + lookY * r * 0.35;
    d.raw("<ellipse cx=\"" + num(px) + "\" cy=\"" + num(py) + "\" rx=\"" + num(r * 0.45) +
          "\" ry=\"" + num(r * 0.55) + "\" fill=\"" + kInk + "\"/>");
    d.raw("<circle cx=\"" + num(px - r * 0.18) + "\" cy=\"" + num(py - r * 0.22) + "\" r=\"" +
          num(r * 0.18) + "\" fill=\"#ffffff\"/>");
}

// Advances the state and derives the number from it alone, so equal states replay equal sequences.
// Adding or removing a call changes every later number in the same drawing.
double Noise::next() {
    state_ = state_ * 1664525u + 1013904223u;
    return double(state_ >> 8) / double(1u << 24);
}

std::string rotateAbout(double degrees, double cx, double cy) {
    return "rotate(" + num(degrees) + " " + num(cx) + " " + num(cy) + ")";
}

std::string translate(double x, double y) {
    return "translate(" + num(x) + " " + num(y) + ")";
}

// SVG applies the list from right to left: move the centre to the origin, scale, move back.
// Scaling by 0.86 about 90 takes x 180 to 167.4. The factors are rounded to two decimals like any
// other number.
std::string scaleAbout(double sx, double sy, double cx, double cy) {
    return "translate(" + num(cx) + " " + num(cy) + ") scale(" + num(sx) + " " + num(sy) +
           ") translate(" + num(-cx) + " " + num(-cy) + ")";
}

} // namespace assetgen::svg
