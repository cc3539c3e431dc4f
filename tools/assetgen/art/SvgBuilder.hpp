#pragma once
#include <string>
#include <vector>

// Small helpers that write SVG text for the code-drawn art, in the shared cartoon style:
// flat fills, one shade band, one soft highlight, dark rounded outlines.
namespace assetgen::svg {

inline constexpr const char* kInk = "#2a1f3d";
inline constexpr double kPi = 3.14159265358979;

std::string num(double v);

// Colours are "#rrggbb"; mix(a, b, t) goes from a (t = 0) to b (t = 1).
std::string mix(const std::string& a, const std::string& b, double t);
inline std::string darker(const std::string& c, double t = 0.25) { return mix(c, "#1a1030", t); }
inline std::string lighter(const std::string& c, double t = 0.35) { return mix(c, "#ffffff", t); }

// Path data builder: Path().M(0,0).L(10,0).Z().str()
class Path {
  public:
    Path& M(double x, double y);
    Path& L(double x, double y);
    Path& Q(double x1, double y1, double x, double y);
    Path& C(double x1, double y1, double x2, double y2, double x, double y);
    Path& A(double rx, double ry, double rotation, bool large, bool sweep, double x, double y);
    Path& Z();
    const std::string& str() const { return d_; }

  private:
    std::string d_;
};

// One picture being drawn. Every shape helper appends to the body.
class Doc {
  public:
    Doc(int width, int height) : width_(width), height_(height) {}
    int width() const { return width_; }
    int height() const { return height_; }

    Doc& raw(const std::string& text);
    Doc& def(const std::string& text);
    std::string newId(const char* prefix);

    // A closed shape with the house style: fill, a darker band on its lower right (clipped to
    // the shape), an optional highlight and an outline. shade = 0 leaves the band out.
    Doc& shape(const std::string& d, const std::string& fill, double stroke = 3.5,
               double shade = 0.22, double bandX = -5, double bandY = -6);
    // Same without the band.
    Doc& flat(const std::string& d, const std::string& fill, double stroke = 3.5,
              const std::string& extra = "");
    Doc& circle(double cx, double cy, double r, const std::string& fill, double stroke = 3.5,
                double shade = 0.22);
    Doc& ellipse(double cx, double cy, double rx, double ry, const std::string& fill,
                 double stroke = 3.5, double shade = 0.22);
    // A stroked limb or tube: ink outline under a coloured stroke, round ends.
    Doc& tube(const std::string& d, const std::string& colour, double width, double outline = 3.5);
    // Soft white highlight.
    Doc& shine(double cx, double cy, double rx, double ry, double opacity = 0.55,
               double rotate = 0);
    Doc& begin(const std::string& transform, double opacity = 1.0);
    Doc& end();

    std::string str() const;

  private:
    int width_, height_;
    int ids_ = 0;
    std::string defs_;
    std::string body_;
};

struct Point {
    double x, y;
};

// A smooth closed curve through the points (Catmull-Rom turned into cubic Beziers).
std::string smoothClosed(const std::vector<Point>& points);
// A smooth open curve through the points.
std::string smoothOpen(const std::vector<Point>& points);
// A star or gear outline: `points` tips alternating outer and inner radius.
std::string starPath(double cx, double cy, double outer, double inner, int points,
                     double rotationDegrees = -90);
// A heart of width and height about s, centred on (cx, cy).
std::string heartPath(double cx, double cy, double s);
// A round blob whose radius is modulated by the wobble terms: r * (1 + sum a_k sin(k t + p_k)).
std::string blobPath(double cx, double cy, double rx, double ry, double wobble, double phase,
                     int lobes = 3);

// A cartoon eye: white, pupil looking towards (lookX, lookY) in -1..1, a glint.
void eye(Doc& d, double cx, double cy, double r, double lookX = 0, double lookY = 0,
         double stroke = 2.5);

// A small deterministic pseudo-random source, so drawn "noise" is the same on every build.
class Noise {
  public:
    explicit Noise(unsigned seed) : state_(seed * 2654435761u + 1) {}
    double next(); // 0..1
    double range(double a, double b) { return a + (b - a) * next(); }

  private:
    unsigned state_;
};

std::string rotateAbout(double degrees, double cx, double cy);
std::string translate(double x, double y);
std::string scaleAbout(double sx, double sy, double cx, double cy);

} // namespace assetgen::svg
