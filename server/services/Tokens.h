// Tokens.h: sign-in tokens: random, handed to the client once, kept on the server only as a hash.
#pragma once

#include <string>

namespace services {

constexpr std::size_t kTokenBytes = 32;
constexpr std::size_t kTokenTextLength = 2 * kTokenBytes;

/** 32 random bytes from the kernel, as 64 lower-case hex digits. */
std::string newToken();
/** SHA-256 of the token text, hex; what the store keeps. */
std::string hashToken(const std::string& token);
/** 64 lower-case hex digits: the only shape a token has. */
bool wellFormedToken(const std::string& token);

}  // namespace services
