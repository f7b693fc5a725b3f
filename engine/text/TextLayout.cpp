/*
 * Lays out UTF-8 text and draws it into an RGBA bitmap. renderText splits the text at line feeds,
 * analyse gives each code point a bidi level and a script, wrap chooses the lines, and splitRuns
 * with reorder turns a line into runs in screen order. Each run is rendered to its own surface
 * first, because the bitmap's size depends on the widths; paint then blends shadow, outline and
 * fill. The fonts are shared through FontCache and carry script and direction as state, so
 * prepareFont has to come right before a run is measured or rendered.
 */
#include "engine/text/TextLayout.h"

#include "engine/platform/Device.h"
#include "engine/text/LineBreaks.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fribidi.h>

#include <algorithm>
#include <cmath>

#include "engine/text/FontCache.h"
#include "engine/text/sdl/TtfFace.h"

namespace eng {

namespace {

// Bounds each side of the bitmap, and so its memory, to 4096 * 4096 * 4 bytes; text past the edge
// is clipped by paint.
constexpr int kMaxBitmapSide = 4096;

// The surfaces belong to the run until freeLines, while the font is borrowed from FontCache.
// Copying a Run copies the bare pointers, so the surfaces are filled in only after splitting and
// reordering are done.
struct Run {
    size_t start, end;  // code point range in the paragraph
    int level;
    TextScript script;
    SDL_Surface* fill = nullptr;
    SDL_Surface* outline = nullptr;
    TTF_Font* font = nullptr;
};

// ascent is the distance from the line's top to the baseline that its runs share.
struct Line {
    std::vector<Run> runs;  // visual order
    int width = 0, ascent = 0, height = 0;
    bool rtl = false;
};

// These are ISO 15924 codes for the shaper. Kana and Hangul are classed as CJK too, so they are
// shaped under Hani as well.
const char* scriptTag(TextScript script) {
    switch (script) {
    case TextScript::Arabic:
        return "Arab";
    case TextScript::CJK:
        return "Hani";
    default:
        return "Latn";
    }
}

// Changes the shared face in place: a later call for the same file and size overrides the script
// and direction set here. The outline goes back to 0 so that sizes and metrics are those of the
// plain glyphs.
TTF_Font* prepareFont(const TextStyle& style, TextScript script, bool rtl) {
    FontCache::Face* face = FontCache::shared().fontFor(style.fontName, style.pixelSize, script);
    if (!face) return nullptr;
    TTF_Font* font = face->ttf;
    TTF_SetFontScriptName(font, scriptTag(script));
    TTF_SetFontDirection(font, rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    // (Setting it, even to what it is, would empty the glyph cache.)
    if (TTF_GetFontOutline(font) != 0) TTF_SetFontOutline(font, 0);
    return font;
}

// A no-break space is not in the list, so it keeps its width at the end of a line.
bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// Per code point: embedding level and script (neutrals take their
// neighbours' script).
struct Paragraph {
    std::u32string text;
    std::vector<int> levels;
    std::vector<TextScript> scripts;
    bool rtl = false;
};

void analyse(Paragraph& p) {
    size_t n = p.text.size();
    p.levels.assign(n, 0);
    p.scripts.assign(n, TextScript::Latin);
    if (n == 0) return;
    std::vector<FriBidiChar> chars(p.text.begin(), p.text.end());
    std::vector<FriBidiCharType> types(n);
    std::vector<FriBidiBracketType> brackets(n);
    std::vector<FriBidiLevel> levels(n);
    fribidi_get_bidi_types(chars.data(), static_cast<FriBidiStrIndex>(n), types.data());
    fribidi_get_bracket_types(chars.data(), static_cast<FriBidiStrIndex>(n), types.data(), brackets.data());
    // ON lets the first strong character decide the paragraph's direction; without one it becomes
    // left to right.
    FriBidiParType base = FRIBIDI_PAR_ON;
    // The result is the highest level plus one, so 0 means failure; the text is then treated as
    // plain left to right.
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), static_cast<FriBidiStrIndex>(n), &base,
                                            levels.data()) == 0) {
        std::fill(levels.begin(), levels.end(), 0);
        base = FRIBIDI_PAR_LTR;
    }
    p.rtl = FRIBIDI_IS_RTL(base);
    for (size_t i = 0; i < n; ++i) p.levels[i] = levels[i];

    std::vector<bool> neutral(n);
    for (size_t i = 0; i < n; ++i) {
        bool nt;
        p.scripts[i] = scriptOfCodepoint(p.text[i], nt);
        neutral[i] = nt;
    }
    // Neutrals follow the previous strong character, leading ones the first.
    int last = -1;
    for (size_t i = 0; i < n; ++i) {
        if (!neutral[i]) {
            last = static_cast<int>(i);
        } else if (last >= 0) {
            p.scripts[i] = p.scripts[last];
        }
    }
    // Leading neutrals look ahead instead: in "(48関" the bracket and both digits become CJK. With
    // no strong character firstStrong reaches n and the whole text is Latin.
    size_t firstStrong = 0;
    while (firstStrong < n && neutral[firstStrong]) ++firstStrong;
    TextScript lead = firstStrong < n ? p.scripts[firstStrong] : TextScript::Latin;
    for (size_t i = 0; i < firstStrong && i < n; ++i) p.scripts[i] = lead;
}

// Splits [start, end) into runs of equal level and script, logical order.
std::vector<Run> splitRuns(const Paragraph& p, size_t start, size_t end) {
    std::vector<Run> runs;
    for (size_t i = start; i < end; ++i) {
        // The level matters besides the script: digits inside Arabic text take the Arabic script
        // but sit at an even level, so they form a run of their own that is shaped left to right.
        if (runs.empty() || runs.back().level != p.levels[i] || runs.back().script != p.scripts[i]) {
            runs.push_back(Run{i, i + 1, p.levels[i], p.scripts[i]});
        } else {
            runs.back().end = i + 1;
        }
    }
    return runs;
}

// Adds up the widths of the runs, each shaped alone as it will be when drawn. A run without a
// font, or one that cannot be sized, counts as 0.
int measure(const Paragraph& p, size_t start, size_t end, const TextStyle& style) {
    int total = 0;
    for (const Run& run : splitRuns(p, start, end)) {
        TTF_Font* font = prepareFont(style, run.script, run.level & 1);
        if (!font) continue;
        std::string text = encodeUtf8(p.text.substr(run.start, run.end - run.start));
        int w = 0, h = 0;
        if (TTF_SizeUTF8(font, text.c_str(), &w, &h) == 0) total += w;
    }
    return total;
}

// The pieces a line is filled with: from one preferred break to the next
// (LineBreaks), a piece wider than the line split at its other allowed
// breaks.
std::vector<std::pair<size_t, size_t>> pieces(const std::vector<bool>& at, size_t from, size_t to) {
    std::vector<std::pair<size_t, size_t>> out;
    size_t start = from;
    for (size_t i = from; i < to; ++i) {
        // The last position closes a piece even when no break is marked there, so the pieces cover
        // the range without gaps.
        if (at[i] || i + 1 == to) {
            out.emplace_back(start, i + 1);
            start = i + 1;
        }
    }
    return out;
}

// Lines of [start, end) ranges, trailing spaces excluded.
std::vector<std::pair<size_t, size_t>> wrap(const Paragraph& p, const TextStyle& style, int maxWidth) {
    std::vector<std::pair<size_t, size_t>> lines;
    size_t n = p.text.size();
    // A width of 0 means no wrapping. An empty paragraph still yields one empty range, which keeps
    // a blank line in the output.
    if (maxWidth <= 0 || n == 0) {
        lines.emplace_back(0, n);
    } else {
        const LineBreaks breaks = lineBreaks(p.text, Device::getLanguage());
        std::vector<std::pair<size_t, size_t>> units;
        for (const auto& word : pieces(breaks.preferred, 0, n)) {
            if (measure(p, word.first, word.second, style) <= maxWidth) {
                units.push_back(word);
                continue;
            }
            // A part that is still too wide has no break left inside it; it gets a line of its own
            // and sticks out, which renderText reports as an overflow.
            for (const auto& part : pieces(breaks.allowed, word.first, word.second)) units.push_back(part);
        }
        size_t lineStart = 0;
        int width = 0;
        for (const auto& w : units) {
            size_t visibleEnd = w.second;
            while (visibleEnd > w.first && isSpace(p.text[visibleEnd - 1])) --visibleEnd;
            int visible = measure(p, w.first, visibleEnd, style);
            // Two widths are needed because trailing spaces may hang over the edge: visible
            // decides whether the unit fits, full moves the position on.
            int full = visibleEnd == w.second ? visible : measure(p, w.first, w.second, style);
            // With maxWidth 100 and 60 used, a word of 38 plus a space of 5 fits (98) and leaves
            // width at 103, so the next visible word starts a new line. The first test keeps a too
            // wide unit from producing an empty line before it.
            if (w.first > lineStart && width + visible > maxWidth) {
                lines.emplace_back(lineStart, w.first);
                lineStart = w.first;
                width = 0;
            }
            width += full;
        }
        lines.emplace_back(lineStart, n);
    }
    for (auto& line : lines) {
        while (line.second > line.first && isSpace(p.text[line.second - 1])) --line.second;
    }
    return lines;
}

// Unicode rule L2: from the highest level down to the lowest odd one,
// reverse every sequence of runs at that level or above.
void reorder(std::vector<Run>& runs) {
    if (runs.empty()) return;
    // 1000 lies above any bidi level, so a line without odd levels skips the loop and keeps its
    // order.
    int highest = 0, lowestOdd = 1000;
    for (const Run& r : runs) {
        highest = std::max(highest, r.level);
        if (r.level & 1) lowestOdd = std::min(lowestOdd, r.level);
    }
    // Logical levels 1, 2, 1 (Arabic, number, Arabic): level 2 reverses the number's run alone,
    // level 1 reverses all three, and the last Arabic run ends up leftmost. Only whole runs move;
    // the glyph order inside a run comes from the font's direction.
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        size_t i = 0;
        while (i < runs.size()) {
            if (runs[i].level >= level) {
                size_t j = i;
                while (j < runs.size() && runs[j].level >= level) ++j;
                std::reverse(runs.begin() + static_cast<long>(i), runs.begin() + static_cast<long>(j));
                i = j;
            } else {
                ++i;
            }
        }
    }
}

// Takes over the surface: it is either returned as it is or freed after the conversion. Null comes
// back for null or a failed conversion.
SDL_Surface* toArgb(SDL_Surface* s) {
    if (!s) return nullptr;
    if (s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return converted;
}

SDL_Surface* renderRun(TTF_Font* font, const std::string& text, int outline) {
    // White because only the alpha is used later; one surface can thus be painted in both the
    // shadow's and the outline's colour.
    SDL_Color white{255, 255, 255, 255};
    // Setting the outline empties the font's glyph cache, even when it is
    // set to the width it has: the next measure or run would load and hint
    // every glyph again.
    const int before = TTF_GetFontOutline(font);
    if (outline != before) TTF_SetFontOutline(font, outline);
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), white);
    if (outline != before) TTF_SetFontOutline(font, before);
    return toArgb(s);
}

// Paints the coverage (alpha) of `src` in `color` over the bitmap at (x, y).
void paint(TextBitmap& out, SDL_Surface* src, int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (!src || a == 0) return;
    SDL_LockSurface(src);
    for (int sy = 0; sy < src->h; ++sy) {
        int dy = y + sy;
        if (dy < 0 || dy >= out.height) continue;
        // Rows are stepped by pitch in bytes, which may be larger than the width times 4.
        const uint32_t* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) + sy * src->pitch);
        for (int sx = 0; sx < src->w; ++sx) {
            int dx = x + sx;
            if (dx < 0 || dx >= out.width) continue;
            // In ARGB8888 the alpha is the top byte of the 32-bit value on any byte order. It is
            // scaled by the colour's own alpha.
            float sa = static_cast<float>(row[sx] >> 24) / 255.0f * static_cast<float>(a) / 255.0f;
            // Skipping zero coverage also keeps oa above 0 for the division below.
            if (sa <= 0) continue;
            uint8_t* d = &out.rgba[(static_cast<size_t>(dy) * out.width + dx) * 4];
            float da = d[3] / 255.0f;
            // Source-over blending with colours that are not premultiplied. White at 0.5 over
            // opaque black gives oa = 1 and a channel of 127.5, rounded to 128; over an empty
            // pixel the colour stays exact and just the alpha is 0.5.
            float oa = sa + da * (1 - sa);
            auto mix = [&](uint8_t sc, uint8_t dc) {
                return static_cast<uint8_t>(std::lround((sc * sa + dc * da * (1 - sa)) / oa));
            };
            d[0] = mix(r, d[0]);
            d[1] = mix(g, d[1]);
            d[2] = mix(b, d[2]);
            d[3] = static_cast<uint8_t>(std::lround(oa * 255));
        }
    }
    SDL_UnlockSurface(src);
}

// Must come after the last paint, and on each way out of renderText once runs have been rendered.
void freeLines(std::vector<Line>& lines) {
    for (Line& line : lines) {
        for (Run& run : line.runs) {
            if (run.fill) SDL_FreeSurface(run.fill);
            if (run.outline) SDL_FreeSurface(run.outline);
        }
    }
    lines.clear();
}

}  // namespace

// Decodes strictly: a stray, truncated, overlong, surrogate or out-of-range sequence becomes
// U+FFFD and skips one byte, so decoding resumes at the next one. C0 80 therefore gives two
// U+FFFD.
std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        int extra;
        if (c < 0x80) {
            cp = c;
            extra = 0;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= n || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E3 81 82 goes 3, then 3 * 64 + 1 = 193, then
            // 193 * 64 + 2 = 0x3042.
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        if (!ok || (extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) ||
            cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

// The reverse of decodeUtf8, without checks of its own: it relies on code points up to 0x10FFFF,
// which decodeUtf8 guarantees.
std::string encodeUtf8(const std::u32string& text) {
    std::string out;
    for (char32_t cp : text) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// Runs the same analysis, splitting and reordering as renderText but needs no font. The string
// counts as one paragraph and one line, and the result reads left to right as on screen.
std::vector<VisualRun> visualRuns(const std::string& utf8Line) {
    Paragraph p;
    p.text = decodeUtf8(utf8Line);
    analyse(p);
    std::vector<Run> runs = splitRuns(p, 0, p.text.size());
    reorder(runs);
    std::vector<VisualRun> out;
    for (const Run& run : runs) {
        out.push_back(
            VisualRun{encodeUtf8(p.text.substr(run.start, run.end - run.start)), (run.level & 1) != 0, run.script});
    }
    return out;
}

// Fails only when the main font is missing; an empty bitmap is a success. The line count and the
// overflow flag are set in that case too.
bool renderText(const std::string& utf8, const TextStyle& style, TextBitmap& out) {
    out = TextBitmap();
    TTF_Font* mainFont = prepareFont(style, TextScript::Latin, false);
    if (!mainFont) return false;
    int pad = std::max(0, style.outline);
    int shadowX = style.shadow ? std::abs(style.shadowDx) : 0;
    int shadowY = style.shadow ? std::abs(style.shadowDy) : 0;
    // Room for the outline on both sides and for the shadow is taken off first: box 200, outline
    // 2, shadow 3 wraps at 193. The minimum of 1 matters since 0 would turn wrapping off.
    int wrapWidth = style.boxWidth > 0 ? std::max(1, style.boxWidth - 2 * pad - shadowX) : 0;

    std::u32string all = decodeUtf8(utf8);
    std::vector<Line> lines;
    size_t begin = 0;
    bool firstParagraph = true;
    // The <= lets empty text, and the end after a final line feed, pass once more: "" gives one
    // line and "a\n" gives two.
    while (begin <= all.size()) {
        size_t nl = all.find(U'\n', begin);
        if (nl == std::u32string::npos) nl = all.size();
        Paragraph p;
        p.text = all.substr(begin, nl - begin);
        analyse(p);
        if (firstParagraph) out.rightToLeft = p.rtl;
        firstParagraph = false;
        for (const auto& range : wrap(p, style, wrapWidth)) {
            Line line;
            line.rtl = p.rtl;
            // Starting from the main font's metrics gives a line without runs its normal height.
            line.ascent = TTF_FontAscent(mainFont);
            int descent = -TTF_FontDescent(mainFont);
            line.height = TTF_FontLineSkip(mainFont);
            line.runs = splitRuns(p, range.first, range.second);
            reorder(line.runs);
            for (Run& run : line.runs) {
                run.font = prepareFont(style, run.script, run.level & 1);
                if (!run.font) continue;
                std::string text = encodeUtf8(p.text.substr(run.start, run.end - run.start));
                run.fill = renderRun(run.font, text, 0);
                if (pad > 0) run.outline = renderRun(run.font, text, pad);
                if (run.fill) line.width += run.fill->w;
                line.ascent = std::max(line.ascent, TTF_FontAscent(run.font));
                descent = std::max(descent, -TTF_FontDescent(run.font));
                line.height = std::max(line.height, TTF_FontLineSkip(run.font));
            }
            // Mixed faces can need more than either one's line skip: an ascent of 20 from one and
            // a descent of 8 from another take 28, even if both skips are 25.
            line.height = std::max(line.height, line.ascent + descent);
            lines.push_back(std::move(line));
        }
        if (nl == all.size()) break;
        begin = nl + 1;
    }
    out.lines = static_cast<int>(lines.size());

    int textWidth = 0, textHeight = 0;
    for (const Line& line : lines) {
        textWidth = std::max(textWidth, line.width);
        textHeight += line.height;
    }
    // Tested on the sizes wanted, before the box or the side limit cuts them.
    out.overflows = (style.boxWidth > 0 && textWidth + 2 * pad + shadowX > style.boxWidth) ||
                    (style.boxHeight > 0 && textHeight + 2 * pad + shadowY > style.boxHeight);
    out.width = style.boxWidth > 0 ? style.boxWidth : textWidth + 2 * pad + shadowX;
    out.height = style.boxHeight > 0 ? style.boxHeight : textHeight + 2 * pad + shadowY;
    out.width = std::min(std::max(out.width, 0), kMaxBitmapSide);
    out.height = std::min(std::max(out.height, 0), kMaxBitmapSide);
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    if (out.width == 0 || out.height == 0) {
        freeLines(lines);
        return true;
    }

    int innerHeight = out.height - 2 * pad - shadowY;
    int y = pad;
    // innerHeight - textHeight goes negative for text that is too tall: 40 against 50 moves the
    // start up by 5, so it is cut at top and bottom alike.
    if (style.vAlign == TextVAlign::Center) y += (innerHeight - textHeight) / 2;
    if (style.vAlign == TextVAlign::Bottom) y += innerHeight - textHeight;
    int innerWidth = out.width - 2 * pad - shadowX;
    // A shadow to the left or above needs its room before the text. With shadowDx -3 the text
    // moves 3 to the right and the shadow starts at pad; a positive offset uses the room left on
    // the far side.
    int shadowLeft = style.shadow && style.shadowDx < 0 ? shadowX : 0;
    int shadowTop = style.shadow && style.shadowDy < 0 ? shadowY : 0;
    for (Line& line : lines) {
        TextHAlign align = style.hAlign;
        // Right-to-left paragraphs start at the right edge.
        if (line.rtl && align == TextHAlign::Left)
            align = TextHAlign::Right;
        else if (line.rtl && align == TextHAlign::Right)
            align = TextHAlign::Left;
        int x = pad + shadowLeft;
        if (align == TextHAlign::Center) x += (innerWidth - line.width) / 2;
        if (align == TextHAlign::Right) x += innerWidth - line.width;
        for (Run& run : line.runs) {
            if (!run.fill) continue;
            // Puts the runs on one baseline: a face with ascent 16 in a line with ascent 20 starts
            // 4 pixels lower.
            int ry = y + shadowTop + line.ascent - TTF_FontAscent(run.font);
            if (style.shadow) {
                const Color4B& c = style.shadowColor;
                // The shadow follows the outlined shape when there is one. That surface is larger
                // by pad on each side, hence the shift back by pad here and for the outline
                // itself.
                SDL_Surface* shape = run.outline ? run.outline : run.fill;
                int off = run.outline ? pad : 0;
                paint(out, shape, x - off + style.shadowDx, ry - off + style.shadowDy, c.r, c.g, c.b, c.a);
            }
            if (run.outline) {
                const Color3B& c = style.outlineColor;
                paint(out, run.outline, x - pad, ry - pad, c.r, c.g, c.b, 255);
            }
            paint(out, run.fill, x, ry, style.fill.r, style.fill.g, style.fill.b, 255);
            // Advances by the fill's width, the same sum that line.width was built from; the
            // outline may overlap its neighbours.
            x += run.fill->w;
        }
        y += line.height;
    }
    freeLines(lines);
    return true;
}

}  // namespace eng
