// LiveFigures.h: what the server core knows right now, for the web page.
#pragma once

namespace web {

/** Answered by the server core; cheap and thread-safe. */
class LiveFigures {
public:
    virtual ~LiveFigures() = default;
    virtual int playersOnline() const = 0;
    virtual int roomsPlaying() const = 0;
};

}  // namespace web
