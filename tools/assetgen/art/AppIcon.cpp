/*
 * Builds the icon by text surgery on the picture's SVG, without a full XML parse. The root tag
 * supplies the coordinate system, the markup between the root tags is cut out, and both go into a
 * nested svg element placed over a gradient square. An empty string reports a picture that can't
 * be used.
 */
#include "AppIcon.hpp"

#include "SvgBuilder.hpp"

#include <regex>

namespace assetgen {

namespace {

// The sky square leaves a margin so desktop shells can draw their own shadow around it.
constexpr double kMarginShare = 1.0 / 32;
constexpr double kCornerShare = 0.2;
// The picture fills this share of the square's side.
constexpr double kPictureShare = 0.9;
constexpr const char* kSkyTop = "#6ec6ff";
constexpr const char* kSkyBottom = "#fff2c2";

// The leading \s keeps "width" from matching inside "stroke-width". A missing attribute and an
// empty one both give an empty string, and only double-quoted values are found.
std::string attribute(const std::string& tag, const char* name) {
    std::smatch m;
    std::regex pattern(std::string("\\s") + name + "=\"([^\"]*)\"");
    return std::regex_search(tag, m, pattern) ? m[1].str() : std::string();
}

} // namespace

std::string appIconSvg(const std::string& picture, int size) {
    using svg::num;
    std::smatch open;
    if (!std::regex_search(picture, open, std::regex("<svg[^>]*>")))
        return {};
    std::string tag = open[0].str();
    std::string viewBox = attribute(tag, "viewBox");
    if (viewBox.empty()) {
        std::string w = attribute(tag, "width"), h = attribute(tag, "height");
        if (w.empty() || h.empty())
            return {};
        viewBox = "0 0 " + w + " " + h;
    }
    // Searching from the end finds the root's closing tag, so nested svg elements stay whole
    // inside the body.
    size_t close = picture.rfind("</svg>");
    size_t bodyStart = open.position(0) + open.length(0);
    if (close == std::string::npos || close < bodyStart)
        return {};
    std::string body = picture.substr(bodyStart, close - bodyStart);

    // For size 64 the margin is 2, the square 60, the picture 54 and its offset 5, which centres
    // it in the whole icon.
    double margin = size * kMarginShare;
    double side = size - 2 * margin;
    double inner = side * kPictureShare;
    double offset = (size - inner) / 2;
    std::string s = num(size);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + s + "\" height=\"" + s +
           "\" viewBox=\"0 0 " + s + " " + s +
           "\"><defs><linearGradient id=\"sky\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop "
           "offset=\"0\" "
           "stop-color=\"" +
           kSkyTop + "\"/><stop offset=\"1\" stop-color=\"" + kSkyBottom +
           "\"/></linearGradient></defs><rect x=\"" + num(margin) + "\" y=\"" + num(margin) +
           "\" width=\"" + num(side) + "\" height=\"" + num(side) + "\" rx=\"" +
           num(side * kCornerShare) + "\" fill=\"url(#sky)\" stroke=\"" + svg::kInk +
           "\" stroke-width=\"" + num(size / 64.0) + "\"/><svg x=\"" + num(offset) + "\" y=\"" +
           num(offset) + "\" width=\"" + num(inner) + "\" height=\"" + num(inner) +
           "\" viewBox=\"" + viewBox + "\" preserveAspectRatio=\"xMidYMid meet\">" + body +
           "</svg></svg>";
}

} // namespace assetgen
