/*
 * Turns SVG text into images with straight alpha through librsvg and Cairo, and copies one image
 * into another. Both public render functions parse the text into a handle, draw it with the same
 * private helper and release the handle before returning; they differ in where the canvas size
 * comes from. A failure comes back as an empty optional with the reason in `error`, which is left
 * untouched on success.
 */
#include "SvgRenderer.hpp"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>

namespace assetgen {

// Replaces destination pixels, alpha included, without blending, so a transparent source pixel
// erases what was there. Whatever falls outside `dst` is clipped: with x = -2 the first two source
// columns are skipped.
void blit(Image& dst, const Image& src, int x, int y) {
    for (int row = 0; row < src.height; ++row) {
        int ty = y + row;
        if (ty < 0 || ty >= dst.height)
            continue;
        for (int col = 0; col < src.width; ++col) {
            int tx = x + col;
            if (tx < 0 || tx >= dst.width)
                continue;
            const std::uint8_t* s = src.pixel(col, row);
            std::uint8_t* d = dst.pixel(tx, ty);
            for (int c = 0; c < 4; ++c)
                d[c] = s[c];
        }
    }
}

namespace {

// A non-null handle belongs to the caller, who must release it with g_object_unref.
RsvgHandle* openHandle(const std::string& svg, std::string& error) {
    GError* gerror = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &gerror);
    if (!handle) {
        error = gerror ? gerror->message : "unreadable SVG";
        if (gerror)
            g_error_free(gerror);
    }
    return handle;
}

std::optional<Image> renderHandle(RsvgHandle* handle, int width, int height, std::string& error) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport{0, 0, double(width), double(height)};
    GError* gerror = nullptr;
    bool ok = rsvg_handle_render_document(handle, cr, &viewport, &gerror);
    cairo_destroy(cr);
    // Pending drawing has to reach the surface memory before the pixels are read directly.
    cairo_surface_flush(surface);
    std::optional<Image> result;
    if (!ok) {
        error = gerror ? gerror->message : "SVG could not be drawn";
        if (gerror)
            g_error_free(gerror);
    } else {
        Image image(width, height);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < height; ++y) {
            // The stride counts bytes and may include padding, so the row address is computed
            // before the cast. Each pixel is a native-endian word with alpha in its top byte, so
            // the shifts below work on either byte order.
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
            for (int x = 0; x < width; ++x) {
                std::uint32_t p = row[x];
                unsigned a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
                std::uint8_t* out = image.pixel(x, y);
                // Leaves early because the conversion below divides by alpha.
                if (a == 0) {
                    out[0] = out[1] = out[2] = out[3] = 0;
                    continue;
                }
                // Cairo keeps premultiplied colour; the atlases store straight alpha.
                out[0] = std::uint8_t(std::min(255u, (r * 255 + a / 2) / a));
                // Adding a / 2 rounds to nearest: a = 128 and g = 64 give (16320 + 64) / 128 =
                // 128.
                out[1] = std::uint8_t(std::min(255u, (g * 255 + a / 2) / a));
                out[2] = std::uint8_t(std::min(255u, (b * 255 + a / 2) / a));
                out[3] = std::uint8_t(a);
            }
        }
        result = std::move(image);
    }
    cairo_surface_destroy(surface);
    return result;
}

} // namespace

std::optional<Image> renderSvg(const std::string& svg, int width, int height, std::string& error) {
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) {
        error = "bad picture size";
        return std::nullopt;
    }
    RsvgHandle* handle = openHandle(svg, error);
    if (!handle)
        return std::nullopt;
    auto image = renderHandle(handle, width, height, error);
    g_object_unref(handle);
    return image;
}

std::optional<Image> renderSvgAtOwnSize(const std::string& svg, std::string& error) {
    RsvgHandle* handle = openHandle(svg, error);
    if (!handle)
        return std::nullopt;
    double w = 0, h = 0;
    std::optional<Image> image;
    // Testing before rounding keeps the canvas between 1 and 4096 pixels a side; a width of 99.6
    // becomes 100.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) || w < 1 || h < 1) {
        error = "SVG has no width and height in px";
    } else if (w > 4096 || h > 4096) {
        error = "SVG larger than 4096 px";
    } else {
        image = renderHandle(handle, int(std::lround(w)), int(std::lround(h)), error);
    }
    g_object_unref(handle);
    return image;
}

} // namespace assetgen
