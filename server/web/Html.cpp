// Html.cpp: escaping and the page frame.
#include "web/Html.h"

#include <ctime>

namespace web {

// Turns plain data into pieces of HTML: a single pass replaces the characters that have a meaning
// in markup, one function wraps a finished body in the shared frame, and one formats a time. Since
// each input character is read once, the ampersands written here are not escaped again, but
// calling this twice on one text would escape them twice.
std::string escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The title is escaped here and goes in raw; body is inserted as it stands, so the caller escapes
// its data.
std::string page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<title>" +
           escape(title) +
           "</title><link rel=\"stylesheet\" href=\"/style.css\"></head>\n<body>\n"
           "<header><h1>" +
           escape(title) +
           "</h1><nav><a href=\"/\">Home</a><a href=\"/leaderboards\">Leaderboards</a>"
           "<a href=\"/games\">More games</a><a href=\"/info\">Info</a></nav></header>\n<main>\n" +
           body + "</main>\n</body>\n</html>\n";
}

std::string utcTime(std::int64_t seconds) {
    time_t when = static_cast<time_t>(seconds);
    std::tm parts{};
    gmtime_r(&when, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &parts);
    return text;
}

}  // namespace web
