// Level preview for level designers: draws one block, or the blocks and gem patterns a level
// spawns in order, as a PNG strip with the obstacles' pictures and their collision circles.
//
//   skyvane_levelview --block N [--world W] [--out FILE] [--assets DIR] [--scale S]
//   skyvane_levelview --level N [--items K] [--seed S] [--screen-width W] [--out FILE] ...
#include "AtlasPictures.h"
#include "LevelPlan.h"
#include "common/LevelTable.h"
#include "engine/system/FileUtils.h"
#include "run/BlockReader.h"
#include "run/OrvikSprite.h"

#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

using levelview::AtlasPictures;

// The level's height in points; at scale 0.25 the strip is 192 pixels high, plus the header.
constexpr double kHeight = 768;
constexpr double kHeader = 28; // pixels above the strip for labels

// A block or level of -1 means not asked for. World 0 means no choice: a single block is then
// drawn as in world 1, a level in the world its table row names.
struct Options {
    std::string assets = SKYVANE_ASSET_DIR;
    std::string out = "levelview.png";
    int block = -1;
    int level = -1;
    int world = 0;
    int items = 12;
    uint32_t seed = 1;
    // Pixels per level point.
    double scale = 0.25;
    double screenWidth = 1366;
};

// Each option takes a value, so a trailing option without one is refused, as is an unknown name.
// Text that is not a number reads as 0.
bool parseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc)
            return false;
        const char* v = argv[++i];
        if (a == "--assets")
            o.assets = v;
        else if (a == "--out")
            o.out = v;
        else if (a == "--block")
            o.block = std::atoi(v);
        else if (a == "--level")
            o.level = std::atoi(v);
        else if (a == "--world")
            o.world = std::atoi(v);
        else if (a == "--items")
            o.items = std::atoi(v);
        else if (a == "--seed")
            o.seed = static_cast<uint32_t>(std::atoll(v));
        else if (a == "--scale")
            o.scale = std::atof(v);
        else if (a == "--screen-width")
            o.screenWidth = std::atof(v);
        else
            return false;
    }
    // Exactly one of the two modes must be chosen: blocks count from 0, levels from 1, and giving
    // both fails like giving neither.
    return (o.block >= 0) != (o.level >= 1) && o.scale > 0;
}

// A file that cannot be opened gives no lines, which later means a pattern of width 0 with nothing
// drawn.
std::vector<std::string> gemLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Swaps one obstacle picture by world, in both directions, whichever of the two the block names.
// The result must be used for the sprite lookup as well as the picture, so that the circles belong
// to what is drawn.
std::string inWorld(const std::string& name, int world) {
    if (world == 1 && name == "LamaRotante_0001.png")
        return "Lance.png";
    if (world != 1 && name == "Lance.png")
        return "LamaRotante_0001.png";
    return name;
}

// The obstacles whose collision circles follow their rotation in drawBlock.
bool isGrid(const std::string& n) {
    return n == "Elettrico_0001.png" || n == "GrigliaVolante_0001.png";
}

// Owns the image and its cairo context. Level content is drawn between enterLevelSpace and leave,
// in points; label works in pixels and has to be called outside that pair, or its text would be
// shifted and scaled as well.
class Strip {
  public:
    Strip(double lengthPoints, double scale) : scale_(scale) {
        // cairo refuses image surfaces wider than 32767 pixels, so a long level is cut off at
        // 32000, which is 128000 points at scale 0.25.
        const int w = static_cast<int>(std::min(lengthPoints * scale, 32000.0));
        const int h = static_cast<int>(kHeight * scale + kHeader);
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(w, 1), h);
        cr_ = cairo_create(surface_);
        cairo_set_source_rgb(cr_, 0.93, 0.96, 1.0);
        cairo_paint(cr_);
        cairo_set_source_rgb(cr_, 0.2, 0.2, 0.25);
        cairo_rectangle(cr_, 0, 0, w, kHeader);
        cairo_fill(cr_);
    }
    ~Strip() {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    cairo_t* cr() const { return cr_; }
    // From level points (x to the right, y up) into the user space: points, y down.
    void enterLevelSpace() const {
        // The shift comes before the scale, so the header stays 28 pixels high at any scale. The
        // saved state is taken back by leave, so the calls must pair up.
        cairo_save(cr_);
        cairo_translate(cr_, 0, kHeader);
        cairo_scale(cr_, scale_, scale_);
    }
    void leave() const { cairo_restore(cr_); }
    // Turns a height above the level's bottom into a y that runs down: 0 gives 768 and 768 gives
    // 0.
    static double y(double up) { return kHeight - up; }
    // Only the position is scaled, so the text stays readable in a small strip. Blocks get a
    // yellowish label, gem patterns a pink one.
    void label(double xPoints, const std::string& text, bool block) const {
        cairo_set_source_rgb(cr_, block ? 1.0 : 0.95, block ? 0.85 : 0.55, block ? 0.3 : 0.7);
        cairo_select_font_face(cr_, "sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr_, 14);
        cairo_move_to(cr_, xPoints * scale_ + 4, 19);
        cairo_show_text(cr_, text.c_str());
    }
    bool write(const std::string& path) const {
        return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
    }
    int width() const { return cairo_image_surface_get_width(surface_); }

  private:
    double scale_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
};

// Shades the block's room, marks its end with a dashed line, then draws each obstacle with its
// circles on top. Both start and room are in points along the strip, not level offsets.
void drawBlock(const Strip& strip, const AtlasPictures& pictures, const SpriteLibrary& library,
               const BlockReader::structBlock& block, double start, double room, int world) {
    cairo_t* cr = strip.cr();
    strip.enterLevelSpace();
    cairo_set_source_rgba(cr, 0.8, 0.85, 0.95, 0.6);
    cairo_rectangle(cr, start, 0, room, kHeight);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.35, 0.4, 0.6);
    cairo_set_line_width(cr, 4);
    const double dash[] = {24, 16};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_move_to(cr, start + room, 0);
    cairo_line_to(cr, start + room, kHeight);
    cairo_stroke(cr);
    // The dash stays set in the context until cleared; without this the collision circles would be
    // dashed too.
    cairo_set_dash(cr, nullptr, 0, 0);

    for (const auto& o : block.obstacles) {
        const std::string name = inWorld(o.name, world);
        // These stay at 100 when no atlas has the picture, which gives the grey box below its
        // size.
        double w = 100, h = 100;
        pictures.size(name, w, h);
        // The file's x is doubled to get points. Its y runs down from the top of the level to the
        // picture's upper edge: with y 100 and height 80, cy is 768 - 100 - 40 = 628, drawn 140
        // below the top.
        const double cx = start + 2.0 * o.x;
        const double cy = kHeight - o.y - h / 2; // y up
        // Drawn first so that the ball covers it, and never turned.
        if (name == "Ball.png")
            pictures.draw(cr, "UnderBall.png", cx, Strip::y(cy), 0);
        if (!pictures.draw(cr, name, cx, Strip::y(cy), o.rotation)) {
            cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
            cairo_rectangle(cr, cx - w / 2, Strip::y(cy) - h / 2, w, h);
            cairo_fill(cr);
        }
        // Collision circles of the first frame; only grids turn theirs with the picture.
        cairo_set_line_width(cr, 3);
        cairo_set_source_rgba(cr, 0.9, 0.1, 0.1, 0.9);
        // The ball's circle comes from its picture's width, not from the sprite library, so the
        // lookup below is skipped.
        if (name == "Ball.png") {
            cairo_set_source_rgba(cr, 0.1, 0.7, 0.2, 0.9);
            cairo_arc(cr, cx, Strip::y(cy), std::floor(w / 2), 0, 2 * std::numbers::pi);
            cairo_stroke(cr);
            continue;
        }
        const OrvikSprite* sprite = findSprite(library, name);
        if (!sprite || sprite->frames.empty())
            continue;
        const double a = isGrid(name) ? o.rotation * std::numbers::pi / 180 : 0;
        double reach = 0;
        for (const auto& c : sprite->frames[0].circles) {
            // Circle offsets have y running down while cy runs up, hence the minus signs. The turn
            // is clockwise like the picture's: at 90 degrees an offset of (10, 0) ends up 10
            // points below the centre.
            const double x = cx + c.x * std::cos(a) - c.y * std::sin(a);
            const double y = cy - c.x * std::sin(a) - c.y * std::cos(a);
            // Without a new sub-path cairo would join each circle to the one before with a
            // straight line, as they are all stroked together.
            cairo_new_sub_path(cr);
            cairo_arc(cr, x, Strip::y(y), c.radius, 0, 2 * std::numbers::pi);
            // The farthest any circle gets from the centre: an offset of (30, 40) with radius 10
            // reaches 60.
            reach = std::max(reach, std::hypot(c.x, c.y) + c.radius);
        }
        cairo_stroke(cr);
        if (isGrid(name) && o.flagA) { // the disc a spinning grid sweeps
            cairo_set_dash(cr, dash, 2, 0);
            cairo_arc(cr, cx, Strip::y(cy), reach, 0, 2 * std::numbers::pi);
            cairo_stroke(cr);
            cairo_set_dash(cr, nullptr, 0, 0);
        }
    }
    strip.leave();
    strip.label(start, "block " + std::to_string(block.index), true);
}

// Lays the rows out downwards from 450 points above the bottom. A star is a heart and a dot an
// empty cell; other characters, such as a carriage return, take no room. With a heart of 80 by 80
// points, cells and rows are 56 apart.
void drawGems(const Strip& strip, const AtlasPictures& pictures,
              const std::vector<std::string>& lines, double x0, int pattern) {
    double w = 80, h = 80;
    pictures.size("Cuore_0001.png", w, h);
    cairo_t* cr = strip.cr();
    strip.enterLevelSpace();
    double y = 450;
    for (const std::string& line : lines) {
        double x = x0;
        for (char c : line) {
            if (c == '*') {
                // Saved for each heart, or the shifts and the halving would pile up from one to
                // the next.
                cairo_save(cr);
                cairo_translate(cr, x, Strip::y(y));
                cairo_scale(cr, 0.5, 0.5); // the hearts squash around half size in the run
                if (!pictures.draw(cr, "Cuore_0001.png", 0, 0, 0)) {
                    cairo_set_source_rgb(cr, 0.9, 0.2, 0.5);
                    // This radius is halved by the scale above too, so a width of 80 gives a
                    // circle 40 points across.
                    cairo_arc(cr, 0, 0, w / 2, 0, 2 * std::numbers::pi);
                    cairo_fill(cr);
                }
                cairo_restore(cr);
            }
            if (c == '*' || c == '.')
                x += 0.7 * w;
        }
        y -= 0.7 * h;
    }
    strip.leave();
    strip.label(x0, "gems" + std::to_string(pattern + 1), false);
}

// Has to count the same characters as drawGems, or the planned gap would not match the drawn
// pattern. A widest row of two stars and two dots with cells of 56 gives 224; no rows give 0.
double gemWidth(const std::vector<std::string>& lines, double cell) {
    double widest = 0;
    for (const std::string& line : lines) {
        int cells = 0;
        for (char c : line)
            cells += (c == '*' || c == '.');
        widest = std::max(widest, cells * cell);
    }
    return widest;
}

} // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!parseOptions(argc, argv, opt)) {
        std::cerr
            << "usage: skyvane_levelview (--block N | --level N) [--world W] [--items K]\n"
               "       [--seed S] [--screen-width W] [--scale S] [--assets DIR] [--out FILE]\n";
        return 2;
    }
    engine::FileUtils::getInstance().setSearchPaths({opt.assets + "/"});
    BlockReader reader;
    reader.Init("block.txt");
    if (reader.blocks.empty()) {
        std::cerr << "levelview: no blocks in " << opt.assets << "/block.txt\n";
        return 1;
    }
    const SpriteLibrary library = buildSpriteLibrary(reader.spriteFrames);
    const AtlasPictures pictures(opt.assets);
    // The same fallback as in drawGems, so planned widths and drawn hearts agree even when the
    // picture is missing.
    double heartW = 80, heartH = 80;
    pictures.size("Cuore_0001.png", heartW, heartH);
    std::vector<std::vector<std::string>> gems;
    for (int n = 1; n <= 6; ++n)
        gems.push_back(gemLines(opt.assets + "/gems" + std::to_string(n) + ".txt"));

    if (opt.block >= 0) {
        if (opt.block >= reader.blockCount) {
            std::cerr << "levelview: the file has " << reader.blockCount << " blocks\n";
            return 1;
        }
        const auto& block = *reader.blocks[opt.block];
        // The smallest factor planLevel can give, so a single block is shown in its tightest room:
        // length 2000 gives 0.8 x 3024 = 2419.2 points.
        const double room = 0.8 * (block.length + 1024);
        // Leaves 100 points free on either side of the room, which is why the block starts at 100.
        const Strip strip(room + 200, opt.scale);
        drawBlock(strip, pictures, library, block, 100, room, opt.world ? opt.world : 1);
        if (!strip.write(opt.out))
            return 1;
        std::cout << opt.out << ": block " << opt.block << ", room " << room << " points\n";
        return 0;
    }

    const LevelRow& row = LevelTable::row(opt.level);
    levelview::PlanInput in;
    in.level = opt.level;
    in.blockStep = row.blockStep;
    in.blockSpacing = row.blockSpacing;
    for (const auto& b : reader.blocks)
        in.blockLengths.push_back(b->length);
    // The factor 0.7 must stay equal to the cell step in drawGems.
    for (int n = 0; n < 5; ++n)
        in.gemWidths.push_back(gemWidth(gems[n], 0.7 * heartW));
    in.screenWidth = opt.screenWidth;
    in.items = opt.items;
    in.seed = opt.seed;
    const std::vector<levelview::PlanItem> plan = levelview::planLevel(in);
    const int world = opt.world ? opt.world : row.world;

    // Subtracted from each position below, so the first item starts 100 points into the strip
    // rather than after the run's opening stretch.
    const double first = plan.front().x - 100;
    const double end = plan.back().x + plan.back().gap + 200;
    const Strip strip(end - first, opt.scale);
    // A block's gap serves as its room, so the dashed line stands where the spawn cursor stopped;
    // the next item starts one screen width after it.
    for (const levelview::PlanItem& item : plan) {
        if (item.block)
            drawBlock(strip, pictures, library, *reader.blocks[item.index], item.x - first,
                      item.gap, world);
        else
            drawGems(strip, pictures, gems[item.index], item.x - first, item.index);
    }
    if (!strip.write(opt.out))
        return 1;
    // The width printed is the image's real one, so 32000 here tells that the strip reached its
    // limit.
    std::cout << opt.out << ": level " << opt.level << " (world " << world << ", step "
              << row.blockStep << ", spacing " << row.blockSpacing << "), " << plan.size()
              << " items, " << strip.width() << " pixels\n";
    return 0;
}
