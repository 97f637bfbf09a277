// StatusLine.cpp
#include "engine/core/StatusLine.h"

#include "engine/core/Label.h"
#include "engine/core/Node.h"
#include "engine/core/Renderer.h"

namespace eng {
namespace {

// Holds a single shared status text and, while a question is open, a typed answer that takes its
// place on screen. The host's text and key calls change plain strings; draw() reads them through
// shown() and rebuilds its band and label when the resulting string differs from the last one
// built. Enter and Back both end in finish(), which closes the question before it calls the answer
// handler. Typing and erasing work on whole UTF-8 code points, so the typed text is not cut inside
// a character.
struct Look {
    const char* font;
    float fontSize;
    float margin;
    float globalZ;  // above anything a scene draws
    Color4B band;
    Color4B textColor;
};
constexpr Look kLook{"Courier", 14, 5, 1.0e9f, Color4B(0, 0, 0, 200), Color4B(255, 255, 210, 255)};

// UTF-8 bytes after the first of a character have the form 10xxxxxx. For the pair C3 A9, C3 masks
// to C0 and starts a character, while A9 masks to 80 and continues it.
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

std::size_t codePoints(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += isContinuation(c) ? 0 : 1;
    return n;
}

// A dark band as wide as the design space behind its label.
class Band : public Node {
public:
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override {
        Size size = getContentSize();
        QuadCommand quad;
        // The corners go in two rows, bottom pair then top pair, and not around the outline.
        quad.corners[0] = nodeToWorld.apply({0, 0});
        quad.corners[1] = nodeToWorld.apply({size.width, 0});
        quad.corners[2] = nodeToWorld.apply({0, size.height});
        quad.corners[3] = nodeToWorld.apply({size.width, size.height});
        quad.color = kLook.band;
        renderer.addQuad(getGlobalZOrder(), quad);
    }
};

}  // namespace

StatusLine& StatusLine::instance() {
    static StatusLine line;
    return line;
}

void StatusLine::setText(const std::string& utf8) {
    // Setting the same text again stops here, so the observer hears about changes and not about
    // repeated calls.
    if (utf8 == text_) return;
    text_ = utf8;
    if (observer_) observer_("status", text_);
}

// Replacing an open question drops what was typed without calling the answer handler for it. A
// limit of zero or less becomes 1.
void StatusLine::ask(const std::string& prompt, int maxChars) {
    prompt_ = prompt;
    typed_.clear();
    maxChars_ = maxChars > 0 ? maxChars : 1;
    asking_ = true;
    if (observer_) observer_("ask", prompt_);
}

void StatusLine::type(const std::string& utf8) {
    if (!asking_) return;
    for (std::size_t i = 0; i < utf8.size();) {
        // Finds the end of the code point that starts at i, so that its bytes are added or dropped
        // together. The limit is tested against typed_ for each code point: with room for one
        // more, the first printable one is taken and the rest of the input is skipped.
        std::size_t end = i + 1;
        while (end < utf8.size() && isContinuation(static_cast<unsigned char>(utf8[end]))) ++end;
        // Control characters never enter the line; the rest up to the limit does.
        if (static_cast<unsigned char>(utf8[i]) >= 0x20 && utf8[i] != 0x7f &&
            codePoints(typed_) < static_cast<std::size_t>(maxChars_))
            typed_.append(utf8, i, end - i);
        i = end;
    }
}

void StatusLine::erase() {
    if (!asking_ || typed_.empty()) return;
    // Walks back from the last byte to the one that starts the character. For C3 A9 the index goes
    // from 1 to 0, and both bytes are removed.
    std::size_t end = typed_.size() - 1;
    while (end > 0 && isContinuation(static_cast<unsigned char>(typed_[end]))) --end;
    typed_.erase(end);
}

void StatusLine::submit() {
    if (asking_) finish(typed_);
}

void StatusLine::giveUp() {
    if (asking_) finish("");
}

void StatusLine::finish(const std::string& answer) {
    // Cleared before the handler runs, so the handler may call ask() again and its new question
    // stays open.
    asking_ = false;
    // submit() passes typed_ itself by reference, so the answer must be copied before typed_ is
    // cleared.
    std::string given = answer;
    typed_.clear();
    if (answer_) answer_(given);
}

bool StatusLine::takeKey(KeyCode key) {
    if (!asking_) return false;
    if (key == KeyCode::Enter) submit();
    if (key == KeyCode::Back) giveUp();
    return true;
}

std::string StatusLine::shown() const { return asking_ ? prompt_ + ": " + typed_ + "_" : text_; }

void StatusLine::draw(Renderer& renderer, float left, float top, float width) {
    std::string now = shown();
    if (now.empty()) return;
    // The band and label are kept between frames and rebuilt on a text change, which spares laying
    // out the text for every draw.
    if (!band_ || now != bandText_) {
        bandText_ = now;
        band_ = RefPtr<Node>(new Band());
        band_->release();
        Label* label =
            Label::createWithSystemFont(now, kLook.font, kLook.fontSize, Size(width - 2 * kLook.margin, 0));
        if (!label) return;
        label->setAnchorPoint(Vec2(0, 0));
        label->setTextColor(kLook.textColor);
        label->setGlobalZOrder(kLook.globalZ);
        // The wrapped text decides the height, so the label is measured before the band is sized.
        // Text 16 high gives a band of 26; with top at 800 its lower edge is placed at 774.
        Size text = label->getContentSizeNow();
        float height = text.height + 2 * kLook.margin;
        label->setPosition(kLook.margin, kLook.margin);
        band_->setContentSize(Size(width, height));
        band_->setPosition(left, top - height);
        band_->setGlobalZOrder(kLook.globalZ);
        band_->addChild(label);
    }
    // The band belongs to no scene, so it is visited directly here, and the identity transform
    // makes its position count as design points.
    band_->visit(renderer, AffineTransform::identity());
}

void StatusLine::reset() {
    text_.clear();
    prompt_.clear();
    typed_.clear();
    asking_ = false;
    answer_ = nullptr;
    observer_ = nullptr;
    band_.reset();
    bandText_.clear();
}

}  // namespace eng
