// RedisReply.h: one Redis reply, copied out of the protocol reader.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace drelvan::bus {

struct RedisReply {
    enum class Type { Nil, Status, Error, Integer, String, Array };
    Type type = Type::Nil;
    std::string text;  // Status, Error, String
    long long integer = 0;
    std::vector<RedisReply> elements;
    bool unavailable = false;  // no answer from Redis at all (the client has logged why)

    bool error() const { return type == Type::Error; }
    bool nil() const { return type == Type::Nil; }
    static RedisReply failure(std::string message) {
        RedisReply reply;
        reply.type = Type::Error;
        reply.text = std::move(message);
        reply.unavailable = true;
        return reply;
    }
};

}  // namespace drelvan::bus
