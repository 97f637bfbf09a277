// StatusLine.h: one line of text the platform's host shows over every scene, and the same line
// turned into a small text field when the host asks the player to type something.
//
// The loop owner routes keys here first: while a line is asked for, typed text, backspace, enter
// and escape belong to it and never reach the game. The answer ("" when given up) goes to the
// answer handler. Drawn by the director after the running scene, at the top of the design space.
#pragma once

#include <functional>
#include <string>

#include "engine/core/EventDispatcher.h"
#include "engine/core/Ref.h"

namespace eng {

class Node;
class Renderer;

class StatusLine {
public:
    static StatusLine& instance();

    // "" hides the line (unless a line is being asked for).
    void setText(const std::string& utf8);
    const std::string& text() const { return text_; }

    // Starts asking for a line of at most maxChars characters (UTF-8 code points); a second ask
    // replaces the first.
    void ask(const std::string& prompt, int maxChars);
    bool asking() const { return asking_; }
    void type(const std::string& utf8);
    void erase();
    void submit();
    void giveUp();
    const std::string& typed() const { return typed_; }
    // While asking, every key press belongs to the line (enter submits, back gives up, the rest
    // types through text events); true when the key was taken from the game.
    bool takeKey(KeyCode key);

    // What the line shows now: the status text, or "prompt: typed_" while asking.
    std::string shown() const;

    void setAnswerHandler(std::function<void(const std::string&)> handler) { answer_ = std::move(handler); }
    // Told of every change of what is shown: ("status", text) and ("ask", prompt).
    void setObserver(std::function<void(const char*, const std::string&)> observer) {
        observer_ = std::move(observer);
    }

    // Draws the line as a band hanging from `top`, from `left` over `width` (design points).
    void draw(Renderer& renderer, float left, float top, float width);
    // Back to nothing shown, no handlers, no node (tests and the end of a run).
    void reset();

private:
    StatusLine() = default;
    void finish(const std::string& answer);
    void changed();

    std::string text_;
    std::string prompt_;
    std::string typed_;
    int maxChars_ = 0;
    bool asking_ = false;
    std::function<void(const std::string&)> answer_;
    std::function<void(const char*, const std::string&)> observer_;
    RefPtr<Node> band_;
    std::string bandText_;
};

}  // namespace eng
