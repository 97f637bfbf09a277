// TextRaster.cpp
#include "engine/backends/sdl/TextRaster.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <vector>

#include "engine/platform/Utf8.h"

namespace eng {
namespace {

// Lays a text out and draws it in white on a transparent surface. The text is decoded into glyphs
// that each carry the index of their face, split at line breaks and wrapped to the width.
// Neighbouring glyphs of one face are then joined into runs, which are the unit for both measuring
// and drawing. All lines are measured before the surface is made, since its size must be known
// first. The surface goes to the caller, who has to free it.
struct Glyph {
    char32_t c;
    std::string utf8;
    std::size_t face;
};

struct Run {
    std::size_t face;
    std::string text;
};

using Line = std::vector<Glyph>;

// Characters of scripts written without spaces: a line may break before each one.
bool breaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Joins the glyphs of the half-open range from..to: faces 0, 0, 1, 0 give three runs, because a
// face that returns later starts a new run.
std::vector<Run> runsOf(const Line& line, std::size_t from, std::size_t to) {
    std::vector<Run> runs;
    for (std::size_t i = from; i < to; ++i) {
        if (runs.empty() || runs.back().face != line[i].face) runs.push_back({line[i].face, ""});
        runs.back().text += line[i].utf8;
    }
    return runs;
}

int widthOf(const FontChain& chain, const std::vector<Run>& runs) {
    int total = 0;
    for (const Run& run : runs) {
        int w = 0, h = 0;
        // A run that SDL_ttf cannot measure adds nothing to the width.
        if (TTF_SizeUTF8(chain.face(run.face), run.text.c_str(), &w, &h) == 0) total += w;
    }
    return total;
}

int widthOf(const FontChain& chain, const Line& line, std::size_t from, std::size_t to) {
    return widthOf(chain, runsOf(line, from, to));
}

// Where a line may break: before a character after a space, or before one that breaks anywhere.
bool breakBefore(const Line& line, std::size_t i) {
    if (i == 0) return false;
    return line[i - 1].c == ' ' || breaksAnywhere(line[i].c) || breaksAnywhere(line[i - 1].c);
}

// Greedy filling: as many words as fit; a word wider than the width alone is cut where it overflows.
std::vector<Line> wrap(const FontChain& chain, const Line& line, int width) {
    // An empty line measures 0 and returns here as one empty line, so blank lines survive
    // wrapping.
    if (width <= 0 || widthOf(chain, line, 0, line.size()) <= width) return {line};
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < line.size()) {
        // Each line takes at least one glyph, even one wider than the width; otherwise start would
        // not advance and the loop would not end. lastBreak equal to start means no break was
        // found yet.
        std::size_t end = start + 1, lastBreak = start;
        while (end < line.size() && widthOf(chain, line, start, end + 1) <= width) {
            ++end;
            if (end < line.size() && breakBefore(line, end)) lastBreak = end;
        }
        // With room for four equal glyphs, "ab cd" fills up to "ab c", then falls back to the
        // break at index 3, giving "ab " and "cd".
        if (end < line.size() && lastBreak > start) end = lastBreak;
        lines.emplace_back(line.begin() + static_cast<std::ptrdiff_t>(start),
                           line.begin() + static_cast<std::ptrdiff_t>(end));
        // Spaces after the cut are skipped, so a continuation line does not begin with blanks; the
        // first line keeps its leading ones.
        start = end;
        while (start < line.size() && line[start].c == ' ') ++start;
    }
    return lines;
}

std::vector<Line> linesOf(const FontChain& chain, const std::string& text) {
    // Starting with one line means that "a" gives one line and "a\n" gives two, the second empty.
    std::vector<Line> lines(1);
    std::size_t pos = 0, previousFace = 0;
    char32_t c = 0;
    while (pos < text.size()) {
        std::size_t at = pos;
        if (!utf8::next(text, pos, c)) c = utf8::kReplacement;
        if (c == '\n') {
            lines.emplace_back();
            continue;
        }
        if (c == '\r') continue;
        // The face of the preceding character is passed along as well, and it carries over line
        // breaks.
        previousFace = chain.faceFor(c, previousFace);
        lines.back().push_back({c, text.substr(at, pos - at), previousFace});
    }
    return lines;
}

}  // namespace

SDL_Surface* rasteriseText(const FontChain& chain, const std::string& text, int wrapWidth) {
    if (text.empty() || chain.empty()) return nullptr;
    std::vector<Line> lines;
    for (const Line& line : linesOf(chain, text))
        for (Line& part : wrap(chain, line, wrapWidth)) lines.push_back(std::move(part));

    // The layout of one line, kept from the measuring pass for the drawing pass.
    struct Placed {
        std::vector<Run> runs;
        int ascent = 0, height = 0;
    };
    std::vector<Placed> placed;
    // A width of at least 1 keeps the surface valid when the text has only blank lines.
    int width = 1, height = 0;
    for (const Line& line : lines) {
        Placed p{runsOf(line, 0, line.size())};
        // Faces differ in their ascent and descent: the line holds the tallest of each.
        std::vector<std::size_t> faces{0};
        // Face 0 is already in the list, so a blank line, which has no runs, still gets a height.
        for (const Run& run : p.runs) faces.push_back(run.face);
        int descent = 0, skip = 0;
        for (std::size_t face : faces) {
            p.ascent = std::max(p.ascent, TTF_FontAscent(chain.face(face)));
            // SDL_ttf gives the descent as a negative number below the baseline: -6 counts as 6
            // here.
            descent = std::max(descent, -TTF_FontDescent(chain.face(face)));
            skip = std::max(skip, TTF_FontLineSkip(chain.face(face)));
        }
        // With a skip of 24, an ascent of 20 and a descent of 6 the line is 26 high, so tall faces
        // do not run into the next line.
        p.height = std::max(skip, p.ascent + descent);
        width = std::max(width, widthOf(chain, p.runs));
        height += p.height;
        placed.push_back(std::move(p));
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, std::max(1, height), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    // The clear pixels are white too, so smoothing at glyph edges does not mix in a dark colour.
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 255, 255, 255, 0));
    int y = 0;
    for (const Placed& line : placed) {
        int x = 0;
        for (const Run& run : line.runs) {
            TTF_Font* face = chain.face(run.face);
            SDL_Surface* drawn =
                TTF_RenderUTF8_Blended(face, run.text.c_str(), SDL_Color{255, 255, 255, 255});
            if (!drawn) continue;
            // Runs sit side by side, so each is copied as it is, its transparent edges included.
            SDL_SetSurfaceBlendMode(drawn, SDL_BLENDMODE_NONE);
            // Puts all runs on one baseline: in a line with ascent 20, a face with ascent 15
            // starts 5 pixels lower.
            SDL_Rect to{x, y + line.ascent - TTF_FontAscent(face), drawn->w, drawn->h};
            SDL_BlitSurface(drawn, nullptr, surface, &to);
            x += drawn->w;
            SDL_FreeSurface(drawn);
        }
        y += line.height;
    }
    return surface;
}

}  // namespace eng
