#pragma once
// An ARGB image being drawn, written out as PNG.
#include <cairo.h>
#include <string>

namespace artkit {

class Canvas {
public:
    Canvas(int width, int height);  // fully transparent
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return m_cr; }
    cairo_surface_t* surface() const { return m_surface; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    // Writes the image, creating missing parent directories. False on failure.
    bool savePng(const std::string& path) const;

private:
    int m_width;
    int m_height;
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
};

// Creates the directories of path's parent. False when that fails.
bool makeParentDirs(const std::string& path);

}  // namespace artkit
