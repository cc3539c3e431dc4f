/*
 * Reads the .plist atlases of one directory with their PNG textures, and indexes the frames by
 * name for the lookups in size and draw. Many frames share one cairo surface: textures_ owns the
 * surfaces and the frames only borrow them, so both live until the destructor. An atlas that
 * cannot be parsed or loaded is reported and skipped, and its names are then simply not found.
 */
#include "AtlasPictures.h"

#include "AtlasPlist.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
#include <sstream>

namespace levelview {

AtlasPictures::AtlasPictures(const std::string& assetDir) {
    std::error_code ec;
    // With the error code, a directory that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(assetDir, ec)) {
        if (entry.path().extension() != ".plist")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string error;
        const auto atlas = assetgen::parseAtlasPlist(text.str(), error);
        if (!atlas) {
            std::cerr << "levelview: skipping " << entry.path() << ": " << error << "\n";
            continue;
        }
        const std::string png = (entry.path().parent_path() / atlas->textureFileName).string();
        cairo_surface_t* texture = cairo_image_surface_create_from_png(png.c_str());
        if (cairo_surface_status(texture) != CAIRO_STATUS_SUCCESS) {
            std::cerr << "levelview: cannot read " << png << "\n";
            // cairo reports failure through an error surface, not a null pointer, so it is
            // released like any other.
            cairo_surface_destroy(texture);
            continue;
        }
        textures_.push_back(texture);
        for (const assetgen::AtlasFrame& f : atlas->frames)
            frames_[f.name] = Frame{texture, f.x, f.y, f.width, f.height, f.rotated};
    }
}

AtlasPictures::~AtlasPictures() {
    for (cairo_surface_t* t : textures_)
        cairo_surface_destroy(t);
}

// On false, width and height keep the caller's values, which lets callers preset a fallback size.
bool AtlasPictures::size(const std::string& name, double& width, double& height) const {
    const auto it = frames_.find(name);
    if (it == frames_.end())
        return false;
    width = it->second.width;
    height = it->second.height;
    return true;
}

bool AtlasPictures::draw(cairo_t* cr, const std::string& name, double x, double y,
                         double degrees) const {
    const auto it = frames_.find(name);
    if (it == frames_.end())
        return false;
    const Frame& f = it->second;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, degrees * std::numbers::pi / 180); // y runs down here, so this is clockwise
    // A rotated frame is stored turned a quarter clockwise, its width along the texture's y.
    const double w = f.width, h = f.height;
    // The quarter turn back sets the picture upright, so its box here is h wide and w high. With w
    // 100, h 40 and the frame at (10, 20), the box starts at (-20, -50) and the texture at (-30,
    // -70), which puts texel (10, 20) on the box's corner.
    if (f.rotated) {
        cairo_rotate(cr, -std::numbers::pi / 2);
        cairo_rectangle(cr, -h / 2, -w / 2, h, w);
        cairo_clip(cr);
        cairo_set_source_surface(cr, f.texture, -h / 2 - f.x, -w / 2 - f.y);
    } else {
        cairo_rectangle(cr, -w / 2, -h / 2, w, h);
        // The clip keeps the neighbouring frames of the atlas out of the paint below.
        cairo_clip(cr);
        cairo_set_source_surface(cr, f.texture, -w / 2 - f.x, -h / 2 - f.y);
    }
    cairo_paint(cr);
    cairo_restore(cr);
    return true;
}

} // namespace levelview
