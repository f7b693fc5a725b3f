/*
 * Renders finished canvases to PNG, JPEG or PNG-plus-plist atlas files under m_dir and keeps a
 * record of them for a Markdown listing. The writers share two pieces of state: m_failed, which
 * they set on an error and do not clear here, and m_entries, to which they append in call order.
 * writeStrip sits on top: it draws frames into a grid of cells, names each piece and hands the
 * sheet to atlas. printListing shows just what was recorded before it is called.
 */
#include <cstdio>
#include <jpeglib.h>
#include <vector>

#include "ArtTool.h"

namespace art {

bool Output::png(const artkit::Canvas& canvas, const std::string& name, const std::string& what) {
    bool ok = canvas.savePng(m_dir + "/" + name);
    m_failed |= !ok;
    // Recorded even when the save failed, unlike jpg, which returns before this step if the file
    // cannot be opened.
    m_entries.push_back({name, what, canvas.width(), canvas.height()});
    return ok;
}

bool Output::jpg(const artkit::Canvas& canvas, const std::string& name, const std::string& what) {
    std::string path = m_dir + "/" + name;
    artkit::makeParentDirs(path);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "gd_art: cannot write %s\n", path.c_str());
        m_failed = true;
        return false;
    }
    // Pending drawing must reach the image memory before its pixels are read directly.
    cairo_surface_flush(canvas.surface());
    const unsigned char* data = cairo_image_surface_get_data(canvas.surface());
    int stride = cairo_image_surface_get_stride(canvas.surface());
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = canvas.width();
    info.image_height = canvas.height();
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so it is set first; the quality comes after, or the
    // defaults would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(canvas.width() * 3);
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (info.next_scanline < info.image_height) {
        // Cairo keeps premultiplied native-endian ARGB; backgrounds are opaque.
        const uint32_t* pixels = reinterpret_cast<const uint32_t*>(data + info.next_scanline * stride);
        for (int x = 0; x < canvas.width(); ++x) {
            // Shifts keep this independent of byte order: 0xff336699 gives 0x33, 0x66, 0x99, and
            // alpha is dropped.
            row[x * 3 + 0] = (pixels[x] >> 16) & 0xff;
            row[x * 3 + 1] = (pixels[x] >> 8) & 0xff;
            row[x * 3 + 2] = pixels[x] & 0xff;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
    m_entries.push_back({name, what, canvas.width(), canvas.height()});
    return true;
}

bool Output::atlas(const artkit::Canvas& canvas, const std::string& atlas,
                   const std::vector<artkit::AtlasPiece>& pieces, const std::string& what) {
    const std::string image = atlas + ".png";
    // If the image fails, the plist is not attempted.
    bool ok = canvas.savePng(m_dir + "/" + image) &&
              artkit::writeTextFile(m_dir + "/" + atlas + ".plist", artkit::atlasDocument(image, pieces));
    if (!ok) std::fprintf(stderr, "gd_art: cannot write the atlas %s\n", atlas.c_str());
    m_failed |= !ok;
    m_entries.push_back({atlas + ".plist + " + image, what, canvas.width(), canvas.height()});
    return ok;
}

bool writeStrip(Output& out, const Strip& strip, const FrameDraw& draw) {
    const int total = strip.count + static_cast<int>(strip.extra.size());
    const artkit::CellGrid grid{strip.cellWidth, strip.cellHeight, artkit::columnsFor(total, strip.cellWidth), total};
    artkit::Canvas canvas(grid.width(), grid.height());
    std::vector<artkit::AtlasPiece> pieces;
    for (int i = 0; i < total; ++i) {
        cairo_t* cr = canvas.cr();
        cairo_save(cr);
        cairo_rectangle(cr, grid.cellX(i), grid.cellY(i), grid.cellWidth, grid.cellHeight);
        // The clip keeps a frame from spilling into its neighbours, and the translation puts the
        // origin at the cell's centre for draw. cairo_restore undoes both, but not a path that
        // draw leaves behind.
        cairo_clip(cr);
        cairo_translate(cr, grid.cellX(i) + grid.cellWidth / 2.0, grid.cellY(i) + grid.cellHeight / 2.0);
        cairo_new_path(cr);
        draw(cr, i);
        cairo_restore(cr);
        // With count 3 and two extras, cells 0 to 2 take prefix plus index, and cells 3 and 4 take
        // extra[0] and extra[1].
        const std::string name = i < strip.count ? strip.prefix + std::to_string(i) + ".png"
                                                 : strip.extra[static_cast<size_t>(i - strip.count)];
        pieces.push_back(grid.piece(i, name));
    }
    return out.atlas(canvas, strip.atlas, pieces, strip.what);
}

void Output::printListing() const {
    std::printf("| File | Size (px) | What |\n|---|---|---|\n");
    for (const Entry& e : m_entries)
        std::printf("| \"%s\" | %d x %d | %s |\n", e.name.c_str(), e.width, e.height, e.what.c_str());
}

}  // namespace art
