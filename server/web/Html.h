// Html.h: building the server's pages: escaping and the shared frame.
#pragma once

#include <cstdint>
#include <string>

namespace web {

/** Text safe inside HTML elements and quoted attributes. */
std::string escape(const std::string& text);
/** The page around `body`: title, style sheet, navigation. */
std::string page(const std::string& title, const std::string& body);
/** "2026-12-23 21:40 UTC". */
std::string utcTime(std::int64_t seconds);

}  // namespace web
