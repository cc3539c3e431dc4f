#include "SvgBuilder.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace assetgen::svg {

std::string num(double v) {
    if (std::fabs(v) < 0.005) v = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s(buf);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

std::string mix(const std::string& a, const std::string& b, double t) {
    auto channel = [](const std::string& c, int i) {
        return int(std::strtol(c.substr(1 + 2 * i, 2).c_str(), nullptr, 16));
    };
    char buf[8];
    int rgb[3];
    for (int i = 0; i < 3; ++i) {
        double v = channel(a, i) + (channel(b, i) - channel(a, i)) * t;
        rgb[i] = int(std::lround(std::fmin(255, std::fmax(0, v))));
    }
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
    return buf;
}

static void command(std::string& d, char letter, std::initializer_list<double> values) {
    d.push_back(letter);
    bool first = true;
    for (double v : values) {
        if (!first) d.push_back(' ');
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

std::string Doc::newId(const char* prefix) {
    std::string id(prefix);
    id.append(std::to_string(++ids_));
    return id;
}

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
    if (stroke > 0)
        body_ += "<path d=\"" + d + "\" fill=\"none\" stroke=\"" + kInk + "\" stroke-width=\"" +
                 num(stroke) + "\" stroke-linejoin=\"round\" stroke-linecap=\"round\"/>";
    return *this;
}

Doc& Doc::flat(const std::string& d, const std::string& fill, double stroke,
               const std::string& extra) {
    body_ += "<path d=\"" + d + "\" fill=\"" + fill + "\"";
    if (stroke > 0)
        body_ += std::string(" stroke=\"") + kInk + "\" stroke-width=\"" + num(stroke) +
                 "\" stroke-linejoin=\"round\" stroke-linecap=\"round\"";
    body_ += extra + "/>";
    return *this;
}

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
    double band = std::fmax(2, r * 0.28);
    return shape(ellipsePath(cx, cy, r, r), fill, stroke, shade, -band, -band);
}

Doc& Doc::ellipse(double cx, double cy, double rx, double ry, const std::string& fill,
                  double stroke, double shade) {
    double band = std::fmax(2, std::fmin(rx, ry) * 0.28);
    return shape(ellipsePath(cx, cy, rx, ry), fill, stroke, shade, -band, -band);
}

Doc& Doc::tube(const std::string& d, const std::string& colour, double width, double outline) {
    body_ += "<path d=\"" + d + "\" fill=\"none\" stroke=\"" + kInk + "\" stroke-width=\"" +
             num(width + 2 * outline) + "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>";
    body_ += "<path d=\"" + d + "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"" +
             num(width) + "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>";
    return *this;
}

Doc& Doc::shine(double cx, double cy, double rx, double ry, double opacity, double rotate) {
    body_ += "<ellipse cx=\"" + num(cx) + "\" cy=\"" + num(cy) + "\" rx=\"" + num(rx) +
             "\" ry=\"" + num(ry) + "\" fill=\"#ffffff\" opacity=\"" + num(opacity) + "\"";
    if (rotate != 0) body_ += " transform=\"" + rotateAbout(rotate, cx, cy) + "\"";
    body_ += "/>";
    return *this;
}

Doc& Doc::begin(const std::string& transform, double opacity) {
    body_ += "<g";
    if (!transform.empty()) body_ += " transform=\"" + transform + "\"";
    if (opacity < 1) body_ += " opacity=\"" + num(opacity) + "\"";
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

std::string rotateAbout(double degrees, double cx, double cy) {
    return "rotate(" + num(degrees) + " " + num(cx) + " " + num(cy) + ")";
}

std::string translate(double x, double y) { return "translate(" + num(x) + " " + num(y) + ")"; }

std::string scaleAbout(double sx, double sy, double cx, double cy) {
    return "translate(" + num(cx) + " " + num(cy) + ") scale(" + num(sx) + " " + num(sy) +
           ") translate(" + num(-cx) + " " + num(-cy) + ")";
}

} // namespace assetgen::svg
