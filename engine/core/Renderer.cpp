// Renderer.cpp
#include "engine/core/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Texture.h"

namespace eng {

// Queues quads and custom commands, then draws them in global z-order. present() sorts the queue,
// collect() flattens it into plain draws with a fingerprint and a box each, and damage() compares
// these with the last recorded frame to choose between no drawing, a partial frame and a whole
// one. flush() is the direct way: it sorts and sends the commands to the device with no comparison
// and no frame begin or end. Both empty the queue. Custom commands draw through device_, which
// collect() replaces for a while to capture their output.
void Renderer::addQuad(float globalZ, const QuadCommand& quad) {
    commands_.push_back({globalZ, commands_.size(), quad, RefPtr<Texture2D>(quad.texture), {}});
}

void Renderer::addCustom(float globalZ, std::function<void(Renderer&)> command) {
    // A filled custom function is what marks this kind of command; addQuad() leaves it empty.
    commands_.push_back({globalZ, commands_.size(), {}, {}, std::move(command)});
}

void Renderer::drawLine(Vec2 from, Vec2 to, float width, Color4B color) {
    // Goes to whichever device is current, so during collect() the line is recorded rather than
    // drawn.
    if (device_) device_->drawLine(from, to, width, color);
}

namespace {

uint64_t hashBytes(uint64_t hash, const void* data, std::size_t n) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

// FNV-1a over everything that decides a draw's pixels; corners on the pixel grid when one is given.
uint64_t printOf(const QuadCommand& q, bool line, float grid) {
    uint64_t hash = 14695981039346656037ull;
    uint64_t texture = q.texture ? q.texture->serial() : 0;
    uint8_t flags[4] = {q.rotated, q.flipX, q.flipY, line};
    hash = hashBytes(hash, &texture, sizeof texture);
    hash = hashBytes(hash, &q.textureRect, sizeof q.textureRect);
    hash = hashBytes(hash, flags, sizeof flags);
    if (grid > 0) {
        for (const Vec2& c : q.corners) {
            // Rounding hides movement too small to matter: with a grid of 2, x values 10.1 and
            // 10.2 both become 20 and match, while 10.3 becomes 21 and counts as a change.
            long xy[2] = {std::lround(c.x * grid), std::lround(c.y * grid)};
            hash = hashBytes(hash, xy, sizeof xy);
        }
    } else {
        hash = hashBytes(hash, q.corners, sizeof q.corners);
    }
    return hashBytes(hash, &q.color, sizeof q.color);
}

// Needs at least one point. The margin is added on both sides: x values 0 and 10 with margin 2
// give a box from -2 to 12.
Rect bounds(const Vec2* points, int n, float margin) {
    float x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
    for (int i = 1; i < n; ++i) {
        x0 = std::min(x0, points[i].x);
        x1 = std::max(x1, points[i].x);
        y0 = std::min(y0, points[i].y);
        y1 = std::max(y1, points[i].y);
    }
    return Rect(x0 - margin, y0 - margin, x1 - x0 + 2 * margin, y1 - y0 + 2 * margin);
}

Rect unite(const Rect& a, const Rect& b) {
    // An empty first box adds nothing, which lets damage() start from Rect(). Only the first
    // argument is tested, so the running total has to be passed there.
    if (a.size.width <= 0 || a.size.height <= 0) return b;
    float x0 = std::min(a.origin.x, b.origin.x), y0 = std::min(a.origin.y, b.origin.y);
    float x1 = std::max(a.origin.x + a.size.width, b.origin.x + b.size.width);
    float y1 = std::max(a.origin.y + a.size.height, b.origin.y + b.size.height);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool overlaps(const Rect& a, const Rect& b) {
    // The comparisons are strict, so boxes that merely share an edge do not overlap.
    return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
           a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
}

// Takes what custom commands draw as draws of their own.
class CollectingDevice : public RenderDevice {
public:
    // The two lists run in parallel, one entry each per draw, and must outlive this object because
    // it keeps references to them.
    explicit CollectingDevice(std::vector<QuadCommand>& quads, std::vector<bool>& lines)
        : quads_(quads), lines_(lines) {}
    void beginFrame(Color4B) override {}
    void drawQuad(const QuadCommand& quad) override {
        quads_.push_back(quad);
        lines_.push_back(false);
    }
    void drawLine(Vec2 from, Vec2 to, float width, Color4B color) override {
        QuadCommand line;
        line.corners[0] = from;
        line.corners[1] = to;
        line.textureRect = Rect(0, 0, width, 0);  // the width rides in the unused rect
        line.color = color;
        quads_.push_back(line);
        lines_.push_back(true);
    }
    void endFrame() override {}

private:
    std::vector<QuadCommand>& quads_;
    std::vector<bool>& lines_;
};

// Filtering and anti-aliasing reach a little past a draw's own corners.
constexpr float kBleed = 2;
// Past this share of the screen a whole frame is as cheap as a partial one.
constexpr float kWholeFrameShare = 0.6f;

}  // namespace

void Renderer::sort() {
    // Stability keeps submission order for equal values: A, B, C with z 0, 1, 0 come out as A, C,
    // B.
    std::stable_sort(commands_.begin(), commands_.end(),
                     [](const Command& a, const Command& b) { return a.globalZ < b.globalZ; });
}

std::vector<Renderer::Draw> Renderer::collect() {
    std::vector<QuadCommand> quads;
    std::vector<bool> lines;
    CollectingDevice collector(quads, lines);
    RenderDevice* real = device_;
    // Custom commands receive this renderer, so the swap sends their drawing to the collector; the
    // real device must be back before present() draws.
    device_ = &collector;
    for (Command& command : commands_) {
        if (command.custom)
            command.custom(*this);
        else
            collector.drawQuad(command.quad);
    }
    device_ = real;
    std::vector<Draw> draws(quads.size());
    for (std::size_t i = 0; i < quads.size(); ++i) {
        Draw& d = draws[i];
        d.line = lines[i];
        d.quad = quads[i];
        // Holds the texture, since present() clears the commands and their references before it
        // draws.
        d.keep = RefPtr<Texture2D>(quads[i].texture);
        d.print = printOf(d.quad, d.line, pixelsPerPoint_);
        // A line uses two corners and carries its width in textureRect, so a width of 4 widens its
        // box by 6 on each side.
        d.box = d.line ? bounds(d.quad.corners, 2, d.quad.textureRect.size.width + kBleed)
                       : bounds(d.quad.corners, 4, kBleed);
    }
    return draws;
}

// Returns whether anything must be drawn. When whole is set, out is left untouched; otherwise it
// becomes the area that changed. Draws are compared by position in the list, so a different count
// forces a whole frame.
bool Renderer::damage(const std::vector<Draw>& draws, Color4B clear, Rect& out, bool& whole) const {
    whole = !shown_ || draws.size() != shownDraws_.size() || clear.r != shownClear_.r ||
            clear.g != shownClear_.g || clear.b != shownClear_.b || clear.a != shownClear_.a;
    if (whole) return true;
    out = Rect();
    bool changed = false;
    for (std::size_t i = 0; i < draws.size(); ++i) {
        if (draws[i].print == shownDraws_[i].print) continue;
        changed = true;
        // Both boxes count, because the old place must be repainted too: a quad moving from x
        // 0..10 to 20..30 marks -2..32, bleed included.
        out = unite(unite(out, shownDraws_[i].box), draws[i].box);
    }
    return changed;
}

// Returns false only when skipping is on and nothing changed; the device is then left alone,
// though the queue has been emptied.
bool Renderer::present(Color4B clear) {
    sort();
    std::vector<Draw> draws = collect();
    // Counts queued commands, not draws; one custom command may produce several.
    lastCount_ = commands_.size();
    commands_.clear();
    Rect area;
    bool whole = true;
    if (skipUnchanged_ && !damage(draws, clear, area, whole)) return false;
    if (skipUnchanged_) {
        shown_ = true;
        shownClear_ = clear;
        shownDraws_.clear();
        for (const Draw& d : draws) shownDraws_.push_back({d.print, d.box});
    }
    if (!device_) return true;
    bool partial = false;
    if (!whole) {
        float screen = 0;
        // The largest draw box stands in for the screen size. If it covers 10000 square units, a
        // partial frame is tried only for a changed area below 6000, and a device that declines
        // gets a whole frame instead.
        for (const Draw& d : draws) screen = std::max(screen, d.box.size.width * d.box.size.height);
        partial = area.size.width * area.size.height < kWholeFrameShare * screen &&
                  device_->beginPartialFrame(area, clear);
    }
    if (!partial) device_->beginFrame(clear);
    for (const Draw& d : draws) {
        // Unchanged draws that reach into the area are repeated as well, since they share pixels
        // with what changed.
        if (partial && !overlaps(d.box, area)) continue;
        if (d.line)
            device_->drawLine(d.quad.corners[0], d.quad.corners[1], d.quad.textureRect.size.width,
                              d.quad.color);
        else
            device_->drawQuad(d.quad);
    }
    device_->endFrame();
    return true;
}

void Renderer::flush() {
    sort();
    std::vector<Command> frame;
    // Taking the queue first means commands added by a custom command wait in commands_ for the
    // next pass and do not disturb this loop.
    frame.swap(commands_);
    lastCount_ = frame.size();
    for (Command& command : frame) {
        if (command.custom)
            command.custom(*this);
        else if (device_)
            device_->drawQuad(command.quad);
    }
}

}  // namespace eng
