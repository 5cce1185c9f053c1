/*
 * Draws an SVG file into an RGBA image of the scaled size. librsvg paints onto a Cairo surface,
 * whose pixels are then converted one by one into an Image. out is assigned only on success, and
 * the GLib and Cairo objects are released by hand on each way out.
 */
#include "SvgRenderer.h"

#include <cmath>

#include <cairo.h>
#include <librsvg/rsvg.h>

namespace tools {

bool SvgRenderer::render(const std::string& path, double scale, Image& out, std::string& error)
{
    GError* gerror = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &gerror);
    if (!handle) {
        error = gerror ? gerror->message : "cannot read the SVG file";
        if (gerror) g_error_free(gerror);
        return false;
    }
    double w = 0, h = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) || w <= 0 || h <= 0) {
        error = "the SVG root needs width and height in pixels (or a viewBox)";
        g_object_unref(handle);
        return false;
    }
    // Rounded to whole pixels, but at least one: 33 at scale 0.5 gives 17, and 1 at scale 0.25
    // gives 1 instead of 0.
    int width = std::max(1, (int)std::lround(w * scale));
    int height = std::max(1, (int)std::lround(h * scale));
    if (width > 8192 || height > 8192) {
        error = "rendered size " + std::to_string(width) + "x" + std::to_string(height) + " is too large";
        g_object_unref(handle);
        return false;
    }

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    // The scale takes effect here: librsvg fits the document to this viewport.
    RsvgRectangle viewport {0, 0, (double)width, (double)height};
    bool ok = rsvg_handle_render_document(handle, cr, &viewport, &gerror);
    if (!ok) {
        error = gerror ? gerror->message : "cannot render the SVG file";
        if (gerror) g_error_free(gerror);
    }
    cairo_destroy(cr);
    g_object_unref(handle);

    if (ok) {
        // Cairo may still hold pending drawing, so it is flushed before the pixels are read
        // directly.
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        // Rows can be padded, so the step from row to row is the stride, not width * 4.
        int stride = cairo_image_surface_get_stride(surface);
        Image image(width, height);
        for (int y = 0; y < height; ++y) {
            const uint32_t* row = reinterpret_cast<const uint32_t*>(data + (size_t)y * stride);
            for (int x = 0; x < width; ++x) {
                // Cairo keeps premultiplied native-endian ARGB; PNG wants straight RGBA.
                uint32_t argb = row[x];
                unsigned a = argb >> 24;
                unsigned r = (argb >> 16) & 0xff, g = (argb >> 8) & 0xff, b = argb & 0xff;
                // With a = 128 a stored 64 becomes (64 * 255 + 64) / 128 = 128. Alpha 0 is left
                // out to avoid a division by zero, and 255 needs no change.
                if (a > 0 && a < 255) {
                    r = (r * 255 + a / 2) / a;
                    g = (g * 255 + a / 2) / a;
                    b = (b * 255 + a / 2) / a;
                }
                uint8_t* p = image.pixel(x, y);
                p[0] = (uint8_t)std::min(r, 255u);
                p[1] = (uint8_t)std::min(g, 255u);
                p[2] = (uint8_t)std::min(b, 255u);
                p[3] = (uint8_t)a;
            }
        }
        out = std::move(image);
    }
    cairo_surface_destroy(surface);
    return ok;
}

} // namespace tools
