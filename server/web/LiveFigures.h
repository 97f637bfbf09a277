// LiveFigures.h: what the server core knows right now, for the web page.
#pragma once

#include <optional>

namespace web {

/** Answered by the server core; cheap and thread-safe. None: the core does not count it. */
class LiveFigures {
public:
    virtual ~LiveFigures() = default;
    virtual std::optional<int> playersOnline() const = 0;
    virtual std::optional<int> roomsPlaying() const = 0;
};

}  // namespace web
