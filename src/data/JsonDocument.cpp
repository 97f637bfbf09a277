// JsonDocument.cpp: the JSON library's classic reader and styled writer behind a small interface.
#include "data/JsonDocument.h"

#include <cmath>
#include <exception>
#include <limits>

namespace jsondoc {
namespace {

// The saved-data format is the styled writer's; some builds of the library mark the classic reader
// and writer deprecated, so the notice is silenced for these two uses only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
bool classicParse(const std::string& text, Json::Value& root) {
    Json::Reader reader;
    return reader.parse(text, root);
}

std::string classicStyled(const Json::Value& value) {
    Json::StyledWriter writer;
    return writer.write(value);
}
#pragma GCC diagnostic pop

// Integers and integral parts of reals, clamped into T.
template <typename T>
T clampNumber(const Json::Value& value) {
    constexpr auto lo = std::numeric_limits<T>::min();
    constexpr auto hi = std::numeric_limits<T>::max();
    if (value.isBool()) return value.asBool() ? 1 : 0;
    if (value.isInt64()) {
        Json::Int64 v = value.asInt64();
        if (v < static_cast<Json::Int64>(lo)) return lo;
        if (v > static_cast<Json::Int64>(hi)) return hi;
        return static_cast<T>(v);
    }
    if (value.isUInt64()) return hi;  // above every Int64, so above hi
    if (value.isDouble()) {
        double d = std::trunc(value.asDouble());
        if (!(d > static_cast<double>(lo))) return lo;
        if (!(d < static_cast<double>(hi))) return hi;
        return static_cast<T>(d);
    }
    return 0;
}

}  // namespace

bool parse(const std::string& text, Json::Value& root) {
    // Some editors start a file with a UTF-8 byte-order mark; the reader would stop at it.
    static const std::string kByteOrderMark = "\xEF\xBB\xBF";
    const bool marked = text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0;
    try {
        if (classicParse(marked ? text.substr(kByteOrderMark.size()) : text, root)) return true;
    } catch (const std::exception&) {
        // A document nested beyond the reader's limit throws; it reads as nothing, like any other.
    }
    root = Json::Value();
    return false;
}

std::string styled(const Json::Value& value) { return classicStyled(value); }

const Json::Value& member(const Json::Value& root, const char* key) {
    static const Json::Value kNull;
    if (!root.isObject()) return kNull;
    const Json::Value* found = root.find(key, key + std::char_traits<char>::length(key));
    return found ? *found : kNull;
}

bool toBool(const Json::Value& value) {
    if (value.isBool()) return value.asBool();
    if (value.isNumeric()) return value.asDouble() != 0.0;
    return false;
}

int toInt(const Json::Value& value) { return clampNumber<int>(value); }

unsigned toUInt(const Json::Value& value) { return clampNumber<unsigned>(value); }

}  // namespace jsondoc
