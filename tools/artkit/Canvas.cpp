/*
 * Owns a cairo image surface and its drawing context, and saves the picture as PNG after making
 * the target directory.
 */
#include "artkit/Canvas.h"

#include <cstdio>
#include <filesystem>

namespace artkit {

Canvas::Canvas(int width, int height)
    : m_width(width),
      m_height(height),
      m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      m_cr(cairo_create(m_surface)) {
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_BEST);
}

Canvas::~Canvas() {
    // The context holds its own reference to the surface, so both must be released; they go in
    // reverse order of creation.
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
}

bool makeParentDirs(const std::string& path) {
    std::error_code error;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has no parent and needs nothing made. A directory that already exists is
    // not an error.
    if (!parent.empty()) std::filesystem::create_directories(parent, error);
    return !error;
}

bool Canvas::savePng(const std::string& path) const {
    cairo_surface_flush(m_surface);
    if (!makeParentDirs(path)) {
        std::fprintf(stderr, "artkit: cannot create the directory of %s\n", path.c_str());
        return false;
    }
    cairo_status_t status = cairo_surface_write_to_png(m_surface, path.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "artkit: writing %s failed: %s\n", path.c_str(), cairo_status_to_string(status));
        return false;
    }
    return true;
}

}  // namespace artkit
