// Bank builder: reads bank descriptions, draws every module's look into its
// texture (written as PNG), and writes "a.bin" holding banks 0 .. the highest
// id (at least 0..8); banks without a description are written empty.
//
//   bankc <out dir> <bank description>...
#include <cstdio>
#include <exception>
#include <map>
#include <string>
#include <vector>

#include "BankFormat.h"
#include "artkit/ArtKit.h"

namespace {

constexpr int MIN_BANKS = 9;

// A wrong prefix and a number outside 0..kBubbleColorCount - 1 both give false, so an out-of-range
// look falls through the tests in drawLook and ends up reported as unknown. A look shorter than
// the prefix compares unequal.
bool lookNumber(const std::string& look, const char* prefix, int& n) {
    const std::string p(prefix);
    if (look.compare(0, p.size(), p) != 0) return false;
    n = std::stoi(look.substr(p.size()));
    return n >= 0 && n < artkit::kBubbleColorCount;
}

// Draws `look` centred in the module's rectangle. False for an unknown look.
bool drawLook(cairo_t* cr, const banks::ModuleDesc& m) {
    const double cx = m.x + m.w / 2.0, cy = m.y + m.h / 2.0;
    // Half the shorter side less a 3 pixel margin: a 64 x 48 module gives 24 - 3 = 21.
    const double r = (m.w < m.h ? m.w : m.h) / 2.0 - 3.0;
    static const std::map<std::string, artkit::BubbleLook> specials = {
        {"ice", artkit::BubbleLook::Ice},         {"fog", artkit::BubbleLook::Fog},
        {"pulse", artkit::BubbleLook::Pulse},     {"bomb", artkit::BubbleLook::Bomb},
        {"rainbow", artkit::BubbleLook::Rainbow}, {"coin", artkit::BubbleLook::Coin},
        {"spider", artkit::BubbleLook::Spider},
    };
    int n = 0;
    artkit::BubbleOptions options;
    // Derived from the position alone, so an unchanged layout gives the same seeds on each run; a
    // module at 64,0 gets 64 * 31 + 0 + 1 = 1985.
    options.seed = static_cast<unsigned>(m.x * 31 + m.y * 17 + 1);
    if (lookNumber(m.look, "colour:", n)) {
        artkit::drawBubble(cr, cx, cy, r, artkit::colorLook(n), options);
    } else if (lookNumber(m.look, "virus:", n)) {
        artkit::drawBubble(cr, cx, cy, r, artkit::virusLook(n), options);
    } else if (lookNumber(m.look, "extra:", n)) {
        artkit::drawBubble(cr, cx, cy, r, artkit::colorLook(n), options);
        // Cairo's y grows downwards, so subtracting from cy puts the badge at the upper right;
        // with r = 20 it is centred 10 right of and 10 above the middle.
        artkit::drawExtraBadge(cr, cx + 0.5 * r, cy - 0.5 * r, 0.48 * r, 3);
    } else if (specials.count(m.look)) {
        // "blank" is a known look that draws nothing, leaving the rectangle as the canvas had it.
        artkit::drawBubble(cr, cx, cy, r, specials.at(m.look), options);
    } else if (m.look != "blank") {
        return false;
    }
    return true;
}

// Needs the positions and texture heights that packModules settles at the end of parseBank. Stops
// at the first failure; pictures saved before it stay on disk.
bool drawTextures(const banks::BankDesc& bank, const std::string& outDir) {
    for (size_t t = 0; t < bank.textures.size(); ++t) {
        const banks::TextureDesc& tex = bank.textures[t];
        // The looks of modules on such a texture are never checked here, so an unknown word
        // passes.
        if (tex.drawnElsewhere) continue;
        artkit::Canvas canvas(tex.width, tex.height);
        for (const banks::ModuleDesc& m : bank.modules) {
            if (m.texture != static_cast<int>(t)) continue;
            // cairo_clip can only narrow the current clip; without save and restore the second
            // module would be cut to its overlap with the first.
            cairo_save(canvas.cr());
            cairo_rectangle(canvas.cr(), m.x, m.y, m.w, m.h);
            cairo_clip(canvas.cr());
            const bool known = drawLook(canvas.cr(), m);
            cairo_restore(canvas.cr());
            if (!known) {
                std::fprintf(stderr, "bankc: bank %d: unknown look '%s'\n", bank.id, m.look.c_str());
                return false;
            }
        }
        if (!canvas.savePng(outDir + "/" + tex.file)) {
            std::fprintf(stderr, "bankc: cannot write %s/%s\n", outDir.c_str(), tex.file.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bankc <out dir> <bank description>...\n");
        return 2;
    }
    const std::string outDir = argv[1];
    std::vector<banks::BankDesc> all(MIN_BANKS);
    for (int i = 0; i < MIN_BANKS; ++i) all[static_cast<size_t>(i)].id = i;
    for (int i = 2; i < argc; ++i) {
        std::string text, error;
        banks::BankDesc bank;
        if (!levels::readTextFile(argv[i], text)) {
            std::fprintf(stderr, "bankc: cannot read %s\n", argv[i]);
            return 1;
        }
        bool ok = false;
        // parseBank lets std::stoi throw on a part offset or duration without digits; the message
        // set here carries no line number.
        try {
            ok = banks::parseBank(text, bank, error);
        } catch (const std::exception&) {
            error = "a number does not read as a number";
        }
        if (!ok) {
            std::fprintf(stderr, "bankc: %s: %s\n", argv[i], error.c_str());
            return 1;
        }
        if (!drawTextures(bank, outDir)) return 1;
        // Id 12 grows nine entries to thirteen, and the added ones all start with id 0, hence the
        // renumbering. A later description with the same id replaces the earlier one.
        if (bank.id >= static_cast<int>(all.size())) all.resize(static_cast<size_t>(bank.id) + 1);
        for (size_t k = 0; k < all.size(); ++k) all[k].id = static_cast<int>(k);
        all[static_cast<size_t>(bank.id)] = bank;
    }
    if (!levels::writeFile(outDir + "/a.bin", banks::animationFile(all))) {
        std::fprintf(stderr, "bankc: cannot write %s/a.bin\n", outDir.c_str());
        return 1;
    }
    return 0;
}
