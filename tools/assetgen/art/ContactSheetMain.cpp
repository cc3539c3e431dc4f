// skyvane_contactsheet <asset dir> <out dir>: every frame of every atlas in the asset dir, on
// labelled review sheets "<atlas>-<n>.png" over a checkerboard that shows transparency.
#include "AtlasPlist.hpp"
#include "PngFile.hpp"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace assetgen;

namespace {

// A full sheet is 8 * 240 = 1920 pixels wide and 40 + 5 * (240 + 34) = 1410 high, the 40 being the
// title strip.
constexpr int kCell = 240, kLabel = 34, kColumns = 8, kRows = 5;

// Copies one rectangle of the texture into a new Cairo surface, which the caller must destroy.
cairo_surface_t* toSurface(const Image& img, int x, int y, int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    unsigned char* data = cairo_image_surface_get_data(s);
    // Cairo chooses the row length in bytes, so rows are addressed through its stride and not
    // through w * 4.
    int stride = cairo_image_surface_get_stride(s);
    for (int row = 0; row < h; ++row) {
        auto* out = reinterpret_cast<std::uint32_t*>(data + row * stride);
        for (int col = 0; col < w; ++col) {
            const std::uint8_t* p = img.pixel(x + col, y + row);
            unsigned a = p[3];
            // ARGB32 wants colours premultiplied by alpha, while the image is treated as straight
            // alpha: a red of 200 at alpha 128 is stored as 100.
            unsigned r = p[0] * a / 255, g = p[1] * a / 255, b = p[2] * a / 255;
            out[col] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    // Cairo must be told that the pixels were changed behind its back before the surface is used
    // as a source.
    cairo_surface_mark_dirty(s);
    return s;
}

void drawSheet(const std::string& path, const Image& texture, const std::vector<AtlasFrame>& frames,
               const std::string& title) {
    // Rounds up, so 9 frames take 2 rows and the last sheet is only as high as it needs to be.
    int rows = int((frames.size() + kColumns - 1) / kColumns);
    int width = kColumns * kCell, height = 40 + rows * (kCell + kLabel);
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.16, 0.12, 0.24);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_font_size(cr, 22);
    cairo_move_to(cr, 12, 28);
    cairo_show_text(cr, title.c_str());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const AtlasFrame& f = frames[i];
        // Cells fill left to right, then down: frame 10 lands in column 2 of row 1, at x 480 and y
        // 314.
        int cx = int(i % kColumns) * kCell, cy = 40 + int(i / kColumns) * (kCell + kLabel);
        // The 16-pixel squares divide the 240-pixel cell exactly, so the checkerboard does not
        // spill into the label strip or the next cell.
        for (int ty = 0; ty < kCell; ty += 16)
            for (int tx = 0; tx < kCell; tx += 16) {
                bool dark = ((tx + ty) / 16) % 2;
                cairo_set_source_rgb(cr, dark ? 0.78 : 0.9, dark ? 0.78 : 0.9, dark ? 0.82 : 0.94);
                cairo_rectangle(cr, cx + tx, cy + ty, 16, 16);
                cairo_fill(cr);
            }
        cairo_surface_t* pic = toSurface(texture, f.x, f.y, f.width, f.height);
        // Large frames shrink to leave at least 4 pixels on each side, so a 464-pixel side gets
        // scale 0.5. The cap at 1 keeps small frames at their true size.
        double scale = std::min(1.0, double(kCell - 8) / std::max(f.width, f.height));
        // Save and restore confine the shift and scale to this picture; otherwise the labels and
        // later cells would inherit them.
        cairo_save(cr);
        cairo_translate(cr, cx + (kCell - f.width * scale) / 2,
                        cy + (kCell - f.height * scale) / 2);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, pic, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(pic);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_font_size(cr, 13);
        // The two baselines, 14 and 29 pixels below the cell, both fall within the 34-pixel label
        // strip.
        cairo_move_to(cr, cx + 4, cy + kCell + 14);
        cairo_show_text(cr, f.name.c_str());
        std::string size = std::to_string(f.width) + " x " + std::to_string(f.height);
        cairo_move_to(cr, cx + 4, cy + kCell + 29);
        cairo_show_text(cr, size.c_str());
    }
    cairo_destroy(cr);
    cairo_surface_write_to_png(sheet, path.c_str());
    cairo_surface_destroy(sheet);
}

} // namespace

// Handles each atlas on its own: one that cannot be parsed or whose texture cannot be read is
// reported and skipped, and the rest still get their sheets. Only a wrong argument count changes
// the exit code, to 2.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: skyvane_contactsheet <asset dir> <out dir>\n");
        return 2;
    }
    namespace fs = std::filesystem;
    fs::create_directories(argv[2]);
    std::vector<fs::path> plists;
    for (const auto& e : fs::directory_iterator(argv[1]))
        if (e.path().extension() == ".plist")
            plists.push_back(e.path());
    // Directory iteration has no fixed order, so sorting keeps the processing and message order
    // stable.
    std::sort(plists.begin(), plists.end());
    for (const fs::path& p : plists) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        // A plist that could not be opened arrives here as empty text and fails with the missing
        // top-level <dict> message.
        auto atlas = parseAtlasPlist(text.str(), error);
        if (!atlas) {
            std::fprintf(stderr, "contact sheet: %s: %s\n", p.string().c_str(), error.c_str());
            continue;
        }
        // The texture name is resolved against the plist's own folder, not the working directory.
        auto texture = readPng((p.parent_path() / atlas->textureFileName).string(), error);
        if (!texture) {
            std::fprintf(stderr, "contact sheet: %s\n", error.c_str());
            continue;
        }
        // The parser keeps file order, which need not be alphabetical for a plist from elsewhere.
        std::sort(atlas->frames.begin(), atlas->frames.end(),
                  [](const AtlasFrame& a, const AtlasFrame& b) { return a.name < b.name; });
        std::string stem = p.stem().string();
        std::size_t perSheet = kColumns * kRows;
        // With 40 frames to a sheet, 85 frames give sheets 1 to 3 holding 40, 40 and 5. An atlas
        // without frames produces no sheet.
        for (std::size_t start = 0, n = 1; start < atlas->frames.size(); start += perSheet, ++n) {
            std::vector<AtlasFrame> part(
                atlas->frames.begin() + long(start),
                atlas->frames.begin() + long(std::min(atlas->frames.size(), start + perSheet)));
            std::string title = stem + " (" + std::to_string(texture->width) + " x " +
                                std::to_string(texture->height) + ") sheet " + std::to_string(n);
            drawSheet((fs::path(argv[2]) / (stem + "-" + std::to_string(n) + ".png")).string(),
                      *texture, part, title);
        }
    }
    return 0;
}
