/*
 * Turns the text of one frame into a ClientMessage or an error, and builds the JSON texts that go
 * back. parseControl checks that the text holds one object, reads its "t" and hands the object to
 * the parser of that type, which tests the fields in turn and stops at the first bad one. The
 * outgoing messages all start from typed and end in write. The only state kept between calls is
 * one JSON reader per thread and the finished pong text.
 */
#include "proto/Control.h"

#include <json/json.h>

#include <cctype>
#include <memory>

#include "proto/Limits.h"
#include "proto/RelayFrame.h"

namespace drelvan::proto {

namespace {

ParsedControl fail(std::string error) { return ParsedControl{std::nullopt, std::move(error)}; }

// A missing key reads as null from a const Json::Value, so it fails the same test as a value of
// the wrong type. The limit counts bytes, not characters, and out is left alone on failure.
bool readString(const Json::Value& object, const char* key, std::size_t maxBytes, std::string& out) {
    const Json::Value& value = object[key];
    if (!value.isString()) {
        return false;
    }
    const char* begin = nullptr;
    const char* end = nullptr;
    value.getString(&begin, &end);
    if (static_cast<std::size_t>(end - begin) > maxBytes) {
        return false;
    }
    out.assign(begin, end);
    return true;
}

bool readCount(const Json::Value& object, const char* key, std::int32_t& out) {
    const Json::Value& value = object[key];
    // isIntegral also accepts a real without a fraction, such as 3.0; isInt64 makes sure that
    // asInt64 can convert the number, since it throws on one out of range.
    if (!value.isIntegral() || !value.isInt64()) {
        return false;
    }
    const Json::Int64 number = value.asInt64();
    if (number < 0 || number > kMaxRecordCount) {
        return false;
    }
    out = static_cast<std::int32_t>(number);
    return true;
}

// Tests letters only: readString has bounded the length before, and an empty nation passes.
bool isNation(std::string_view nation) {
    for (const char c : nation) {
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

ParsedControl parseHello(const Json::Value& object) {
    Hello hello;
    std::string name;
    // Read with the limit of a whole frame and then cut, so a long name is shortened where another
    // field would be refused: 300 bytes become at most 255.
    if (!readString(object, "name", kMaxFrameBytes, name)) {
        return fail("hello without a name");
    }
    hello.name = truncateUtf8(name, kMaxNameBytes);
    if (!readString(object, "nation", kMaxNationBytes, hello.nation) || !isNation(hello.nation)) {
        return fail("hello with a bad nation");
    }
    if (!readCount(object, "wins", hello.wins) || !readCount(object, "losses", hello.losses)) {
        return fail("hello with a bad record");
    }
    // A token that is absent, null or empty leaves hello.token unset; one of another type or over
    // 256 bytes refuses the whole hello.
    if (object.isMember("token") && !object["token"].isNull()) {
        std::string token;
        if (!readString(object, "token", kMaxTokenBytes, token)) {
            return fail("hello with a bad token");
        }
        if (!token.empty()) {
            hello.token = std::move(token);
        }
    }
    return ParsedControl{ClientMessage{std::move(hello)}, {}};
}

// Join and Decline share this, so both carry their code in one case: "ab2cde" becomes "AB2CDE".
// Neither the code's length nor its alphabet is checked here.
template <class Message>
ParsedControl parseCode(const Json::Value& object) {
    Message message;
    if (!readString(object, "code", kMaxFrameBytes, message.code)) {
        return fail("a code that is not a string");
    }
    for (char& c : message.code) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return ParsedControl{ClientMessage{std::move(message)}, {}};
}

ParsedControl parseResume(const Json::Value& object) {
    Resume resume;
    if (!readString(object, "seat", kMaxRoomIdBytes, resume.seat) ||
        !readString(object, "room", kMaxRoomIdBytes, resume.room)) {
        return fail("resume with a bad seat or room");
    }
    const Json::Value& last = object["last"];
    // A missing number is null and fails isIntegral, a negative one fails isUInt64, and 4294967296
    // is one too many; after these tests the cast loses nothing.
    if (!last.isIntegral() || !last.isUInt64() || last.asUInt64() > UINT32_MAX) {
        return fail("resume with a bad last");
    }
    resume.last = static_cast<std::uint32_t>(last.asUInt64());
    return ParsedControl{ClientMessage{std::move(resume)}, {}};
}

std::string write(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

Json::Value typed(const char* type) {
    Json::Value value(Json::objectValue);
    value["t"] = type;
    return value;
}

Json::CharReader& reader() {
    // Building a reader costs more than reading a small message: one per thread, made once.
    thread_local const std::unique_ptr<Json::CharReader> made = [] {
        Json::CharReaderBuilder builder;
        builder["stackLimit"] = kMaxJsonDepth;
        // A key given twice refuses the message, so there is no question of which value counts.
        builder["rejectDupKeys"] = true;
        // Text after the closing brace is an error too: a frame holds one message.
        builder["failIfExtra"] = true;
        return std::unique_ptr<Json::CharReader>(builder.newCharReader());
    }();
    return *made;
}

}  // namespace

ParsedControl parseControl(std::string_view text) {
    // The heartbeat is most of the traffic; its usual spelling skips the JSON reader.
    if (text == R"({"t":"ping"})") {
        return ParsedControl{ClientMessage{Ping{}}, {}};
    }
    Json::Value object;
    std::string errors;
    bool parsed = false;
    try {
        parsed = reader().parse(text.data(), text.data() + text.size(), &object, &errors);
    } catch (const std::exception&) {
        // The reader throws, rather than fails, on nesting beyond its stack limit.
        parsed = false;
    }
    // The key lookups below need an object; valid JSON such as [] or 5 ends here.
    if (!parsed || !object.isObject()) {
        return fail("malformed JSON");
    }
    const Json::Value& type = object["t"];
    if (!type.isString()) {
        return fail("a message without a type");
    }
    const std::string name = type.asString();
    if (name == "hello") return parseHello(object);
    if (name == "quick") return ParsedControl{ClientMessage{Quick{}}, {}};
    if (name == "invite") return ParsedControl{ClientMessage{Invite{}}, {}};
    if (name == "join") return parseCode<Join>(object);
    if (name == "decline") return parseCode<Decline>(object);
    if (name == "cancel") return ParsedControl{ClientMessage{Cancel{}}, {}};
    if (name == "resume") return parseResume(object);
    // A ping with other spacing or extra members arrives here; members that no parser reads are
    // ignored for every type.
    if (name == "ping") return ParsedControl{ClientMessage{Ping{}}, {}};
    return fail("an unknown message type");
}

std::string welcomeMessage(std::string_view seat) {
    Json::Value value = typed("welcome");
    value["seat"] = std::string(seat);
    return write(value);
}

std::string queuedMessage() { return write(typed("queued")); }

std::string invitedMessage(std::string_view code, int expiresSeconds) {
    Json::Value value = typed("invited");
    value["code"] = std::string(code);
    value["expires"] = expiresSeconds;
    return write(value);
}

std::string declinedMessage() { return write(typed("declined")); }
std::string expiredMessage() { return write(typed("expired")); }

std::string matchedMessage(std::string_view room) {
    Json::Value value = typed("matched");
    value["room"] = std::string(room);
    return write(value);
}

std::string resumedMessage(std::string_view room, std::uint32_t got) {
    Json::Value value = typed("resumed");
    value["room"] = std::string(room);
    value["got"] = got;
    return write(value);
}

std::string pongMessage() {
    // Written once, on the first call; callers get copies.
    static const std::string pong = write(typed("pong"));
    return pong;
}

std::string errorMessage(std::string_view error, std::string_view message) {
    Json::Value value = typed("error");
    value["error"] = std::string(error);
    value["message"] = std::string(message);
    return write(value);
}

}  // namespace drelvan::proto
